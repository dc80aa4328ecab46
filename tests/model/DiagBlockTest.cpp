/*
 * Pins how a 34-byte diagnostics reply becomes a record and then the texts shown on the page. Most
 * tests start from a zeroed, framed reply, put bytes in at fixed offsets, decode it with
 * decodeDiagBlock and look at record fields or display texts. Multi-byte numbers are least
 * significant byte first throughout. The last test covers the gate in front of all this: length,
 * lead and trail.
 */
#include "model/DiagBlock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vorn::model;

namespace {

// A well-framed reply whose record bytes are all zero; tests put their fields in by offset.
std::vector<std::uint8_t> reply()
{
    std::vector<std::uint8_t> r(34, 0x00);
    r.front() = 0x02;
    r.back() = 0x03;
    return r;
}

// Looks the text up by field, not by position, so these tests don't depend on page order. A
// missing field records a failure and returns an empty string, letting the test run on.
std::string textOf(const DiagRecord& record, DiagField field)
{
    for (const auto& f : diagFieldTexts(record))
        if (f.field == field)
            return f.text;
    ADD_FAILURE() << "no field " << static_cast<int>(field);
    return {};
}

}  // namespace

// One count is 1.6 minutes. Bytes 0x84 0x03 0x00 make 132 + 3 * 256 = 900 counts, which is 1440
// minutes or one day; 37 counts are 59.2 minutes and still show 00:59.
TEST(DiagBlock, OperatingTimeCountsAreShownAsMonthsDaysHoursAndMinutesWithTwoBlanks)
{
    struct Case {
        std::uint8_t b0, b1, b2;
        const char* text;
    };
    const Case cases[] = {
        {0x00, 0x00, 0x00, "00/00  00:00"},
        {0x01, 0x00, 0x00, "00/00  00:01"},   // 1.6 minutes truncate to 1
        {0x25, 0x00, 0x00, "00/00  00:59"},   // 37 counts
        {0x26, 0x00, 0x00, "00/00  01:00"},   // 38 counts
        {0x84, 0x03, 0x00, "00/01  00:00"},   // 900 counts: one day
        {0x78, 0x69, 0x00, "01/00  00:00"},   // 27 000 counts: one 30-day month
        {0xFF, 0xFF, 0xFF, "621/11  08:24"},  // the largest count prints every digit
    };
    for (const auto& c : cases) {
        auto r = reply();
        r[4] = c.b0, r[5] = c.b1, r[6] = c.b2;
        const auto record = decodeDiagBlock(r);
        // Stops the test when decoding fails, since dereferencing an empty optional below would be
        // undefined behaviour.
        ASSERT_TRUE(record);
        EXPECT_EQ(textOf(*record, DiagField::TotalTime), c.text) << c.text;
    }
}

TEST(DiagBlock, GasOperatingTimeIsReadFromItsOwnBytesLeastSignificantFirst)
{
    auto r = reply();
    // Only the gas bytes 7 to 9 are set while 4 to 6 stay zero, so swapping the two times would
    // fail both pairs of checks.
    r[7] = 0x84, r[8] = 0x03, r[9] = 0x00;
    const auto record = decodeDiagBlock(r);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->gasTimeCount, 900u);
    EXPECT_EQ(record->totalTimeCount, 0u);
    EXPECT_EQ(textOf(*record, DiagField::GasTime), "00/01  00:00");
    EXPECT_EQ(textOf(*record, DiagField::TotalTime), "00/00  00:00");
}

TEST(DiagBlock, OperatingTimeSplitsMinutesIntoThirtyDayMonths)
{
    EXPECT_EQ(operatingTime(26999), (OperatingTime{0, 29, 23, 58}));  // 43 198 minutes, truncated
    EXPECT_EQ(operatingTime(27000), (OperatingTime{1, 0, 0, 0}));
    // 16777215 counts are 26843544 minutes. Taking off 621 months of 43200 leaves 16344, which is
    // 11 days and 504 minutes, or 8 hours 24. Months are not carried over into years.
    EXPECT_EQ(operatingTime(16777215), (OperatingTime{621, 11, 8, 24}));
}

TEST(DiagBlock, MileageIsTwentyFourBitsLeastSignificantFirst)
{
    struct Case {
        std::uint8_t b10, b11, b12;
        std::int32_t value;
        const char* text;
    };
    // The rows bring in the higher bytes step by step: 0x2C + 1 * 256 = 300, then a third byte of
    // 1 adds 65536. The largest value still fits a signed 32-bit integer.
    const Case cases[] = {
        {0x2C, 0x01, 0x00, 300, "300"},
        {0x2C, 0x01, 0x01, 65836, "65836"},
        {0xFF, 0xFF, 0xFF, 16777215, "16777215"},
    };
    for (const auto& c : cases) {
        auto r = reply();
        r[10] = c.b10, r[11] = c.b11, r[12] = c.b12;
        const auto record = decodeDiagBlock(r);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->mileage, c.value);
        EXPECT_EQ(textOf(*record, DiagField::Mileage), c.text);
    }
}

TEST(DiagBlock, EveryControlGetsItsFieldInTheOrderThePageIsFilled)
{
    auto r = reply();
    r[1] = 7;                                 // version
    r[2] = 200;                               // model
    r[3] = 1;                                 // production year 2001
    r[13] = 5, r[14] = 3, r[15] = 7;          // last service 05/03/07
    r[16] = 255;                              // service number
    // Eight 16-bit counters, low byte first: 0x34 0x12 is 0x1234, or 4660. Each pair has its own
    // value, so exchanged counters would be noticed.
    const std::uint8_t counters[16] = {0x01, 0x00, 0x00, 0x01, 0xFF, 0xFF, 0x34, 0x12,
                                       0x02, 0x00, 0x00, 0x02, 0x10, 0x00, 0x00, 0x80};
    // The sixteen bytes fill offsets 17 to 32 and end right before the trail at 33; one more would
    // break the framing.
    std::copy(std::begin(counters), std::end(counters), r.begin() + 17);
    const auto record = decodeDiagBlock(r);
    ASSERT_TRUE(record);

    using F = DiagField;
    const std::pair<DiagField, const char*> expected[] = {
        {F::Version, "7"}, {F::Model, "200"}, {F::ProductionYear, "2001"},
        {F::TotalTime, "00/00  00:00"}, {F::GasTime, "00/00  00:00"}, {F::Mileage, "0"},
        {F::LastService, "05/03/07"}, {F::ServiceNumber, "255"},
        {F::IdleRich, "1"}, {F::IdleLean, "256"}, {F::SmallRich, "65535"}, {F::SmallLean, "4660"},
        {F::LargeRich, "2"}, {F::LargeLean, "512"}, {F::MaximumRich, "16"}, {F::MaximumLean, "32768"},
    };
    const auto fields = diagFieldTexts(*record);
    // The sizes must match before the loop, which indexes the expected array by the position in
    // fields.
    ASSERT_EQ(fields.size(), std::size(expected));
    for (std::size_t i = 0; i < fields.size(); ++i) {
        EXPECT_EQ(fields[i].field, expected[i].first) << "position " << i;
        EXPECT_EQ(fields[i].text, expected[i].second) << "position " << i;
    }
    // Values of 32768 and above must stay positive; read as signed 16-bit numbers these two would
    // be -1 and -32768.
    EXPECT_EQ(record->counter(ErrorCounter::SmallRich), 65535);
    EXPECT_EQ(record->counter(ErrorCounter::MaximumLean), 32768);
}

TEST(DiagBlock, YearByteZeroIsTheYear2000AndServiceDateKeepsLeadingZeros)
{
    auto r = reply();
    r[3] = 0;
    r[13] = 31, r[14] = 12, r[15] = 0;
    const auto record = decodeDiagBlock(r);
    ASSERT_TRUE(record);
    EXPECT_EQ(textOf(*record, DiagField::ProductionYear), "2000");
    EXPECT_EQ(textOf(*record, DiagField::LastService), "31/12/00");
    // Bytes the unit should never send still show as plain numbers.
    EXPECT_EQ(serviceDateText(255, 255, 255), "255/255/255");
    // Day and month are padded to two digits but not checked against a calendar, so zeros pass
    // through as they are.
    EXPECT_EQ(serviceDateText(0, 0, 0), "00/00/00");
}

TEST(DiagBlock, OnlyThirtyFourBytesFramedByStxAndEtxAreARecord)
{
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        bool accepted;
    };
    auto with = [](std::size_t n, std::uint8_t lead, std::uint8_t trail) {
        // The 0x11 filler stands in every record byte, so acceptance depends on length and framing
        // alone.
        std::vector<std::uint8_t> v(n, 0x11);
        if (n) {
            v.front() = lead;
            v.back() = trail;
        }
        return v;
    };
    const Case cases[] = {
        {"well framed", with(34, 0x02, 0x03), true},
        {"33 bytes", with(33, 0x02, 0x03), false},
        {"35 bytes", with(35, 0x02, 0x03), false},
        {"wrong trail", with(34, 0x02, 0x02), false},
        {"configuration block lead", with(34, 0x01, 0x03), false},
        {"nothing", {}, false},
    };
    for (const auto& c : cases) {
        // The check and the decoder must agree on every row: decodeDiagBlock returns a record
        // exactly when isAcceptableDiagBlock says yes.
        EXPECT_EQ(isAcceptableDiagBlock(c.bytes), c.accepted) << c.what;
        EXPECT_EQ(decodeDiagBlock(c.bytes).has_value(), c.accepted) << c.what;
    }
}
