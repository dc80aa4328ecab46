/*
 * Translates faults to names and back through one table indexed by the enum's value, so its order
 * must match Fault.
 */
#include "sim/Faults.h"

#include <array>

namespace vorn::sim {

namespace {
constexpr std::array<std::string_view, kFaultCount> kNames{
    "none", "no-reply", "short-reply", "wrong-lead", "wrong-trail",
    "late-reply", "pause-in-reply", "garbage", "hang-up",
};
}

// A value outside the table throws std::out_of_range.
std::string_view faultName(Fault f) { return kNames.at(static_cast<std::size_t>(f)); }

std::optional<Fault> faultFromName(std::string_view name)
{
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (kNames[i] == name)
            return static_cast<Fault>(i);
    }
    return std::nullopt;
}

}  // namespace vorn::sim
