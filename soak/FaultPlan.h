#pragma once
// The order in which the soak spoils the line: a seeded walk through the unit's fault modes, with
// now and then a hang-up (the line dies at the next reply and comes back, as a new line, a few
// seconds later) or an adapter pulled and plugged in again at once. The same seed gives the same
// plan on every machine: the generator and the arithmetic are our own.

#include <cstdint>
#include <string>
#include <vector>

namespace vorn::soak {

struct FaultStep {
    enum class Kind {
        Fault,   // `fault NAME EVERY AFTER`, held for holdMs
        HangUp,  // `fault hang-up`, the line stays gone for downMs, then `replug`; holdMs after that
        Replug,  // `replug` of a live line; holdMs after that
    };
    Kind kind = Kind::Fault;
    std::string fault = "none";
    int every = 1;
    int after = 0;
    int downMs = 0;
    int holdMs = 0;

    // The control command that starts the step (`replug` for Replug).
    [[nodiscard]] std::string command() const;
};

class FaultPlan {
public:
    // The fault modes a Fault step picks from, "none" among them.
    static const std::vector<std::string>& faultNames();
    // After a new line the tool needs up to one retry interval (2 s) to find it: the step after a
    // replug leaves it at least this long before anything else happens.
    static constexpr int kMinHoldAfterReplugMs = 6000;

    explicit FaultPlan(std::uint64_t seed) : m_state(seed) {}
    [[nodiscard]] FaultStep next();

private:
    [[nodiscard]] std::uint64_t draw();
    [[nodiscard]] int between(int lo, int hi) { return lo + static_cast<int>(draw() % static_cast<std::uint64_t>(hi - lo + 1)); }

    std::uint64_t m_state;
};

}  // namespace vorn::soak
