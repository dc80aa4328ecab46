#pragma once
// What the tool asks of the unit, as values: an operation says what it is for, and ends once, with
// an outcome that goes back to whoever asked (and to everyone who listens to the engine). A frame
// that left the line says which operation it belongs to and what it is, so nobody has to read
// written bytes back into meaning.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

namespace vorn::link {

enum class Purpose : std::uint8_t {
    Poll,               // the poll (frames only; a poll is no operation of the technician's)
    ReadConfiguration,  // the unit's configuration, for the tool's block
    CompareRead,        // the unit's configuration, for comparing; the tool's block stays
    ReadBack,           // the configuration read back at the end of an emulation
    ReadDiagnostics,    // the diagnostics record
    SendBlock,          // the whole configuration block (0xEE, then the block)
    SaveBehaviour,      // the lambda/TPS page's choices, which go as the whole block
    WriteRegister,      // one register
    StoreToEeprom,      // STAVJ, then RAM -> EEPROM
    LoadFromEeprom,     // EEPROM -> RAM
    FactoryReset,       // the factory settings
    ClearErrors,        // the unit's error memory cleared
    ServiceRecord,      // the seven fields of the service record
    StartEmulation,     // an emulation's start command
    Command,            // any other single command
};

// The purpose of a single command by its code.
[[nodiscard]] Purpose commandPurpose(std::uint8_t code);

// Whether the unit answers the operation with a reply of its own.
[[nodiscard]] constexpr bool expectsReply(Purpose p)
{
    return p == Purpose::ReadConfiguration || p == Purpose::CompareRead || p == Purpose::ReadBack
        || p == Purpose::ReadDiagnostics;
}

enum class Outcome : std::uint8_t {
    Answered,      // a valid reply came (operations that expect one)
    Sent,          // its last frame left (operations without a reply)
    Refused,       // the reply came but was refused; Refusal says why
    Silent,        // no reply within the time the unit needs
    LineLost,      // the line was lost or closed before the operation ended
    Superseded,    // a later operation took its place: a newer request, or the record asked for again
    NotConnected,  // the port was not open; nothing was sent
};

enum class Refusal : std::uint8_t {
    None,
    WrongLength,  // fewer bytes than the reply has, then silence
    WrongLead,
    WrongTrail,
};

struct Operation {
    std::uint64_t id = 0;  // 0: the poll
    Purpose purpose = Purpose::Poll;
    std::uint8_t code = 0;   // single commands and the emulation start: the command
    int registerNumber = 0;  // WriteRegister: 1..32
    std::uint8_t value = 0;  // WriteRegister: the value; StoreToEeprom: STAVJ
};

struct OperationEnd {
    Operation operation;
    Outcome outcome = Outcome::Sent;
    Refusal refusal = Refusal::None;
    std::size_t replyBytes = 0;       // Answered, Refused: how many bytes the reply had
    std::array<std::uint8_t, 34> reply{};  // Answered: the reply
};

using OperationDone = std::function<void(const OperationEnd&)>;

// What a frame is, as the engine built it.
enum class FrameRole : std::uint8_t {
    Poll,
    Command,        // a single command (the request codes, 0xEE, 0x04, 0x60 ...)
    RegisterWrite,  // one register's frame
    ServiceField,   // one field of the service record
    Block,          // the whole configuration block
};

struct SentFrame {
    Operation operation;
    FrameRole role = FrameRole::Poll;
    std::span<const std::uint8_t> bytes;  // valid only during the call
    // When the last byte leaves the line: the clock's time plus what the port still holds back
    // (without a clock, the milliseconds from now).
    std::int64_t leavesLineAtMs = 0;
    // The operation's last frame.
    bool last = true;
};

}  // namespace vorn::link
