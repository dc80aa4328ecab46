/*
 * Judges typed text and yields both the byte to store and any text that must replace it.
 */
#include "pages/registers/NumericText.h"


namespace vorn::pages {

NumericOutcome judgeNumericText(QStringView text)
{
    NumericOutcome out;
    const auto number = parseWholeNumber(text);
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
    // Both clamps have run, so 300 arrives as 255 rather than wrapping to 44.
    out.value = static_cast<std::uint8_t>(n);
    return out;
}

}  // namespace vorn::pages
