#pragma once
// What the window shows of a poll reply: the three counts as numbers, lambda and TPS in volts, the
// bars and their colours, and where the threshold markers sit over the bars. Pure arithmetic; a
// controller copies the results into the named widgets.

#include "model/ConfigBlock.h"
#include "model/LiveTrace.h"

#include <QString>

#include <cstdint>

namespace vorn::model {

// Gauge ranges. A value above the range shows as a full bar.
inline constexpr int kLambdaGaugeMax = 60;     // LaAnalog, lambdaCG1
inline constexpr int kTpsGaugeMax = 255;       // TPSAnalog, TPSCG
inline constexpr int kPositionGaugeMax = 255;  // PolohaAnalog

// Where a bar lies in its parent and how wide the markers over it are: the window's own geometry,
// handed in by whoever shows the markers, so that a wider bar moves its markers with it.
struct BarGeometry {
    int left = 0;
    int width = 0;
    int markerWidth = 0;
};
// The bars the threshold markers stand over: the large ones of the reading page and the small
// gauges in GroupBox1.
struct MarkerGeometry {
    BarGeometry lambdaLarge;  // LaAnalog, under HraniceLambda
    BarGeometry tpsLarge;     // TPSAnalog, under TPS1..TPS3
    BarGeometry lambdaSmall;  // lambdaCG1, under HraniceLambdaL
    BarGeometry tpsSmall;     // TPSCG, under TPS1L..TPS3L
};
inline constexpr int kByteScale = 256;

enum class GaugeColour : std::uint8_t { Green, Red };

// 0xRRGGBB of a gauge colour (for QColor::fromRgb).
[[nodiscard]] constexpr std::uint32_t rgb(GaugeColour colour)
{
    return colour == GaugeColour::Red ? 0xFF0000u : 0x008000u;
}

// The last poll reply's values; all 0 at start-up.
struct LiveValues {
    std::uint8_t tps = 0;       // LiveTps
    std::uint8_t lambda = 0;    // LiveLambda
    std::uint8_t position = 0;  // LivePosition
    bool operator==(const LiveValues&) const = default;
};

struct GaugeView {
    int progress = 0;  // already within the gauge's range
    GaugeColour colour = GaugeColour::Green;
    bool operator==(const GaugeView&) const = default;
};

// Everything ShowLiveValues puts on the window, by control.
struct LiveView {
    QString lambdaText;    // caption of L2, text of Lambda
    QString lambdaVolts;   // caption of NapetiL
    GaugeView lambdaGauge; // LaAnalog, lambdaCG1
    QString tpsText;       // caption of L3, text of TPS
    QString tpsVolts;      // caption of NapetiT
    GaugeView tpsGauge;    // TPSAnalog, TPSCG
    QString positionText;  // caption of L4, text of Poloha
    int positionProgress = 0;  // PolohaAnalog; the position bar has no colour rule
    bool operator==(const LiveView&) const = default;
};

// Left edges of the threshold markers, by control.
struct ThresholdMarkers {
    int hraniceLambda = 0;   // HraniceLambda, reading page
    int tps1 = 0;            // TPS1
    int tps2 = 0;            // TPS2
    int tps3 = 0;            // TPS3
    int hraniceLambdaL = 0;  // HraniceLambdaL, in GroupBox1
    int tps1L = 0;           // TPS1L
    int tps2L = 0;           // TPS2L
    int tps3L = 0;           // TPS3L
    bool operator==(const ThresholdMarkers&) const = default;
};

// A count of 0.02 V steps as volts with a point, no locale and no unit: with two decimals (the
// readings' own precision) 25 -> "0.50", 255 -> "5.10"; with one (the chart's axis) 25 -> "0.5".
// Every text that shows a count in volts is made here.
[[nodiscard]] QString voltsNumber(int count, int decimals = 2);
// The same with two decimals and the unit: 25 -> "0.50 V", 255 -> "5.10 V".
[[nodiscard]] QString voltsText(int count);

// The value as a gauge of range 0..maximum shows it (a value above the range fills the gauge).
[[nodiscard]] constexpr int gaugeProgress(int value, int maximum)
{
    return value < 0 ? 0 : (value > maximum ? maximum : value);
}

// Red only above the threshold; a lambda equal to it is still green.
[[nodiscard]] constexpr GaugeColour lambdaColour(int lambda, int threshold)
{
    return lambda > threshold ? GaugeColour::Red : GaugeColour::Green;
}

// Red once the bar passes the marker of TPS boundary 3. Like the bar and its marker this is about the
// count alone, whichever way TPS moves with load.
[[nodiscard]] constexpr GaugeColour tpsColour(int tps, int boundary3)
{
    return tps > boundary3 ? GaugeColour::Red : GaugeColour::Green;
}

// Left edge of a marker whose centre stands over count on a bar scaled 0..scale.
[[nodiscard]] constexpr int markerLeft(int count, int scale, const BarGeometry& bar)
{
    return bar.left - bar.markerWidth / 2 + count * bar.width / scale;
}

// ShowLiveValues, less the load regime (see LoadRegime.h): colours against the lambda threshold
// (register 6) and TPS boundary 3 (register 19).
[[nodiscard]] LiveView liveView(const Reading& reading, const model::ConfigBlock& block);

// Left edges of the markers over one pair of bars: the lambda threshold over the lambda bar, the
// three TPS boundaries over the TPS bar.
struct ThresholdPlaces {
    int lambda = 0;
    int tps1 = 0;
    int tps2 = 0;
    int tps3 = 0;
    bool operator==(const ThresholdPlaces&) const = default;
};
[[nodiscard]] ThresholdPlaces thresholdPlaces(const model::ConfigBlock& block, const BarGeometry& lambdaBar,
                                              const BarGeometry& tpsBar);

// The registers the threshold markers stand for: the lambda threshold and the TPS boundaries.
inline constexpr RegisterSet kThresholdRegisters{reg::HraNapLambda, reg::TPSVol, reg::TPSMaly, reg::TPSVelky};

// PlaceThresholdMarkers: the lambda threshold (register 6) and the TPS boundaries (17, 18, 19).
// A lambda threshold above 60 lies beyond the end of the lambda bars, and so does its marker.
[[nodiscard]] ThresholdMarkers thresholdMarkers(const model::ConfigBlock& block, const MarkerGeometry& bars);

}  // namespace vorn::model
