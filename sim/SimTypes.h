#pragma once
// Time and chance inside the simulated unit. The unit never reads a clock: whoever drives it passes
// the time in (virtual time in tests, a monotonic clock in the pseudo-terminal server).

#include <cstdint>

namespace vorn::sim {

// Microseconds since the unit was switched on.
using Micros = std::int64_t;

inline constexpr Micros kMillisecond = 1'000;
inline constexpr Micros kSecond = 1'000'000;

// A small generator of our own (splitmix64): the same seed gives the same run on every compiler,
// which the standard distributions do not promise.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : m_state(seed) {}

    [[nodiscard]] std::uint64_t next()
    {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // A whole number in [lo, hi].
    [[nodiscard]] std::int64_t uniform(std::int64_t lo, std::int64_t hi)
    {
        if (hi <= lo)
            return lo;
        const auto span = static_cast<std::uint64_t>(hi - lo) + 1;
        return lo + static_cast<std::int64_t>(next() % span);
    }
    // A real number in [0, 1).
    [[nodiscard]] double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
    [[nodiscard]] bool chance(double p) { return unit() < p; }
    [[nodiscard]] std::uint8_t byte() { return static_cast<std::uint8_t>(next() & 0xFF); }

private:
    std::uint64_t m_state;
};

}  // namespace vorn::sim
