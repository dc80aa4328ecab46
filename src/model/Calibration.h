#pragma once
// The arithmetic of setting a car up, as pure functions over stamped live readings: whether a
// reading has held steady, the TPS boundaries a measured pedal travel suggests, the stepper window
// the control loop actually used, and what a probe's swings say about it. Nothing here decides when
// to measure; the calibration page does, and shows these results beside the current values.

#include "model/ConfigBlock.h"
#include "model/LiveTrace.h"
#include "model/Registers.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace vorn::model {

// ---------------------------------------------------------------------------------------------
// Steadiness

enum class Channel : std::uint8_t { Tps, Lambda, Position };
[[nodiscard]] int channelValue(const Reading& sample, Channel channel);

// A reading is steady when over the last holdMs every sample of the channel lies within
// `tolerance` counts of every other (max - min <= tolerance). Sensor noise of a count or two is
// normal; a foot that still moves the pedal is not.
struct SteadyRule {
    std::int64_t holdMs = 1000;
    int tolerance = 3;
};
struct Steady {
    int value = 0;  // the median over the held span
    int spread = 0;
    bool operator==(const Steady&) const = default;
};
// The steady value at the end of the samples, or nothing while the reading still moves or the
// samples do not reach back holdMs from the last one.
[[nodiscard]] std::optional<Steady> steadyAtEnd(std::span<const Reading> samples, Channel channel,
                                                const SteadyRule& rule = {});

// The median of a channel over the samples (the lower middle of an even count); nothing when empty.
[[nodiscard]] std::optional<int> medianOf(std::span<const Reading> samples, Channel channel);

// ---------------------------------------------------------------------------------------------
// TPS boundaries

// Where the three boundaries lie along the pedal's travel, from released (0) to fully pressed (1).
// The defaults put the idle boundary just past the pedal's play and the sensor's noise, and divide
// the rest so that steady driving sits in the small and large load regimes and only the last third
// of the travel is maximum load.
struct TpsFractions {
    double idle = 0.10;   // TPSVol, idle / small load
    double small = 0.35;  // TPSMaly, small / large load
    double large = 0.65;  // TPSVelky, large / maximum load
    bool operator==(const TpsFractions&) const = default;
};
// Below this the two readings cannot be a throttle swept from released to pressed: 0.5 V.
inline constexpr int kMinTpsTravel = 25;

struct TpsProposal {
    int released = 0;
    int pressed = 0;
    bool rising = true;                // TPSST bit 0: the reading rises with load
    std::array<int, 3> boundaries{};   // TPSVol, TPSMaly, TPSVelky
    bool operator==(const TpsProposal&) const = default;
};
enum class TpsRefusal : std::uint8_t { None, TravelTooSmall, FractionsOutOfOrder };
struct TpsOutcome {
    TpsRefusal refusal = TpsRefusal::None;
    TpsProposal proposal;  // meaningful without a refusal
    bool operator==(const TpsOutcome&) const = default;
};
// The boundaries at the fractions of the measured travel, counted from the released reading, so
// that with a sensor that falls with load they fall too (idle the highest). Refused when the travel
// is under kMinTpsTravel or the fractions do not rise strictly within (0, 1).
[[nodiscard]] TpsOutcome proposeTpsBoundaries(int released, int pressed, const TpsFractions& fractions = {});

// TPSST with bit 0 set for a sensor that rises with load, cleared for one that falls; the other
// bits as they are.
[[nodiscard]] std::uint8_t tpsstWithDirection(std::uint8_t tpsst, bool rising);

// ---------------------------------------------------------------------------------------------
// Stepper windows

// Room the proposed window leaves on either side of the positions the loop used, in steps: enough
// for the mixture to wander with temperature and gas pressure without the stepper standing at its
// limit, little enough that a loop gone wrong is still caught close to where it should be.
inline constexpr int kDefaultWindowMargin = 10;
// Fewer switches than this in the measured span mean the loop was not regulating.
inline constexpr int kMinWindowSwitches = 4;

struct WindowObservation {
    int lowest = 0;
    int highest = 0;
    int typical = 0;   // the median position
    int switches = 0;  // changes between rich and lean (the chart's rule)
    std::int64_t spanMs = 0;
    bool operator==(const WindowObservation&) const = default;
};
[[nodiscard]] std::optional<WindowObservation> observeWindow(std::span<const Reading> samples,
                                                             int lambdaThreshold);
struct WindowProposal {
    int max = 0;
    int min = 0;
    bool operator==(const WindowProposal&) const = default;
};
// The observed range widened by the margin on both sides, each end held within 0..255; Max >= Min
// whatever the margin (a negative margin narrows the range at most to its typical position).
[[nodiscard]] WindowProposal proposeWindow(const WindowObservation& seen, int margin = kDefaultWindowMargin);

// ---------------------------------------------------------------------------------------------
// Probe test

// The band a narrow-band probe's switch is timed across: from below 0.3 V to above 0.6 V (lean to
// rich) and back. Counts of 0.02 V.
inline constexpr int kProbeLowCount = 15;   // 0.30 V
inline constexpr int kProbeHighCount = 30;  // 0.60 V

struct ProbeLimits {
    int leanBelow = 10;            // the lowest reading must lie under 0.20 V
    int richAbove = 35;            // the highest over 0.70 V
    double minSwitchesPerSecond = 1.0;
    double minRichShare = 0.30;    // a loop that works spends about half its time rich
    double maxRichShare = 0.70;
    int maxMedianMs = 100;         // a healthy probe crosses the band in well under 300 ms
    int maxWorstMs = 300;
    double maxRatio = 2.0;         // lean->rich against rich->lean, either way round
    bool operator==(const ProbeLimits&) const = default;
};

struct ResponseTimes {
    std::vector<int> ms;  // each transition's time, in order
    [[nodiscard]] std::optional<int> median() const;
    [[nodiscard]] std::optional<int> worst() const;
    bool operator==(const ResponseTimes&) const = default;
};
struct ProbeFigures {
    std::int64_t spanMs = 0;
    int samples = 0;
    // The step the times come in: the usual gap between two readings (the poll interval).
    int resolutionMs = 0;
    int switches = 0;  // completed transitions through the band, either way
    double switchesPerSecond = 0.0;
    std::optional<double> richShare;  // time over 0.45 V, each sample holding until the next
    std::optional<int> lowest;
    std::optional<int> highest;
    ResponseTimes leanToRich;  // from the last reading under 0.3 V to the first over 0.6 V
    ResponseTimes richToLean;  // from the last reading over 0.6 V to the first under 0.3 V
    // Median lean->rich over median rich->lean; nothing without both.
    [[nodiscard]] std::optional<double> ratio() const;
    bool operator==(const ProbeFigures&) const = default;
};
[[nodiscard]] ProbeFigures probeFigures(std::span<const Reading> samples);

enum class Verdict : std::uint8_t { Good, Bad, NotMeasured };
struct ProbeVerdicts {
    Verdict lowest = Verdict::NotMeasured;
    Verdict highest = Verdict::NotMeasured;
    Verdict switching = Verdict::NotMeasured;
    Verdict richShare = Verdict::NotMeasured;
    Verdict leanToRich = Verdict::NotMeasured;
    Verdict richToLean = Verdict::NotMeasured;
    Verdict ratio = Verdict::NotMeasured;
    // Every figure measured and good.
    [[nodiscard]] bool healthy() const;
    bool operator==(const ProbeVerdicts&) const = default;
};
[[nodiscard]] ProbeVerdicts judgeProbe(const ProbeFigures& figures, const ProbeLimits& limits = {});

}  // namespace vorn::model
