/*
 * Turns a seed into an endless series of steps for the line, and a step into the text command that
 * starts it. next() draws a percentage to choose the kind of step and then the numbers that kind
 * needs. All draws move the one state on, so a draw added, dropped or moved changes everything
 * that follows it in a seed's plan.
 */
#include "soak/FaultPlan.h"

namespace vorn::soak {

std::string FaultStep::command() const
{
    switch (kind) {
    case Kind::Fault:
        return "fault " + fault + " " + std::to_string(every) + " " + std::to_string(after);
    case Kind::HangUp:
        return "fault hang-up 1 0";
    case Kind::Replug:
        return "replug";
    }
    // Reached only by a kind outside the enum; the command is then empty.
    return {};
}

const std::vector<std::string>& FaultPlan::faultNames()
{
    static const std::vector<std::string> names{"none",       "no-reply",       "short-reply", "wrong-lead",
                                                "wrong-trail", "late-reply", "pause-in-reply", "garbage"};
    return names;
}

std::uint64_t FaultPlan::draw()
{
    // splitmix64
    std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

FaultStep FaultPlan::next()
{
    FaultStep s;
    const int roll = between(0, 99);
    // Of the 100 values 0 to 11 hang up, 12 to 19 replug and the other 80 set a fault.
    if (roll < 12) {
        s.kind = FaultStep::Kind::HangUp;
        s.fault = "hang-up";
        s.downMs = between(1000, 8000);
        s.holdMs = between(kMinHoldAfterReplugMs, 12000);
    } else if (roll < 20) {
        s.kind = FaultStep::Kind::Replug;
        s.fault = "none";
        s.holdMs = between(kMinHoldAfterReplugMs, 12000);
    } else {
        const auto& names = faultNames();
        s.fault = names[static_cast<std::size_t>(between(0, static_cast<int>(names.size()) - 1))];
        // 1 stands twice, so two draws in six spoil at that rate; the index range below must
        // follow the list's length.
        static constexpr int kEvery[] = {1, 1, 2, 3, 5, 10};
        s.every = kEvery[between(0, 5)];
        s.after = between(0, 4);
        s.holdMs = between(3000, 12000);
    }
    return s;
}

}  // namespace vorn::soak
