#include "model/ConfigBlock.h"

#include <stdexcept>

namespace vorn::model {

namespace {
using E = Encoding;
using R = Regime;
constexpr std::array<RegisterInfo, kRegisterCount> kMap{{
    {1, "STAVJ", E::Bits, R::None, true},
    {2, "VychPolMotoru", E::Plain, R::None, false},
    {3, "TPSST", E::Bits, R::None, false},
    {4, "", E::Raw, R::None, false},
    {5, "CasIgnLambdy", E::Plain, R::None, false},
    {6, "HraNapLambda", E::Plain, R::None, false},
    {7, "LAMST", E::Bits, R::None, false},
    {8, "VolRychMin", E::Speed, R::Idle, true},
    {9, "VolRychMax", E::Speed, R::Idle, true},
    {10, "MalyRychMin", E::Speed, R::Small, true},
    {11, "MalyRychMax", E::Speed, R::Small, true},
    {12, "VelkyRychMin", E::Speed, R::Large, true},
    {13, "VelkyRychMax", E::Speed, R::Large, true},
    {14, "MaxRychMin", E::Speed, R::Maximum, true},
    {15, "MaxRychMax", E::Speed, R::Maximum, true},
    {16, "", E::Raw, R::None, false},
    {17, "TPSVol", E::Plain, R::None, true},
    {18, "TPSMaly", E::Plain, R::None, true},
    {19, "TPSVelky", E::Plain, R::None, true},
    {20, "", E::Raw, R::None, false},
    {21, "VolDorMax", E::Plain, R::Idle, true},
    {22, "VolDorMin", E::Plain, R::Idle, true},
    {23, "MalyDorMax", E::Plain, R::Small, true},
    {24, "MalyDorMin", E::Plain, R::Small, true},
    {25, "VelkyDorMax", E::Plain, R::Large, true},
    {26, "VelkyDorMin", E::Plain, R::Large, true},
    {27, "MaxDorMax", E::Plain, R::Maximum, true},
    {28, "MaxDorMin", E::Plain, R::Maximum, true},
    {29, "Prom29", E::Plain, R::None, false},
    {30, "Prom30", E::Plain, R::None, false},
    {31, "Prom31", E::Plain, R::None, false},
    {32, "Prom32", E::Plain, R::None, false},
}};
}  // namespace

const std::array<RegisterInfo, kRegisterCount>& registerMap() { return kMap; }

const RegisterInfo& registerInfo(int number)
{
    if (number < 1 || number > kRegisterCount)
        throw std::out_of_range("register number");
    return kMap[static_cast<std::size_t>(number - 1)];
}

const RegisterInfo* findRegister(std::string_view name)
{
    for (const auto& r : kMap)
        if (!r.name.empty() && r.name == name)
            return &r;
    return nullptr;
}

bool isAcceptableBlock(std::span<const std::uint8_t> candidate)
{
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
    for (int i = 0; i < 8; ++i)
        text[i] = (value & (0x80 >> i)) ? '1' : '0';
    text[8] = '\0';
}

std::string_view ByteToBits(std::uint8_t value, std::array<char, 9>& text)
{
    char buf[9];
    ByteToBits(value, buf);
    std::copy(std::begin(buf), std::end(buf), text.begin());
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

std::int32_t ClearBit(std::int32_t value, int bit) { return value & (255 - PowerOf(2, bit)); }

}  // namespace vorn::model
