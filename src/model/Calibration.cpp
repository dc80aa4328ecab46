/*
 * Turns recorded samples into calibration proposals and into a judgement of the lambda probe. The
 * functions keep no state between calls: what observeWindow() returns goes into proposeWindow(),
 * and what probeFigures() returns goes into judgeProbe(). Samples must be in order of time,
 * because spans and gaps are plain differences between their timestamps. Missing data is reported
 * as an empty optional, a default figure or a verdict other than Good.
 */
#include "model/Calibration.h"

#include <algorithm>
#include <cmath>

namespace vorn::model {

int channelValue(const Reading& sample, Channel channel)
{
    switch (channel) {
    case Channel::Tps:
        return sample.tps;
    case Channel::Lambda:
        return sample.lambda;
    case Channel::Position:
        return sample.position;
    }
    // Reached only by a value outside the enumerators.
    return 0;
}

namespace {

std::vector<int> valuesOf(std::span<const Reading> samples, Channel channel)
{
    std::vector<int> v;
    v.reserve(samples.size());
    for (const Reading& s : samples)
        v.push_back(channelValue(s, channel));
    return v;
}

// With an even count this takes the lower of the two middle values, so the result is always one
// that was measured: 10, 12, 14, 20 gives index 1, that is 12. The list must not be empty, or
// size() - 1 wraps around. It is taken by value because nth_element reorders it.
int lowerMedian(std::vector<int> v)
{
    const auto mid = v.begin() + static_cast<std::ptrdiff_t>((v.size() - 1) / 2);
    std::nth_element(v.begin(), mid, v.end());
    return *mid;
}

int clampByte(long v) { return static_cast<int>(std::clamp(v, 0L, 255L)); }

}  // namespace

std::optional<int> medianOf(std::span<const Reading> samples, Channel channel)
{
    if (samples.empty())
        return std::nullopt;
    return lowerMedian(valuesOf(samples, channel));
}

std::optional<Steady> steadyAtEnd(std::span<const Reading> samples, Channel channel, const SteadyRule& rule)
{
    if (samples.empty())
        return std::nullopt;
    const std::int64_t from = samples.back().timeMs - rule.holdMs;
    // The time is counted back from the last sample, not from now. With holdMs 1000 and the last
    // sample at 5000, the first must be from 4000 or earlier.
    if (samples.front().timeMs > from)
        return std::nullopt;  // not held that long yet
    const auto held = timeWindow(samples, from, samples.back().timeMs);
    const std::vector<int> v = valuesOf(held, channel);
    const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
    const int spread = *hi - *lo;
    // A spread equal to the tolerance still counts as steady: 100 to 103 passes with a tolerance
    // of 3.
    if (spread > rule.tolerance)
        return std::nullopt;
    return Steady{lowerMedian(v), spread};
}

TpsOutcome proposeTpsBoundaries(int released, int pressed, const TpsFractions& f)
{
    // The measured ends and the direction are filled in first, so a refused outcome carries them
    // too.
    TpsOutcome out;
    out.proposal.released = released;
    out.proposal.pressed = pressed;
    out.proposal.rising = pressed > released;
    if (std::abs(pressed - released) < kMinTpsTravel) {
        out.refusal = TpsRefusal::TravelTooSmall;
        return out;
    }
    // Written as a negation so that a NaN fraction, which fails each comparison, is refused as
    // well. Equal fractions are also refused, as are 0 and 1.
    if (!(f.idle > 0.0 && f.idle < f.small && f.small < f.large && f.large < 1.0)) {
        out.refusal = TpsRefusal::FractionsOutOfOrder;
        return out;
    }
    // Travel is negative for a sensor that falls when pressed, so one formula serves both
    // directions: a fraction of 0.25 gives 80 for 40 to 200, and 160 for 200 to 40.
    const double travel = pressed - released;
    const double fractions[3] = {f.idle, f.small, f.large};
    for (int i = 0; i < 3; ++i)
        out.proposal.boundaries[static_cast<std::size_t>(i)] = clampByte(std::lround(released + fractions[i] * travel));
    return out;
}

// Only bit 0 carries the direction, and the other bits pass through: 0x06 rising becomes 0x07, and
// 0x07 falling becomes 0x06.
std::uint8_t tpsstWithDirection(std::uint8_t tpsst, bool rising)
{
    return rising ? static_cast<std::uint8_t>(tpsst | 0x01) : static_cast<std::uint8_t>(tpsst & 0xFE);
}

std::optional<WindowObservation> observeWindow(std::span<const Reading> samples, int lambdaThreshold)
{
    if (samples.empty())
        return std::nullopt;
    const std::vector<int> v = valuesOf(samples, Channel::Position);
    const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
    WindowObservation seen;
    seen.lowest = *lo;
    seen.highest = *hi;
    seen.typical = lowerMedian(v);
    seen.switches = thresholdSwitches(samples, lambdaThreshold);
    seen.spanMs = samples.back().timeMs - samples.front().timeMs;
    return seen;
}

WindowProposal proposeWindow(const WindowObservation& seen, int margin)
{
    // The margin widens the window at both ends within 0..255: 100 to 120 with margin 5 gives 95
    // to 125.
    int max = clampByte(static_cast<long>(seen.highest) + margin);
    int min = clampByte(static_cast<long>(seen.lowest) - margin);
    if (max < min) {
        // A negative margin wider than half the range: the window closes on the typical position.
        const int typical = clampByte(seen.typical);
        // For 100 to 120 with typical 110 and margin -15, max is 105 and min 115; both move to
        // 110.
        max = std::max(max, typical);
        min = std::min(min, typical);
        max = std::max(max, min);
    }
    return {max, min};
}

std::optional<int> ResponseTimes::median() const
{
    if (ms.empty())
        return std::nullopt;
    return lowerMedian(ms);
}

std::optional<int> ResponseTimes::worst() const
{
    if (ms.empty())
        return std::nullopt;
    return *std::max_element(ms.begin(), ms.end());
}

// Above 1 the swing to rich is the slower one: medians of 60 and 40 ms give 1.5. There is no ratio
// if either direction has no swing or the divisor is 0.
std::optional<double> ProbeFigures::ratio() const
{
    const auto a = leanToRich.median();
    const auto b = richToLean.median();
    if (!a || !b || *b <= 0)
        return std::nullopt;
    return static_cast<double>(*a) / static_cast<double>(*b);
}

ProbeFigures probeFigures(std::span<const Reading> samples)
{
    ProbeFigures f;
    f.samples = static_cast<int>(samples.size());
    if (samples.empty())
        return f;
    f.spanMs = samples.back().timeMs - samples.front().timeMs;

    std::vector<int> gaps;
    for (std::size_t i = 1; i < samples.size(); ++i)
        gaps.push_back(static_cast<int>(samples[i].timeMs - samples[i - 1].timeMs));
    // The median keeps one long pause from distorting the figure: gaps of 20, 20 and 460 ms give
    // 20. A single sample has no gap and gives 0.
    f.resolutionMs = gaps.empty() ? 0 : lowerMedian(gaps);

    // Where the probe last stood outside the band, and when it was last there.
    enum class Side { Unknown, Lean, Rich } side = Side::Unknown;
    std::int64_t lastOutside = 0;
    std::int64_t richMs = 0;
    int lo = 255, hi = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const Reading& s = samples[i];
        lo = std::min<int>(lo, s.lambda);
        hi = std::max<int>(hi, s.lambda);
        // Each sample stands for the time until the next one. The last has no next and adds
        // nothing, so richMs cannot exceed spanMs.
        if (i + 1 < samples.size() && s.lambda > 22)  // over 0.45 V
            richMs += samples[i + 1].timeMs - s.timeMs;
        // A swing is timed from the last sample outside the band on one side to the first on the
        // other: lean at 100 and 120, inside at 140, rich at 160 gives 40 ms. Samples inside the
        // band change neither side nor lastOutside, so a dip that returns to the same side is no
        // swing. The first side reached records nothing, as its start is not known.
        if (s.lambda < kProbeLowCount) {
            if (side == Side::Rich)
                f.richToLean.ms.push_back(static_cast<int>(s.timeMs - lastOutside));
            side = Side::Lean;
            lastOutside = s.timeMs;
        } else if (s.lambda > kProbeHighCount) {
            if (side == Side::Lean)
                f.leanToRich.ms.push_back(static_cast<int>(s.timeMs - lastOutside));
            side = Side::Rich;
            lastOutside = s.timeMs;
        }
    }
    f.lowest = lo;
    f.highest = hi;
    f.switches = static_cast<int>(f.leanToRich.ms.size() + f.richToLean.ms.size());
    // Samples that share one timestamp have no rate or share, and dividing by their span must be
    // avoided. Otherwise 6 switches in 4000 ms give 1.5 per second.
    if (f.spanMs > 0) {
        f.switchesPerSecond = 1000.0 * f.switches / static_cast<double>(f.spanMs);
        f.richShare = static_cast<double>(richMs) / static_cast<double>(f.spanMs);
    }
    return f;
}

// A figure that was not measured counts against the probe just as a bad one does.
bool ProbeVerdicts::healthy() const
{
    for (Verdict v : {lowest, highest, switching, richShare, leanToRich, richToLean, ratio}) {
        if (v != Verdict::Good)
            return false;
    }
    return true;
}

ProbeVerdicts judgeProbe(const ProbeFigures& f, const ProbeLimits& limits)
{
    const auto good = [](bool ok) { return ok ? Verdict::Good : Verdict::Bad; };
    ProbeVerdicts v;
    // Without samples the verdicts keep their defaults, so a missing recording is not judged as a
    // bad probe.
    if (f.samples == 0)
        return v;
    v.lowest = good(f.lowest && *f.lowest < limits.leanBelow);
    v.highest = good(f.highest && *f.highest > limits.richAbove);
    if (f.spanMs > 0)
        v.switching = good(f.switchesPerSecond >= limits.minSwitchesPerSecond);
    if (f.richShare)
        v.richShare = good(*f.richShare >= limits.minRichShare && *f.richShare <= limits.maxRichShare);
    // A probe that never completed a swing one way is as bad as one that takes too long.
    const auto timed = [&](const ResponseTimes& t) {
        if (t.ms.empty())
            return f.spanMs > 0 ? Verdict::Bad : Verdict::NotMeasured;
        // The list is not empty here, so both optionals hold a value. One swing over maxWorstMs
        // fails the direction even when the median is good.
        return good(*t.median() <= limits.maxMedianMs && *t.worst() <= limits.maxWorstMs);
    };
    v.leanToRich = timed(f.leanToRich);
    v.richToLean = timed(f.richToLean);
    // The limit works both ways: a maxRatio of 2 accepts 0.5 to 2. If time has passed but no ratio
    // could be formed, the verdict is Bad.
    if (const auto r = f.ratio())
        v.ratio = good(*r <= limits.maxRatio && *r >= 1.0 / limits.maxRatio);
    else if (f.spanMs > 0)
        v.ratio = Verdict::Bad;
    return v;
}

}  // namespace vorn::model
