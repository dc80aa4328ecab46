/*
 * Stores the newest readings in one contiguous vector and computes lambda loop figures from spans
 * of readings. append advances m_first past expired samples and compacts the vector when it is
 * full, and samples() exposes what lies from m_first on. Readings must be appended in time order,
 * because window searches them by binary search. The spans point into the store, so they must not
 * be kept across a later append or clear.
 */
#include "model/LiveTrace.h"

#include <algorithm>

namespace vorn::model {

// A capacity of 0 becomes 1, which keeps m_capacity - 1 in append from wrapping around.
LiveTrace::LiveTrace(std::size_t capacity) : m_capacity(capacity < 1 ? 1 : capacity)
{
    m_store.reserve(2 * m_capacity);
}

void LiveTrace::append(const Reading& sample)
{
    // With capacity 3, the seventh append finds six stored samples, moves the last two to the
    // front and then adds its own, leaving three.
    if (m_store.size() == 2 * m_capacity) {
        // Keep the newest capacity-1 samples, so that with this one there are capacity.
        const auto keepFrom = m_store.end() - static_cast<std::ptrdiff_t>(m_capacity - 1);
        std::move(keepFrom, m_store.end(), m_store.begin());
        m_store.resize(m_capacity - 1);
        m_first = 0;
    }
    m_store.push_back(sample);
    // One step is enough, since each call adds one sample. The expired sample stays in the vector
    // until the next compaction.
    if (m_store.size() - m_first > m_capacity)
        ++m_first;
}

void LiveTrace::clear()
{
    m_store.clear();
    m_first = 0;
}

std::span<const Reading> LiveTrace::samples() const
{
    return std::span<const Reading>(m_store).subspan(m_first);
}

std::span<const Reading> LiveTrace::window(std::int64_t fromMs, std::int64_t toMs) const
{
    return timeWindow(samples(), fromMs, toMs);
}

std::span<const Reading> timeWindow(std::span<const Reading> samples, std::int64_t fromMs,
                                        std::int64_t toMs)
{
    if (toMs < fromMs)
        return {};
    const auto begin = std::lower_bound(samples.begin(), samples.end(), fromMs,
                                        [](const Reading& s, std::int64_t t) { return s.timeMs < t; });
    // Both ends are inclusive, duplicates too: for times 10, 20, 20, 30 the window 20..20 holds
    // both middle samples.
    const auto end = std::upper_bound(begin, samples.end(), toMs,
                                      [](std::int64_t t, const Reading& s) { return t < s.timeMs; });
    return samples.subspan(static_cast<std::size_t>(begin - samples.begin()),
                           static_cast<std::size_t>(end - begin));
}

int thresholdSwitches(std::span<const Reading> samples, int threshold)
{
    // The state starts with the first reading that is clearly on one side.
    std::optional<bool> rich;
    int switches = 0;
    for (const Reading& s : samples) {
        const int l = s.lambda;
        // With threshold 30, rich is clear from 32 up and lean from 29 down; 30 and 31 leave the
        // state as it was. The lambdas 29, 31, 32, 30, 29 therefore make two switches.
        const bool clearlyRich = l > threshold + kSwitchHysteresis;
        const bool clearlyLean = l <= threshold - kSwitchHysteresis;
        if (!clearlyRich && !clearlyLean)
            continue;
        if (rich && *rich != clearlyRich)
            ++switches;
        rich = clearlyRich;
    }
    return switches;
}

double switchesPerSecond(std::span<const Reading> samples, int threshold)
{
    if (samples.size() < 2)
        return 0.0;
    const std::int64_t span = samples.back().timeMs - samples.front().timeMs;
    // Readings sharing one timestamp would otherwise divide by zero.
    if (span <= 0)
        return 0.0;
    return thresholdSwitches(samples, threshold) * 1000.0 / static_cast<double>(span);
}

std::optional<double> richShare(std::span<const Reading> samples, int threshold)
{
    if (samples.empty())
        return std::nullopt;
    const std::int64_t total = samples.back().timeMs - samples.front().timeMs;
    if (total <= 0) {
        // No time passed: the share of readings.
        const auto rich = std::count_if(samples.begin(), samples.end(),
                                        [&](const Reading& s) { return isRich(s.lambda, threshold); });
        return static_cast<double>(rich) / static_cast<double>(samples.size());
    }
    std::int64_t richMs = 0;
    // The last sample has no successor and adds no time. Rich at 0 ms, lean at 100 and rich at 400
    // give 100 / 400 = 0.25. No hysteresis applies here, unlike in the switch count.
    for (std::size_t i = 0; i + 1 < samples.size(); ++i) {
        if (isRich(samples[i].lambda, threshold))
            richMs += samples[i + 1].timeMs - samples[i].timeMs;
    }
    return static_cast<double>(richMs) / static_cast<double>(total);
}

std::optional<LambdaRange> lambdaRange(std::span<const Reading> samples)
{
    if (samples.empty())
        return std::nullopt;
    LambdaRange r{samples.front().lambda, samples.front().lambda};
    for (const Reading& s : samples) {
        // The explicit int is needed because r.min is an int and s.lambda a byte, so the template
        // argument could not be deduced.
        r.min = std::min<int>(r.min, s.lambda);
        r.max = std::max<int>(r.max, s.lambda);
    }
    return r;
}

LoopFigures loopFigures(std::span<const Reading> samples, int threshold)
{
    LoopFigures f;
    f.switches = thresholdSwitches(samples, threshold);
    f.switchesPerSecond = switchesPerSecond(samples, threshold);
    f.richShare = richShare(samples, threshold);
    // For an empty span both limits and the rich share stay nullopt, while the switch figures are
    // 0.
    if (const auto r = lambdaRange(samples)) {
        f.lambdaMin = r->min;
        f.lambdaMax = r->max;
    }
    return f;
}

}  // namespace vorn::model
