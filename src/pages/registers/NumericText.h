#pragma once
// The rule of the three numeric edits of the register page: their text is read as a whole number,
// and what is not a number, or lies outside one byte, is replaced.

#include "model/WholeNumber.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

namespace vorn::pages {

// Within the range of a 32-bit integer; beyond it, as the empty text, it is no whole number.
using model::parseWholeNumber;

// What a numeric edit does with its text.
struct NumericOutcome {
    bool isNumber = false;    // false: the text becomes "0" with a beep, nothing is stored
    std::uint8_t value = 0;   // the byte stored (after clamping)
    std::optional<QString> replacement;  // the text put in place of the typed one, if any
};

// Not a number -> "0" and a beep; above 255 -> "255"; below 0 -> "0"; otherwise kept as typed.
[[nodiscard]] NumericOutcome judgeNumericText(QStringView text);

}  // namespace vorn::pages
