#pragma once
// The unit's on-board record as it comes back for the diagnostics command: 34 bytes, lead 0x02,
// the record, trail 0x03. Multi-byte numbers are unsigned and least significant byte first.
//
//   1 version   2 model   3 year of production - 2000
//   4-6 total operating time, 7-9 operating time on gas (24-bit counts of 1.6 minutes)
//   10-12 mileage (24-bit)   13/14/15 last service day/month/year - 2000   16 service number
//   17-32 eight 16-bit error counters: rich, lean for idle, small, large and maximum load

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vorn::model {

inline constexpr std::size_t kDiagBlockSize = 34;
inline constexpr std::uint8_t kDiagLead = 0x02;
inline constexpr std::uint8_t kDiagTrail = 0x03;
inline constexpr int kErrorCounterCount = 8;
inline constexpr std::size_t kDiagFieldCount = 16;

// Index into DiagRecord::errorCounters, in block order.
enum class ErrorCounter : std::uint8_t {
    IdleRich, IdleLean, SmallRich, SmallLean, LargeRich, LargeLean, MaximumRich, MaximumLean
};

struct DiagRecord {
    std::uint8_t version = 0;
    std::uint8_t model = 0;
    std::uint8_t productionYear = 0;      // year - 2000 as the unit keeps it
    std::uint32_t totalTimeCount = 0;     // 1.6-minute units, 0..16 777 215
    std::uint32_t gasTimeCount = 0;
    std::int32_t mileage = 0;             // 0..16 777 215
    std::uint8_t serviceDay = 0;
    std::uint8_t serviceMonth = 0;
    std::uint8_t serviceYear = 0;         // year - 2000
    std::uint8_t serviceNumber = 0;
    std::array<std::uint16_t, kErrorCounterCount> errorCounters{};

    [[nodiscard]] std::uint16_t counter(ErrorCounter c) const { return errorCounters[static_cast<std::size_t>(c)]; }
    [[nodiscard]] bool operator==(const DiagRecord&) const = default;
};

// A reply is a record only when exactly 34 bytes came, framed by 0x02 and 0x03.
[[nodiscard]] bool isAcceptableDiagBlock(std::span<const std::uint8_t> reply);

// The record of an acceptable reply; nothing for any other bytes.
[[nodiscard]] std::optional<DiagRecord> decodeDiagBlock(std::span<const std::uint8_t> reply);

// An operating-time count split into 30-day months, days, hours and minutes.
struct OperatingTime {
    int months = 0;
    int days = 0;
    int hours = 0;
    int minutes = 0;
    [[nodiscard]] bool operator==(const OperatingTime&) const = default;
};

// One count is 1.6 minutes; the minutes are truncated (37 counts are 59 minutes, 38 one hour).
[[nodiscard]] OperatingTime operatingTime(std::uint32_t count);
// "MM/DD  hh:mm" with two blanks in the middle; a field that needs more digits prints them all.
[[nodiscard]] std::string operatingTimeText(std::uint32_t count);
// "DD/MM/YY" of the last service.
[[nodiscard]] std::string serviceDateText(std::uint8_t day, std::uint8_t month, std::uint8_t year);

// The record's fields as the diagnostics page shows them, in the order the page is filled: the
// identity and history fields, then the error counters, rich and lean for each regime. Which
// control shows a field is the page's business (pages/diagnostics/DiagnosticsLayout.h).
enum class DiagField : std::uint8_t {
    Version, Model, ProductionYear, TotalTime, GasTime, Mileage, LastService, ServiceNumber,
    IdleRich, IdleLean, SmallRich, SmallLean, LargeRich, LargeLean, MaximumRich, MaximumLean,
};
// The field that shows an error counter: the counters follow the identity fields in block order.
[[nodiscard]] constexpr DiagField counterField(ErrorCounter c)
{
    return static_cast<DiagField>(static_cast<int>(DiagField::IdleRich) + static_cast<int>(c));
}
static_assert(static_cast<std::size_t>(DiagField::MaximumLean) + 1 == kDiagFieldCount);
static_assert(counterField(ErrorCounter::MaximumLean) == DiagField::MaximumLean);

// The text of one field of the diagnostics page.
struct DiagFieldText {
    DiagField field;
    std::string text;
};

// The captions of the diagnostics page. They are facts of the record as much as its layout is: the
// window builds the page from them, and the command-line tool prints the record under the same words.
struct DiagFieldCaption {
    DiagField field;
    std::string_view caption;  // the label beside it
};
// The identity and history fields, in the order the page is filled.
inline constexpr std::array<DiagFieldCaption, 8> kDiagFieldCaptions{{
    {DiagField::Version, "versia"},
    {DiagField::Model, "model"},
    {DiagField::ProductionYear, "rok produkcji"},
    {DiagField::TotalTime, "praca całkovita"},
    {DiagField::GasTime, "praca na gazie"},
    {DiagField::Mileage, "przebieg"},
    {DiagField::LastService, "ostatni servis"},
    {DiagField::ServiceNumber, "numer servisu"},
}};
// The error counters: a row for each load regime, rich in the column "bogata", lean in "uboga".
inline constexpr std::string_view kDiagErrorGroupCaption = "błendy w czasie eksplatacji ";
inline constexpr std::string_view kDiagRichCaption = "bogata";
inline constexpr std::string_view kDiagLeanCaption = "uboga";
struct DiagErrorRowCaption {
    std::string_view caption;  // the regime
    ErrorCounter rich;
    ErrorCounter lean;
};
inline constexpr std::array<DiagErrorRowCaption, 4> kDiagErrorRowCaptions{{
    {"bieg jałowy", ErrorCounter::IdleRich, ErrorCounter::IdleLean},
    {"małe obciążenie", ErrorCounter::SmallRich, ErrorCounter::SmallLean},
    {"duże obciążenie", ErrorCounter::LargeRich, ErrorCounter::LargeLean},
    {"maxymalne obciążenie", ErrorCounter::MaximumRich, ErrorCounter::MaximumLean},
}};

// Every field of the diagnostics page with its text, in the order the page is filled (DiagField's).
[[nodiscard]] std::array<DiagFieldText, kDiagFieldCount> diagFieldTexts(const DiagRecord& record);
// The text of one field.
[[nodiscard]] std::string diagFieldText(const DiagRecord& record, DiagField field);

// What the tool sent that changed the unit's record after it was read.
enum class DiagRecordChange : std::uint8_t { ErrorsCleared, ServiceWritten };

// The unit's record as last read, and whether the unit has changed it since: what the diagnostics
// page shows and the customer report prints.
struct LastDiagRecord {
    std::optional<DiagRecord> record;           // nothing before the first read
    std::optional<DiagRecordChange> outdatedBy; // nothing while the record is the unit's
};

}  // namespace vorn::model
