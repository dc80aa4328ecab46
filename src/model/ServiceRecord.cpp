/*
 * Splits a service date and mileage into the coded bytes of the record, and turns the typed
 * mileage into the number to keep plus what the edit should do.
 */
#include "model/ServiceRecord.h"

#include "model/WholeNumber.h"

namespace vorn::model {

std::array<ServiceValue, kServiceFieldCount> serviceRecordValues(ServiceDate date, std::int32_t mileage)
{
    // The unit keeps a two-digit year; 2000 wraps to 0 and 2255 is the last year before it wraps again.
    const auto year = static_cast<std::uint8_t>((date.year - 2000) & 0xFF);
    // Unsigned, so the shifts work on plain bits: 123456 is 0x01E240 and goes out as 0x40, 0xE2,
    // 0x01.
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

MileageText parseMileageText(std::string_view text)
{
    const auto number = parseWholeNumber(text);
    if (!number)
        return {false, 0, std::string("0"), true};
    // The replacement is set here too, so the edit shows the 0 that is kept.
    if (*number < 0)
        return {true, 0, std::string("0"), false};
    return {true, *number, std::nullopt, false};
}

}  // namespace vorn::model
