// The diagnostics reply as it comes off the line, any length and any bytes, and what the
// diagnostics page makes of it; plus the mileage text the technician types for the service record.
//
// Checked against a decoding written out here from the record's layout, not taken from the code:
//  - a record comes only from exactly 34 bytes with lead 0x02 and trail 0x03;
//  - every field is the little-endian number at its offset;
//  - the operating time splits (count * 16) / 10 minutes into 30-day months, days < 30,
//    hours < 24 and minutes < 60 that add up again, and its text says the same numbers as
//    "MM/DD  hh:mm" with at least two digits each;
//  - the page gets sixteen texts, named and ordered as the page is filled, each the number of its
//    field in decimal (the year as 2000 + byte, the service date as "DD/MM/YY");
//  - a mileage text is accepted exactly when it is an optional sign and decimal digits within the
//    signed 32-bit range; a negative number keeps 0, and a refused text is replaced by "0".

#include "FuzzInput.h"

#include "model/DiagBlock.h"
#include "model/ServiceRecord.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace vorn::fuzz {
namespace {

std::uint32_t le(std::span<const std::uint8_t> b, std::size_t at, std::size_t width)
{
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < width; ++i)
        v |= std::uint32_t{b[at + i]} << (8 * i);
    return v;
}

std::string twoDigits(long v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02ld", v);
    return buf;
}

void checkOperatingTime(std::uint32_t count)
{
    const model::OperatingTime o = model::operatingTime(count);
    const long minutes = static_cast<long>((std::uint64_t{count} * 16) / 10);
    VORN_FUZZ_CHECK(o.months >= 0 && o.days >= 0 && o.hours >= 0 && o.minutes >= 0);
    VORN_FUZZ_CHECK(o.days < 30 && o.hours < 24 && o.minutes < 60);
    VORN_FUZZ_CHECK(((long{o.months} * 30 + o.days) * 24 + o.hours) * 60 + o.minutes == minutes);
    const std::string expected = twoDigits(o.months) + "/" + twoDigits(o.days) + "  " + twoDigits(o.hours)
        + ":" + twoDigits(o.minutes);
    VORN_FUZZ_CHECK(model::operatingTimeText(count) == expected);
}

void checkDiagBlock(std::span<const std::uint8_t> reply)
{
    const bool acceptable = reply.size() == 34 && reply[0] == 0x02 && reply[33] == 0x03;
    VORN_FUZZ_CHECK(model::isAcceptableDiagBlock(reply) == acceptable);
    const auto record = model::decodeDiagBlock(reply);
    VORN_FUZZ_CHECK(record.has_value() == acceptable);
    if (!record)
        return;
    const model::DiagRecord& r = *record;
    VORN_FUZZ_CHECK(r.version == reply[1] && r.model == reply[2] && r.productionYear == reply[3]);
    VORN_FUZZ_CHECK(r.totalTimeCount == le(reply, 4, 3));
    VORN_FUZZ_CHECK(r.gasTimeCount == le(reply, 7, 3));
    VORN_FUZZ_CHECK(r.mileage >= 0 && static_cast<std::uint32_t>(r.mileage) == le(reply, 10, 3));
    VORN_FUZZ_CHECK(r.serviceDay == reply[13] && r.serviceMonth == reply[14] && r.serviceYear == reply[15]);
    VORN_FUZZ_CHECK(r.serviceNumber == reply[16]);
    for (std::size_t i = 0; i < 8; ++i)
        VORN_FUZZ_CHECK(r.errorCounters[i] == le(reply, 17 + 2 * i, 2));

    checkOperatingTime(r.totalTimeCount);
    checkOperatingTime(r.gasTimeCount);

    // The texts come in the order the page is filled, each the text of its own field.
    const auto texts = model::diagFieldTexts(r);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        VORN_FUZZ_CHECK(texts[i].field == static_cast<model::DiagField>(i));
        VORN_FUZZ_CHECK(texts[i].text == model::diagFieldText(r, texts[i].field));
    }
    VORN_FUZZ_CHECK(texts[0].text == std::to_string(reply[1]));
    VORN_FUZZ_CHECK(texts[1].text == std::to_string(reply[2]));
    VORN_FUZZ_CHECK(texts[2].text == std::to_string(2000 + reply[3]));
    VORN_FUZZ_CHECK(texts[3].text == model::operatingTimeText(le(reply, 4, 3)));
    VORN_FUZZ_CHECK(texts[4].text == model::operatingTimeText(le(reply, 7, 3)));
    VORN_FUZZ_CHECK(texts[5].text == std::to_string(le(reply, 10, 3)));
    VORN_FUZZ_CHECK(texts[6].text
                    == twoDigits(reply[13]) + "/" + twoDigits(reply[14]) + "/" + twoDigits(reply[15]));
    VORN_FUZZ_CHECK(texts[7].text == std::to_string(reply[16]));
    for (std::size_t i = 0; i < 8; ++i)
        VORN_FUZZ_CHECK(texts[8 + i].text == std::to_string(le(reply, 17 + 2 * i, 2)));
}

void checkMileageText(std::string_view text)
{
    // An optional sign, then one or more decimal digits, and nothing else.
    std::size_t i = 0;
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        i = 1;
    }
    bool number = i < text.size();
    long long value = 0;
    for (; i < text.size() && number; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            number = false;
            break;
        }
        value = value * 10 + (text[i] - '0');
        if (value > 2147483648LL)
            value = 2147483648LL + 1;  // past every 32-bit number; stays out of range
    }
    if (negative)
        value = -value;
    const bool ok = number && value >= -2147483648LL && value <= 2147483647LL;

    const model::MileageText m = model::parseMileageText(text);
    VORN_FUZZ_CHECK(m.ok == ok);
    VORN_FUZZ_CHECK(m.beep == !ok);
    if (!ok) {
        VORN_FUZZ_CHECK(m.value == 0 && m.replacement == std::string("0"));
        return;
    }
    if (value < 0) {
        VORN_FUZZ_CHECK(m.value == 0 && m.replacement == std::string("0"));
        return;
    }
    VORN_FUZZ_CHECK(m.value == value && !m.replacement.has_value());
}

}  // namespace
}  // namespace vorn::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> input(data, size);
    vorn::fuzz::checkDiagBlock(input);
    // The same bytes framed as a reply, so the decoding sees every record too, not only the few
    // inputs that happen to carry the frame bytes in the right places.
    if (size >= 32) {
        std::array<std::uint8_t, 34> framed{};
        framed[0] = 0x02;
        std::copy_n(data, 32, framed.begin() + 1);
        framed[33] = 0x03;
        vorn::fuzz::checkDiagBlock(framed);
    }
    vorn::fuzz::checkMileageText(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
