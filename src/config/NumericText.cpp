/*
 * Parses typed text as a signed whole number and clamps it to a register byte. A replacement text
 * is set only when the input is refused or clamped: "17" gets none, "300" gets "255" and "-5" gets
 * "0".
 */
#include "config/NumericText.h"

#include <limits>

namespace vorn::config {

std::optional<std::int32_t> parseWholeNumber(QStringView text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    if (i == text.size())
        return std::nullopt;
    // Accumulated as a negative number so that the most negative integer fits too.
    std::int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        magnitude = magnitude * 10 + (c - u'0');
        // Checked after each digit, so the 64-bit sum cannot overflow. It may reach 2147483648,
        // which is then accepted only with a minus sign.
        if (magnitude > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1)
            return std::nullopt;
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

NumericOutcome judgeNumericText(QStringView text)
{
    NumericOutcome out;
    const auto number = parseWholeNumber(text);
    // Numbers beyond 32 bits end here too: "2147483648" is replaced by "0", while "2147483647" is
    // clamped to "255".
    if (!number) {
        out.replacement = QStringLiteral("0");
        return out;
    }
    out.isNumber = true;
    std::int32_t n = *number;
    if (n > 255) {
        n = 255;
        out.replacement = QStringLiteral("255");
    }
    if (n < 0) {
        n = 0;
        out.replacement = QStringLiteral("0");
    }
    out.value = static_cast<std::uint8_t>(n);
    return out;
}

}  // namespace vorn::config
