/*
 * Checks the two halves of entering a service record. parseMileageText turns the text of the
 * mileage edit into a number and says whether the text must be replaced and whether to beep, while
 * mileageEditedAfter keeps track of whether a mileage was typed. serviceRecordValues then turns a
 * date and a mileage into seven code and value pairs in the order they are sent. The edit accepts
 * more than the three mileage bytes can carry, so the two halves have different limits.
 */
#include "model/ServiceRecord.h"

#include <gtest/gtest.h>

#include <string>

using namespace vorn::model;

// The order is part of what is checked, and it does not follow the codes: day, month and year go
// out under 5C to 5E, then 5F, and the mileage last under 59 to 5B, low byte first. 65836 is
// 0x01012C, so its bytes are 2C, 01, 01.
TEST(ServiceRecord, FourteenthOfDecember2026WithMileage65836GivesTheSevenFieldsInSendingOrder)
{
    const auto fields = serviceRecordValues({2026, 12, 14}, 65836);
    const ServiceValue expected[7] = {
        {0x5C, 0x0E}, {0x5D, 0x0C}, {0x5E, 0x1A}, {0x5F, 0x5B}, {0x59, 0x2C}, {0x5A, 0x01}, {0x5B, 0x01},
    };
    // Must stop the test on a mismatch, because the loop below indexes expected by the size of
    // fields.
    ASSERT_EQ(fields.size(), std::size(expected));
    for (std::size_t i = 0; i < fields.size(); ++i) {
        EXPECT_EQ(fields[i].code, expected[i].code) << "step " << i;
        EXPECT_EQ(fields[i].value, expected[i].value) << "step " << i;
    }
}

// Years outside 2000 to 2255 are not refused but wrap: 2256 gives 256, which is 0x00 in a byte,
// and 1999 gives -1, which is 0xFF. Index 2 is the year's place in the sending order.
TEST(ServiceRecord, YearIsSentAsYearMinus2000ModuloTheByte)
{
    struct Case {
        std::uint16_t year;
        std::uint8_t byte;
    };
    const Case cases[] = {{2000, 0x00}, {2026, 0x1A}, {2255, 0xFF}, {2256, 0x00}, {1999, 0xFF}};
    for (const auto& c : cases)
        EXPECT_EQ(serviceRecordValues({c.year, 1, 1}, 0)[2].value, c.byte) << c.year;
}

TEST(ServiceRecord, OnlyTheLowTwentyFourBitsOfTheMileageAreSent)
{
    // 16 777 216 + 258: the edit accepts it, the unit gets 258.
    const auto fields = serviceRecordValues({2026, 1, 1}, 16777216 + 258);
    // 258 is 0x000102, sent low byte first as 02, 01, 00.
    EXPECT_EQ(fields[4].value, 0x02);
    EXPECT_EQ(fields[5].value, 0x01);
    EXPECT_EQ(fields[6].value, 0x00);
    const auto largest = serviceRecordValues({2026, 1, 1}, 16777215);
    EXPECT_EQ(largest[4].value, 0xFF);
    EXPECT_EQ(largest[5].value, 0xFF);
    EXPECT_EQ(largest[6].value, 0xFF);
}

// There are three outcomes. A number from 0 up is kept, and its text stays even when written as
// "007" or "+12". A negative number within 32 bits counts as valid but becomes 0 without a beep.
// Text that is no 32-bit decimal number, including one with spaces, becomes 0 with a beep. "-0" is
// not below zero, so its text stays.
TEST(MileageText, DecimalTextBecomesTheMileageAndAnythingElseBecomesZero)
{
    struct Case {
        const char* text;
        bool ok;
        std::int32_t value;
        const char* replacement;  // nullptr: the text stays as typed
        bool beep;
    };
    const Case cases[] = {
        {"0", true, 0, nullptr, false},
        {"5", true, 5, nullptr, false},
        {"65836", true, 65836, nullptr, false},
        {"+12", true, 12, nullptr, false},
        {"007", true, 7, nullptr, false},
        {"2147483647", true, 2147483647, nullptr, false},
        {"16777216", true, 16777216, nullptr, false},  // above 24 bits still accepted by the edit
        {"-5", true, 0, "0", false},                   // negative: silently zero
        {"-0", true, 0, nullptr, false},
        {"-2147483648", true, 0, "0", false},
        {"", false, 0, "0", true},
        {"a", false, 0, "0", true},
        {"12a", false, 0, "0", true},
        {"1 000", false, 0, "0", true},
        {" 5", false, 0, "0", true},
        {"-", false, 0, "0", true},
        {"+", false, 0, "0", true},
        {"2147483648", false, 0, "0", true},           // one past the 32-bit range
        {"-2147483649", false, 0, "0", true},
        {"99999999999999999999999", false, 0, "0", true},
        {"0x10", false, 0, "0", true},
        {"\xC2\xB2", false, 0, "0", true},             // superscript two is not a digit here
    };
    for (const auto& c : cases) {
        const MileageText r = parseMileageText(c.text);
        EXPECT_EQ(r.ok, c.ok) << '"' << c.text << '"';
        EXPECT_EQ(r.value, c.value) << '"' << c.text << '"';
        EXPECT_EQ(r.beep, c.beep) << '"' << c.text << '"';
        if (c.replacement)
            EXPECT_EQ(r.replacement, std::string(c.replacement)) << '"' << c.text << '"';
        else
            EXPECT_FALSE(r.replacement) << '"' << c.text << '"';
    }
}

TEST(MileageText, ReplacementTextIsItselfAcceptedAsZeroWithoutAnotherBeep)
{
    // Writing the replacement into the edit runs the rule again; that run must settle.
    for (const char* text : {"abc", "-5", ""}) {
        const auto first = parseMileageText(text);
        // Ends the test before the line below would dereference an empty replacement.
        ASSERT_TRUE(first.replacement);
        const auto second = parseMileageText(*first.replacement);
        EXPECT_TRUE(second.ok);
        EXPECT_EQ(second.value, 0);
        EXPECT_FALSE(second.replacement);
        EXPECT_FALSE(second.beep);
    }
}

// The first argument is the mark so far, the second the new mileage. The mark is set by a value
// above 0 and, once set, stays.
TEST(MileageText, OnlyAPositiveMileageMarksItAsTyped)
{
    EXPECT_TRUE(mileageEditedAfter(false, 5));
    EXPECT_FALSE(mileageEditedAfter(false, 0));  // typing 0 after a read still asks before a service
    EXPECT_TRUE(mileageEditedAfter(true, 0));    // and a 0 does not take back an earlier edit
}
