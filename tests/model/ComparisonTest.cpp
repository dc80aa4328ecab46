// Two configurations side by side: the texts the editors would show, and which rows differ.

#include "model/Comparison.h"

#include <gtest/gtest.h>

using namespace vorn::model;

namespace {

CompareColumn filled(std::uint8_t value)
{
    CompareColumn c{};
    c.fill(value);
    return c;
}

struct Case {
    const char* what;
    int number;
    std::optional<std::uint8_t> left;
    std::optional<std::uint8_t> right;
    const char* leftText;
    const char* rightText;
    RegisterMark mark;
};

}  // namespace

TEST(Comparison, ShowsEachRegisterAsItsEditorAndMarksOnlyRowsThatDiffer)
{
    const Case cases[] = {
        {"equal plain values", 5, 40, 40, "40", "40", RegisterMark::Same},
        {"different plain values", 21, 200, 199, "200", "199", RegisterMark::Differs},
        // Speeds are the two's complement in the block: byte 246 is speed 10.
        {"speed in the tool's encoding", 8, 246, 236, "10", "20", RegisterMark::Differs},
        // Bytes 0 and 1 both show as 255, yet the unit would get another byte.
        {"speed bytes that show alike", 9, 0, 1, "255", "255", RegisterMark::Differs},
        {"status byte as bits, bit 7 first", 1, 0x81, 0x81, "10000001", "10000001", RegisterMark::Same},
        {"status bytes one bit apart", 7, 0x02, 0x00, "00000010", "00000000", RegisterMark::Differs},
        {"unit register not known", 3, 0x05, std::nullopt, "00000101", "?", RegisterMark::Unknown},
        {"neither known", 32, std::nullopt, std::nullopt, "?", "?", RegisterMark::Unknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CompareColumn left = filled(7);
        CompareColumn right = filled(7);
        left[static_cast<std::size_t>(c.number - 1)] = c.left;
        right[static_cast<std::size_t>(c.number - 1)] = c.right;
        const auto rows = compare(left, right);
        const ComparedRow& row = rows[static_cast<std::size_t>(c.number - 1)];
        EXPECT_EQ(row.number, c.number);
        EXPECT_EQ(row.left, QString::fromUtf8(c.leftText));
        EXPECT_EQ(row.right, QString::fromUtf8(c.rightText));
        EXPECT_EQ(row.mark, c.mark);
        // Every other row is the same on both sides.
        for (const ComparedRow& other : rows) {
            if (other.number != c.number) {
                EXPECT_EQ(other.mark, RegisterMark::Same) << "register " << other.number;
            }
        }
    }
}

TEST(Comparison, ColumnsComeFromABlockOrFromWhatIsKnownOfTheUnit)
{
    ConfigBlock block;
    for (int n = 1; n <= kRegisterCount; ++n)
        block.setReg(n, static_cast<std::uint8_t>(n * 3));
    const CompareColumn fromBlock = columnOf(block.bytes());
    EXPECT_EQ(fromBlock[0], 3);    // register 1, not the lead byte
    EXPECT_EQ(fromBlock[31], 96);  // register 32, not the trail byte

    UnitSync unit;
    const CompareColumn nothingRead = columnOf(unit);
    for (const auto& v : nothingRead)
        EXPECT_FALSE(v.has_value());
    unit.read(block.bytes());
    unit.sentRegister(21, 111);
    const CompareColumn known = columnOf(unit);
    EXPECT_EQ(known[20], 111);
    EXPECT_EQ(known[4], 15);
}
