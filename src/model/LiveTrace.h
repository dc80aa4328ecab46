#pragma once
// The live readings over time, for the chart, the report and a recording's replay: a sliding store
// of samples that stays contiguous (so a window of it is one span), and the figures a technician
// judges a lambda loop by, as pure functions over such a span.

#include "model/Registers.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace vorn::model {

// One accepted poll reply as the tool keeps it, stamped once when it came (see stampReading in
// LoadRegime.h): when (milliseconds on the tool's monotonic clock), its three counts (0.02 V each for
// TPS and lambda, see voltsText) and the load regime it fell in. Every page, the recording and the
// report read these; nobody works a reading's regime out again.
struct Reading {
    std::int64_t timeMs = 0;
    std::uint8_t tps = 0;
    std::uint8_t lambda = 0;
    std::uint8_t position = 0;
    Regime regime = Regime::None;
    bool operator==(const Reading&) const = default;
};
// Five minutes of readings are kept and drawn from: a reading stays as small as its time and counts.
static_assert(sizeof(Reading) <= 16);

// The last samples up to a fixed count, oldest first. Appending is amortised O(1): the store keeps
// up to twice its capacity and drops the older half in one move, so samples() is always one span.
class LiveTrace {
public:
    // Five minutes at 100 polls a second, with room to spare.
    static constexpr std::size_t kDefaultCapacity = 32768;

    explicit LiveTrace(std::size_t capacity = kDefaultCapacity);

    void append(const Reading& sample);
    void clear();

    [[nodiscard]] std::span<const Reading> samples() const;
    [[nodiscard]] bool empty() const { return samples().empty(); }
    [[nodiscard]] std::size_t capacity() const { return m_capacity; }

    // The samples with fromMs <= time <= toMs (binary search; samples come in time order).
    [[nodiscard]] std::span<const Reading> window(std::int64_t fromMs, std::int64_t toMs) const;

private:
    std::size_t m_capacity;
    std::size_t m_first = 0;
    std::vector<Reading> m_store;
};

// The samples of a time-ordered span with fromMs <= time <= toMs.
[[nodiscard]] std::span<const Reading> timeWindow(std::span<const Reading> samples, std::int64_t fromMs,
                                                      std::int64_t toMs);

// A probe reading is rich above the lambda threshold (as the lambda bar turns red), lean otherwise.
[[nodiscard]] constexpr bool isRich(int lambda, int threshold) { return lambda > threshold; }

// How far (in counts, 0.02 V each) a reading must lie on the other side of the threshold before a
// change between rich and lean counts: one count of noise around the threshold is not a switch.
inline constexpr int kSwitchHysteresis = 1;

struct LoopFigures {
    // Threshold crossings (rich to lean or lean to rich) per second over the span's duration;
    // 0 when the span lasts no time.
    double switchesPerSecond = 0.0;
    int switches = 0;
    // Share of the span's time spent rich (each sample holds until the next); nullopt when empty.
    std::optional<double> richShare;
    // Lowest and highest lambda count; nullopt when empty.
    std::optional<int> lambdaMin;
    std::optional<int> lambdaMax;
    bool operator==(const LoopFigures&) const = default;
};

// Changes between rich and lean, each counted once the reading lies more than kSwitchHysteresis
// counts beyond the threshold on the other side.
[[nodiscard]] int thresholdSwitches(std::span<const Reading> samples, int threshold);
[[nodiscard]] double switchesPerSecond(std::span<const Reading> samples, int threshold);
[[nodiscard]] std::optional<double> richShare(std::span<const Reading> samples, int threshold);
struct LambdaRange {
    int min = 0;
    int max = 0;
    bool operator==(const LambdaRange&) const = default;
};
[[nodiscard]] std::optional<LambdaRange> lambdaRange(std::span<const Reading> samples);

[[nodiscard]] LoopFigures loopFigures(std::span<const Reading> samples, int threshold);

}  // namespace vorn::model
