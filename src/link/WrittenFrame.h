#pragma once
// What a frame the tool wrote said to the unit, read back from its bytes: what a record of the
// unit's content and a notice of what went out need. A frame is told by its length, lead and
// trail byte and its command byte, as the unit tells it.

#include "link/Frames.h"
#include "model/ConfigBlock.h"

#include <cstdint>
#include <span>

namespace vorn::link {

struct WrittenFrame {
    enum class Kind {
        Other,          // nothing this tool sends
        Poll,           // the poll command
        Command,        // any other single command (code)
        RegisterWrite,  // one register (registerNumber, value)
        ServiceWrite,   // one field of the service record (code, value)
        Block,          // the whole configuration block
    };
    Kind kind = Kind::Other;
    std::uint8_t code = 0;    // Command: the command; ServiceWrite: the field code
    int registerNumber = 0;   // RegisterWrite: 1..32
    std::uint8_t value = 0;   // RegisterWrite, ServiceWrite
};

[[nodiscard]] constexpr WrittenFrame describeWritten(std::span<const std::uint8_t> f)
{
    using K = WrittenFrame::Kind;
    if (f.size() == model::kConfigBlockSize && f.front() == model::kConfigLead && f.back() == model::kConfigTrail)
        return {K::Block};
    if (f.size() == 3 && f[0] == kStx && f[2] == kEtx)
        return f[1] == cmd::Poll ? WrittenFrame{K::Poll, f[1]} : WrittenFrame{K::Command, f[1]};
    if (f.size() == 5 && f[0] == kStx && f[4] == kEtx) {
        if (f[1] == cmd::RegisterWrite) {
            const int number = static_cast<int>(f[2]) - static_cast<int>(model::RegisterCode(0));
            if (number >= 1 && number <= model::kRegisterCount)
                return {K::RegisterWrite, f[1], number, f[3]};
        } else if (f[1] == cmd::ServiceWrite) {
            return {K::ServiceWrite, f[2], 0, f[3]};
        }
    }
    return {};
}

}  // namespace vorn::link
