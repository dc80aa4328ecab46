/*
 * Guards the framed register image against malformed input and supplies the bit arithmetic for its
 * status bytes, where masks are built as powers of two.
 */
#include "model/ConfigBlock.h"

#include <stdexcept>

namespace vorn::model {

bool isAcceptableBlock(std::span<const std::uint8_t> candidate)
{
    // The size is tested first, so front() and back() are never called on an empty span.
    return candidate.size() == kConfigBlockSize && candidate.front() == kConfigLead
        && candidate.back() == kConfigTrail;
}

ConfigBlock::ConfigBlock()
{
    m_bytes.fill(0);
    m_bytes.front() = kConfigLead;
    m_bytes.back() = kConfigTrail;
}

bool ConfigBlock::accept(std::span<const std::uint8_t> candidate)
{
    if (!isAcceptableBlock(candidate))
        return false;
    std::copy(candidate.begin(), candidate.end(), m_bytes.begin());
    return true;
}

void ByteToBits(std::uint8_t value, char (&text)[9])
{
    // The mask moves from bit 7 down to bit 0, so 0x05 becomes 00000101.
    for (int i = 0; i < 8; ++i)
        text[i] = (value & (0x80 >> i)) ? '1' : '0';
    text[8] = '\0';
}

std::string_view ByteToBits(std::uint8_t value, std::array<char, 9>& text)
{
    char buf[9];
    ByteToBits(value, buf);
    std::copy(std::begin(buf), std::end(buf), text.begin());
    // The view leaves out the terminating zero and points into the caller's array, which must
    // outlive it.
    return {text.data(), 8};
}

std::int32_t PowerOf(std::int32_t base, std::int32_t exponent)
{
    std::int32_t result = 1;
    for (std::int32_t i = 0; i < exponent; ++i)
        result *= base;
    return result;
}

bool BitIsSet(std::int32_t value, int bit) { return (value & PowerOf(2, bit)) != 0; }

std::int32_t SetBit(std::int32_t value, int bit) { return value | PowerOf(2, bit); }

// For bit 7 the mask is 255 - 128 = 127, so 0xC0 becomes 0x40.
std::int32_t ClearBit(std::int32_t value, int bit) { return value & (255 - PowerOf(2, bit)); }

}  // namespace vorn::model
