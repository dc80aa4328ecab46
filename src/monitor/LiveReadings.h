#pragma once
// What the window shows of a poll reply: the three counts as numbers, lambda and TPS in volts, the
// bars and their colours, and where the threshold markers sit over the bars. Pure arithmetic; a
// controller copies the results into the named widgets.

#include "model/ConfigBlock.h"

#include <QString>

#include <cstdint>

namespace vorn::monitor {

// Gauge ranges. A value above the range shows as a full bar.
inline constexpr int kLambdaGaugeMax = 60;     // LaAnalog, lambdaCG1
inline constexpr int kTpsGaugeMax = 255;       // TPSAnalog, TPSCG
inline constexpr int kPositionGaugeMax = 255;  // PolohaAnalog

// The large bars of the reading page start 20 px from the left and are 600 px wide; their markers
// are 20 px wide. The small gauges in GroupBox1 start at 130 and are 100 px wide, with 10 px
// markers. The TPS and position scales spread 256 counts over a bar, the lambda scale 60 counts.
inline constexpr int kLargeBarWidth = 600;
inline constexpr int kLargeMarkerOrigin = 10;   // bar start 20 minus half a 20 px marker
inline constexpr int kSmallBarWidth = 100;
inline constexpr int kSmallMarkerOrigin = 125;  // bar start 130 minus half a 10 px marker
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

// A count of 0.02 V steps as volts with two decimals and a point: 25 -> "0.50 V", 255 -> "5.10 V".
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

// Left edge of a 20 px marker over count on a large TPS or position bar.
[[nodiscard]] constexpr int largeByteMarkerLeft(int count)
{
    return count * kLargeBarWidth / kByteScale + kLargeMarkerOrigin;
}
// Left edge of a 20 px marker over a lambda count on the large lambda bar (10 px a count).
[[nodiscard]] constexpr int largeLambdaMarkerLeft(int count)
{
    return count * (kLargeBarWidth / kLambdaGaugeMax) + kLargeMarkerOrigin;
}
// Left edge of a 10 px marker over count on a small TPS gauge.
[[nodiscard]] constexpr int smallByteMarkerLeft(int count)
{
    return count * kSmallBarWidth / kByteScale + kSmallMarkerOrigin;
}
// Left edge of a 10 px marker over a lambda count on the small lambda gauge.
[[nodiscard]] constexpr int smallLambdaMarkerLeft(int count)
{
    return count * kSmallBarWidth / kLambdaGaugeMax + kSmallMarkerOrigin;
}

// ShowLiveValues, less the load regime (see LoadRegime.h): colours against the lambda threshold
// (register 6) and TPS boundary 3 (register 19).
[[nodiscard]] LiveView liveView(const LiveValues& values, const model::ConfigBlock& block);

// PlaceThresholdMarkers: the lambda threshold (register 6) and the TPS boundaries (17, 18, 19).
// A lambda threshold above 60 lies beyond the end of the lambda bars, and so does its marker.
[[nodiscard]] ThresholdMarkers thresholdMarkers(const model::ConfigBlock& block);

}  // namespace vorn::monitor
