#pragma once
// The named ways in which the simulated unit can misbehave on the line. A fault applies to replies
// (poll, configuration and diagnostics): the first `after` replies after the fault was set go out
// sound, then every `every`-th reply is spoilt.

#include "sim/SimTypes.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace vorn::sim {

enum class Fault : std::uint8_t {
    None,
    NoReply,       // nothing is sent
    ShortReply,    // the last two bytes are not sent
    WrongLead,     // the lead byte is off (0x02 goes out as 0x01 and 0x01 as 0x02)
    WrongTrail,    // the trail byte goes out as 0x00
    LateReply,     // the first byte comes `lateDelay` later than it would
    PauseInReply,  // after half of the reply the line is silent for `pause` (longer than 200 ms)
    Garbage,       // random bytes of random length go out instead of the reply
    HangUp,        // the line goes away for good
};
inline constexpr int kFaultCount = 9;

struct FaultSettings {
    Fault fault = Fault::None;
    int every = 1;
    int after = 0;
    Micros lateDelay = 120 * kMillisecond;
    Micros pause = 300 * kMillisecond;
};

// Names as the command line and the control channel spell them: none, no-reply, short-reply,
// wrong-lead, wrong-trail, late-reply, pause-in-reply, garbage, hang-up.
[[nodiscard]] std::string_view faultName(Fault f);
[[nodiscard]] std::optional<Fault> faultFromName(std::string_view name);

}  // namespace vorn::sim
