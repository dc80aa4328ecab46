#pragma once
// Everything that travels on the line: frame layouts and command codes.
// A frame has no checksum and no length field; it is recognised by its length and by the
// values of its first and last byte alone.

#include "model/ServiceRecord.h"

#include <array>
#include <cstdint>

namespace vorn::link {

inline constexpr std::uint8_t kStx = 0x02;
inline constexpr std::uint8_t kEtx = 0x03;
inline constexpr std::uint8_t kSoh = 0x01;

namespace cmd {
inline constexpr std::uint8_t Poll = 0x0F;
inline constexpr std::uint8_t ReadConfiguration = 0xFF;
inline constexpr std::uint8_t ConfigurationFollows = 0xEE;
inline constexpr std::uint8_t StoreToEeprom = 0x04;
inline constexpr std::uint8_t LoadFromEeprom = 0x60;
inline constexpr std::uint8_t FactoryReset = 0x50;
inline constexpr std::uint8_t ReadDiagnostics = 0x80;
inline constexpr std::uint8_t ClearErrors = 0x90;
inline constexpr std::uint8_t EmulationIdle = 0x70;
inline constexpr std::uint8_t EmulationLoad = 0x71;
inline constexpr std::uint8_t RegisterWrite = 0xB4;  // byte 1 of a RegisterWriteFrame
inline constexpr std::uint8_t ServiceWrite = 0x14;   // byte 1 of a ServiceWriteFrame
}  // namespace cmd

using CommandFrame = std::array<std::uint8_t, 3>;
using RegisterWriteFrame = std::array<std::uint8_t, 5>;
using ServiceWriteFrame = std::array<std::uint8_t, 5>;
using PollReply = std::array<std::uint8_t, 6>;

inline constexpr std::size_t kPollReplySize = 6;
inline constexpr std::size_t kBlockReplySize = 34;

[[nodiscard]] constexpr CommandFrame commandFrame(std::uint8_t code) { return {kStx, code, kEtx}; }

[[nodiscard]] constexpr RegisterWriteFrame registerWriteFrame(std::uint8_t registerCode, std::uint8_t value)
{
    return {kStx, cmd::RegisterWrite, registerCode, value, kEtx};
}

[[nodiscard]] constexpr ServiceWriteFrame serviceWriteFrame(std::uint8_t fieldCode, std::uint8_t value)
{
    return {kStx, cmd::ServiceWrite, fieldCode, value, kEtx};
}

// One field of the service record: its code (0x59..0x5F) and value, as the model makes them.
using ServiceField = model::ServiceValue;

}  // namespace vorn::link
