#pragma once
// The unit's own table of what it understands on the line. Written from the frame tables, on
// purpose not shared with the tool's link code: when the two disagree, a test must notice.

#include <cstddef>
#include <cstdint>

namespace vorn::sim::wire {

inline constexpr std::uint8_t kStx = 0x02;  // lead of every frame from the tool, of poll and diagnostics replies
inline constexpr std::uint8_t kEtx = 0x03;  // trail of every frame
inline constexpr std::uint8_t kSoh = 0x01;  // lead of the configuration block

// Byte 1 of a three-byte command frame.
inline constexpr std::uint8_t kPoll = 0x0F;
inline constexpr std::uint8_t kReadConfig = 0xFF;
inline constexpr std::uint8_t kBlockFollows = 0xEE;
inline constexpr std::uint8_t kStoreToEeprom = 0x04;
inline constexpr std::uint8_t kLoadFromEeprom = 0x60;
inline constexpr std::uint8_t kFactoryReset = 0x50;
inline constexpr std::uint8_t kReadDiagnostics = 0x80;
inline constexpr std::uint8_t kClearErrors = 0x90;
inline constexpr std::uint8_t kEmulationIdle = 0x70;
inline constexpr std::uint8_t kEmulationLoad = 0x71;

// Byte 1 of a five-byte write frame, and the codes byte 2 may carry.
inline constexpr std::uint8_t kRegisterWrite = 0xB4;
inline constexpr std::uint8_t kFirstRegisterCode = 0x30;  // register 1
inline constexpr std::uint8_t kLastRegisterCode = 0x4F;   // register 32
inline constexpr std::uint8_t kServiceWrite = 0x14;
inline constexpr std::uint8_t kFirstServiceCode = 0x59;
inline constexpr std::uint8_t kLastServiceCode = 0x5F;

// Service fields, by code.
inline constexpr std::uint8_t kServiceMileageLow = 0x59;
inline constexpr std::uint8_t kServiceMileageMid = 0x5A;
inline constexpr std::uint8_t kServiceMileageHigh = 0x5B;
inline constexpr std::uint8_t kServiceDay = 0x5C;
inline constexpr std::uint8_t kServiceMonth = 0x5D;
inline constexpr std::uint8_t kServiceYear = 0x5E;
inline constexpr std::uint8_t kServiceNumber = 0x5F;

inline constexpr std::size_t kCommandLength = 3;
inline constexpr std::size_t kWriteLength = 5;
inline constexpr std::size_t kBlockLength = 34;
inline constexpr std::size_t kPollReplyLength = 6;

[[nodiscard]] constexpr bool isKnownCommand(std::uint8_t code)
{
    switch (code) {
    case kPoll:
    case kReadConfig:
    case kBlockFollows:
    case kStoreToEeprom:
    case kLoadFromEeprom:
    case kFactoryReset:
    case kReadDiagnostics:
    case kClearErrors:
    case kEmulationIdle:
    case kEmulationLoad:
        return true;
    default:
        return false;
    }
}

}  // namespace vorn::sim::wire
