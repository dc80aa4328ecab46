#pragma once
// The unit's 32 one-byte configuration registers as one 34-byte image: lead 0x01,
// registers 1..32, trail 0x03. The same bytes are the configuration frame on the wire
// (both directions) and the content of a configuration file.

#include "model/Registers.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace vorn::model {

inline constexpr std::size_t kConfigBlockSize = 34;
inline constexpr std::uint8_t kConfigLead = 0x01;
inline constexpr std::uint8_t kConfigTrail = 0x03;

using ConfigBytes = std::array<std::uint8_t, kConfigBlockSize>;

// A candidate block (reply or file) is accepted only when it is exactly 34 bytes
// framed by the lead 0x01 and the trail 0x03.
[[nodiscard]] bool isAcceptableBlock(std::span<const std::uint8_t> candidate);

class ConfigBlock {
public:
    // All registers 0, lead 0x01, trail 0x03.
    ConfigBlock();

    [[nodiscard]] std::uint8_t reg(int number) const { return m_bytes.at(static_cast<std::size_t>(number)); }
    void setReg(int number, std::uint8_t value) { m_bytes.at(static_cast<std::size_t>(number)) = value; }

    // Copies the candidate over the block when it is acceptable; otherwise leaves the block as it was.
    bool accept(std::span<const std::uint8_t> candidate);

    // The lead is set to 0x01 again before every send.
    void prepareForSend() { m_bytes[0] = kConfigLead; }

    [[nodiscard]] const ConfigBytes& bytes() const { return m_bytes; }
    [[nodiscard]] std::uint8_t byteAt(std::size_t i) const { return m_bytes.at(i); }

    [[nodiscard]] bool operator==(const ConfigBlock&) const = default;

private:
    ConfigBytes m_bytes{};
};

// Bit operations on status bytes. Bits are numbered from 0, the least significant.

// Eight characters '0'/'1', most significant bit first, and a terminating zero.
void ByteToBits(std::uint8_t value, char (&text)[9]);
[[nodiscard]] std::string_view ByteToBits(std::uint8_t value, std::array<char, 9>& text);
// base raised to exponent by repeated multiplication; 1 for an exponent of 0 or less.
[[nodiscard]] std::int32_t PowerOf(std::int32_t base, std::int32_t exponent);
[[nodiscard]] bool BitIsSet(std::int32_t value, int bit);
// value | 2^bit
[[nodiscard]] std::int32_t SetBit(std::int32_t value, int bit);
// value & (255 - 2^bit): clears bit n and every bit above the low byte.
[[nodiscard]] std::int32_t ClearBit(std::int32_t value, int bit);

// Bits of the status bytes that the tool interprets.
namespace bits {
inline constexpr int StavjStoreSet = 6;      // STAVJ: set before a store to EEPROM
inline constexpr int StavjStoreClear = 7;    // STAVJ: cleared at the same time
inline constexpr int TpsRising = 0;          // TPSST: 1 = TPS rises with load
inline constexpr int LamstTypeLow = 1;       // LAMST: emulation type (bit 2, bit 1)
inline constexpr int LamstTypeHigh = 2;
inline constexpr int LamstSaved = 3;         // LAMST: set on every save of the lambda/TPS page
inline constexpr int LamstRange5V = 4;       // LAMST: 0 = 0-1.2 V, 1 = 0-5 V
inline constexpr int LamstInverted = 5;      // LAMST: 0 = normal (1 V rich), 1 = inverted
}  // namespace bits

// STAVJ as it goes out before a store to EEPROM: bit 6 set, bit 7 cleared.
[[nodiscard]] inline std::uint8_t stavjForStore(std::uint8_t stavj)
{
    const std::int32_t v = ClearBit(SetBit(stavj, bits::StavjStoreSet), bits::StavjStoreClear);
    return static_cast<std::uint8_t>(v & 0xFF);
}

}  // namespace vorn::model
