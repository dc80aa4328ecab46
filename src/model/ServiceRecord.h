#pragma once
// The service record the tool writes into the unit (today's date, a constant and the mileage, one
// byte to each of seven field codes), and the rule by which the mileage edit turns its text into
// the mileage that record carries.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorn::model {

inline constexpr std::size_t kServiceFieldCount = 7;
// The unit expects this constant in field 0x5F of every service record.
inline constexpr std::uint8_t kServiceMark = 91;

namespace servicecode {
inline constexpr std::uint8_t Day = 0x5C;
inline constexpr std::uint8_t Month = 0x5D;
inline constexpr std::uint8_t Year = 0x5E;
inline constexpr std::uint8_t Mark = 0x5F;
inline constexpr std::uint8_t MileageLow = 0x59;
inline constexpr std::uint8_t MileageMid = 0x5A;
inline constexpr std::uint8_t MileageHigh = 0x5B;
}  // namespace servicecode

// One field of the record: the code it goes to and its byte; the link sends these as they are.
struct ServiceValue {
    std::uint8_t code;
    std::uint8_t value;
    [[nodiscard]] bool operator==(const ServiceValue&) const = default;
};

// The local date of the service, as the clock gives it.
struct ServiceDate {
    std::uint16_t year;   // four digits
    std::uint16_t month;  // 1..12
    std::uint16_t day;    // 1..31
};

// The seven fields in the order they are sent: day, month, year - 2000 (mod 256), the mark 91,
// then the mileage least significant byte first. Bits 24..31 of the mileage are not sent.
[[nodiscard]] std::array<ServiceValue, kServiceFieldCount> serviceRecordValues(ServiceDate date,
                                                                               std::int32_t mileage);

// What one change of the mileage edit's text does.
struct MileageText {
    bool ok;                                 // the text was a signed 32-bit decimal number
    std::int32_t value;                      // the mileage to keep: the number, or 0 (negative or failed)
    std::optional<std::string> replacement;  // the edit's new text ("0") when it must be replaced
    bool beep;                               // a text that is not a number is answered with a beep
    [[nodiscard]] bool operator==(const MileageText&) const = default;
};

// An optional sign and decimal digits, nothing else, within the signed 32-bit range; anything else
// (empty text, blanks, letters, overflow) fails: the text becomes "0" with a beep. A negative
// number is taken as 0 and the text becomes "0", silently.
//
// Writing the replacement into the edit runs the change rule again with "0", which keeps the
// mileage at 0; `value` already says so, so a caller need not rely on that second run.
[[nodiscard]] MileageText parseMileageText(std::string_view text);

// The mileage counts as the technician's own once a positive value was typed; 0 leaves it as it was.
[[nodiscard]] constexpr bool mileageEditedAfter(bool editedBefore, std::int32_t mileage)
{
    return editedBefore || mileage > 0;
}

}  // namespace vorn::model
