/*
 * Brings a raw block or the known content of the unit into one form, a column of 32 optional
 * bytes, and sets two such columns against each other row by row. Text and mark are both taken
 * from the bytes, so a row can show equal text and still be marked as different.
 */
#include "model/Comparison.h"

namespace vorn::model {

CompareColumn columnOf(const ConfigBytes& block)
{
    CompareColumn column{};
    // The lead byte occupies index 0 of the block, so register n is block[n] but column[n - 1].
    for (int n = 1; n <= kRegisterCount; ++n)
        column[static_cast<std::size_t>(n - 1)] = block[static_cast<std::size_t>(n)];
    return column;
}

CompareColumn columnOf(const UnitSync& unit)
{
    CompareColumn column{};
    for (int n = 1; n <= kRegisterCount; ++n)
        column[static_cast<std::size_t>(n - 1)] = unit.unitValue(n);
    return column;
}

QString shownText(Encoding encoding, std::uint8_t registerByte)
{
    // Padded with zeros to eight digits, so 5 shows as 00000101.
    if (encoding == Encoding::Bits)
        return QStringLiteral("%1").arg(registerByte, 8, 2, QLatin1Char('0'));
    return QString::number(shownValue(encoding, registerByte));
}

std::array<ComparedRow, kRegisterCount> compare(const CompareColumn& left, const CompareColumn& right,
                                                RegisterTable table)
{
    std::array<ComparedRow, kRegisterCount> rows{};
    for (int n = 1; n <= kRegisterCount; ++n) {
        const auto i = static_cast<std::size_t>(n - 1);
        const Encoding encoding = registerRow(n, table).encoding;
        const auto text = [encoding](const std::optional<std::uint8_t>& v) {
            return v ? shownText(encoding, *v) : QStringLiteral("?");
        };
        ComparedRow& row = rows[i];
        row.number = n;
        row.left = text(left[i]);
        row.right = text(right[i]);
        // Two unknown sides are Unknown, not Same, although both show "?".
        if (left[i] && right[i])
            row.mark = *left[i] == *right[i] ? RegisterMark::Same : RegisterMark::Differs;
        else
            row.mark = RegisterMark::Unknown;
    }
    return rows;
}

}  // namespace vorn::model
