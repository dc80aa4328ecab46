/*
 * Decodes the unit's diagnostics reply into a DiagRecord and renders that record as text.
 * decodeDiagBlock checks length and framing first, so its fixed offsets need no further bounds
 * checks. On the text side, diagFieldTexts walks DiagField by number and asks diagFieldText for
 * each entry, which passes times and dates to the formatters and finds error counters by enum
 * arithmetic. No state is kept between calls.
 */
#include "model/DiagBlock.h"

#include <cstdio>

namespace vorn::model {

namespace {

// The caller guarantees that at + 2 lies inside the span, as indexing is unchecked. Bytes 10 27 00
// (hex) give 16 + 39 * 256 = 10000.
std::uint32_t le24(std::span<const std::uint8_t> b, std::size_t at)
{
    return b[at] | (std::uint32_t{b[at + 1]} << 8) | (std::uint32_t{b[at + 2]} << 16);
}

std::uint16_t le16(std::span<const std::uint8_t> b, std::size_t at)
{
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

constexpr std::size_t kFirstCounter = 17;
constexpr int kMinutesPerDay = 24 * 60;
constexpr int kMinutesPerMonth = 30 * kMinutesPerDay;  // the unit's month is 30 days

}  // namespace

bool isAcceptableDiagBlock(std::span<const std::uint8_t> reply)
{
    // The size test must come first: front() and back() are undefined on an empty span.
    return reply.size() == kDiagBlockSize && reply.front() == kDiagLead && reply.back() == kDiagTrail;
}

std::optional<DiagRecord> decodeDiagBlock(std::span<const std::uint8_t> reply)
{
    if (!isAcceptableDiagBlock(reply))
        return std::nullopt;
    DiagRecord r;
    r.version = reply[1];
    r.model = reply[2];
    r.productionYear = reply[3];
    r.totalTimeCount = le24(reply, 4);
    r.gasTimeCount = le24(reply, 7);
    r.mileage = static_cast<std::int32_t>(le24(reply, 10));
    r.serviceDay = reply[13];
    r.serviceMonth = reply[14];
    r.serviceYear = reply[15];
    r.serviceNumber = reply[16];
    // The last counter, i = 7, takes bytes 31 and 32, just before the trail byte at 33.
    for (std::size_t i = 0; i < r.errorCounters.size(); ++i)
        r.errorCounters[i] = le16(reply, kFirstCounter + 2 * i);
    return r;
}

OperatingTime operatingTime(std::uint32_t count)
{
    // At most 16 777 215 counts, i.e. 26 843 544 minutes: int is wide enough after the division.
    const auto t = static_cast<int>((std::uint64_t{count} * 16) / 10);
    // Months are not folded into years. 30000 counts are 48000 minutes: 1 month, 33 % 30 = 3 days,
    // 800 % 24 = 8 hours, 0 minutes.
    return {t / kMinutesPerMonth, (t / kMinutesPerDay) % 30, (t / 60) % 24, t % 60};
}

std::string operatingTimeText(std::uint32_t count)
{
    const OperatingTime o = operatingTime(count);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02d/%02d  %02d:%02d", o.months, o.days, o.hours, o.minutes);
    return buf;
}

std::string serviceDateText(std::uint8_t day, std::uint8_t month, std::uint8_t year)
{
    // Three bytes need at most 11 characters plus the terminator. The values are not checked
    // against a calendar, so zeros print as 00/00/00.
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%02d", int{day}, int{month}, int{year});
    return buf;
}

std::string diagFieldText(const DiagRecord& r, DiagField field)
{
    using std::to_string;
    using F = DiagField;
    switch (field) {
    case F::Version: return to_string(r.version);
    case F::Model: return to_string(r.model);
    case F::ProductionYear: return to_string(2000 + r.productionYear);
    case F::TotalTime: return operatingTimeText(r.totalTimeCount);
    case F::GasTime: return operatingTimeText(r.gasTimeCount);
    case F::Mileage: return to_string(r.mileage);
    case F::LastService: return serviceDateText(r.serviceDay, r.serviceMonth, r.serviceYear);
    case F::ServiceNumber: return to_string(r.serviceNumber);
    default: break;
    }
    // The error counters, in block order.
    const int counter = static_cast<int>(field) - static_cast<int>(F::IdleRich);
    // Relies on both enums listing the counters in the same order: LargeRich is field 12, IdleRich
    // is 8, so index 4 is read.
    return to_string(r.counter(static_cast<ErrorCounter>(counter)));
}

std::array<DiagFieldText, kDiagFieldCount> diagFieldTexts(const DiagRecord& r)
{
    std::array<DiagFieldText, kDiagFieldCount> texts;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const auto field = static_cast<DiagField>(i);
        texts[i] = {field, diagFieldText(r, field)};
    }
    return texts;
}

}  // namespace vorn::model
