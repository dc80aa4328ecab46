#include "model/ServiceRecord.h"

#include <limits>

namespace vorn::model {

std::array<ServiceValue, kServiceFieldCount> serviceRecordValues(ServiceDate date, std::int32_t mileage)
{
    // The unit keeps a two-digit year; 2000 wraps to 0 and 2255 is the last year before it wraps again.
    const auto year = static_cast<std::uint8_t>((date.year - 2000) & 0xFF);
    const auto m = static_cast<std::uint32_t>(mileage);
    namespace c = servicecode;
    return {{
        {c::Day, static_cast<std::uint8_t>(date.day & 0xFF)},
        {c::Month, static_cast<std::uint8_t>(date.month & 0xFF)},
        {c::Year, year},
        {c::Mark, kServiceMark},
        {c::MileageLow, static_cast<std::uint8_t>(m & 0xFF)},
        {c::MileageMid, static_cast<std::uint8_t>((m >> 8) & 0xFF)},
        {c::MileageHigh, static_cast<std::uint8_t>((m >> 16) & 0xFF)},
    }};
}

namespace {

std::optional<std::int32_t> toInt32(std::string_view text)
{
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    // 64-bit accumulation with an early stop: no digit string, however long, can overflow it,
    // and the most negative 32-bit value still fits.
    constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    std::int64_t value = 0;
    for (const char ch : text) {
        if (ch < '0' || ch > '9')
            return std::nullopt;
        value = value * 10 + (ch - '0');
        if (value > kMax + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value < kMin || value > kMax)
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

}  // namespace

MileageText parseMileageText(std::string_view text)
{
    const auto number = toInt32(text);
    if (!number)
        return {false, 0, std::string("0"), true};
    if (*number < 0)
        return {true, 0, std::string("0"), false};
    return {true, *number, std::nullopt, false};
}

}  // namespace vorn::model
