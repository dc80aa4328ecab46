#pragma once
// The one reading of a typed whole number: an optional sign ('+' or '-') and at least one decimal
// digit, nothing else (no blanks, no hexadecimal). The rules of the editors differ only in what a
// number beyond 32 bits is: not a number at all, or held at the nearer end of the range.

#include <QStringView>

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

namespace vorn::model {

enum class Beyond32Bits { NotANumber, Saturate };

namespace detail {
template <typename Char>
[[nodiscard]] constexpr std::optional<std::int32_t> parseWholeNumber(std::basic_string_view<Char> text,
                                                                     Beyond32Bits rule)
{
    bool negative = false;
    if (!text.empty() && (text.front() == Char('+') || text.front() == Char('-'))) {
        negative = text.front() == Char('-');
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    // 64-bit accumulation with an early stop: no digit string, however long, can overflow it, and
    // the most negative 32-bit value still fits.
    constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    std::int64_t magnitude = 0;
    bool beyond = false;
    for (const Char ch : text) {
        if (ch < Char('0') || ch > Char('9'))
            return std::nullopt;
        if (!beyond)
            magnitude = magnitude * 10 + (ch - Char('0'));
        beyond = beyond || magnitude > kMax + 1;
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (beyond || value < kMin || value > kMax) {
        if (rule == Beyond32Bits::NotANumber)
            return std::nullopt;
        return static_cast<std::int32_t>(negative ? kMin : kMax);
    }
    return static_cast<std::int32_t>(value);
}
}  // namespace detail

[[nodiscard]] inline std::optional<std::int32_t> parseWholeNumber(QStringView text,
                                                                  Beyond32Bits rule = Beyond32Bits::NotANumber)
{
    return detail::parseWholeNumber(std::u16string_view(text.utf16(), static_cast<std::size_t>(text.size())), rule);
}
[[nodiscard]] constexpr std::optional<std::int32_t> parseWholeNumber(std::string_view text,
                                                                     Beyond32Bits rule = Beyond32Bits::NotANumber)
{
    return detail::parseWholeNumber(text, rule);
}

}  // namespace vorn::model
