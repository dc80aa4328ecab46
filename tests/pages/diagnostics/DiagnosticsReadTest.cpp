// Reading the unit's on-board record into the page: the request, the texts of every field, the
// mileage that is not the technician's edit, refused replies and the notice.

#include "DiagPageFixture.h"

#include <QSignalSpy>

namespace vorn::testing {
namespace {

using DiagnosticsRead = DiagPageOnFakePort;

// The request goes out at once only because answerPoll() first settles the poll sent at 250 ms; a
// request waits behind an unanswered poll. The silent 1000 ms would otherwise hold four polls of
// 250 ms each.
TEST_F(DiagnosticsRead, ReadAsksForTheRecordAndPollingWaitsForTheReply)
{
    clock.advance(300);
    takeFrames();
    answerPoll();
    click("Button28");
    EXPECT_EQ(takeFrames(), (std::vector<Bytes>{{0x02, 0x80, 0x03}}));
    clock.advance(1000);
    EXPECT_TRUE(takeFrames().empty()) << "no poll while the record is awaited";

    port.deliver(diagReply());
    // 249 ms and then 1 ms pin the next poll to exactly 250 ms after the reply, so an interval
    // counted from the request would fail here.
    clock.advance(249);
    EXPECT_TRUE(takeFrames().empty());
    clock.advance(1);
    EXPECT_EQ(takeFrames(), std::vector<Bytes>{kPoll}) << "polling resumes one interval after the reply";
}

TEST_F(DiagnosticsRead, ARecordFillsEveryFieldInThePageOrder)
{
    std::vector<std::string> filled;
    // textChanged fires only when the text really changes, so the record below has to give each
    // field a text it does not show yet. The field name is captured by value, because f moves on
    // with the loop.
    for (const char* f : kPageFields)
        QObject::connect(window->edit(f), &QLineEdit::textChanged, window.get(),
                         [&filled, f] { filled.emplace_back(f); });

    // Numbers of more than one byte come least significant byte first: 0x40, 0xE2, 0x01 is
    // 0x01E240 = 123456, and 0x10, 0x27 is 0x2710 = 10000. The values differ from field to field,
    // so two swapped fields would show.
    read(diagReply({{1, 23}, {2, 7}, {3, 19},               // version, model, 2019
                    {4, 0x26}, {5, 0x00}, {6, 0x00},        // 38 counts in all
                    {7, 0x84}, {8, 0x03}, {9, 0x00},        // 900 counts on gas
                    {10, 0x40}, {11, 0xE2}, {12, 0x01},     // 123 456
                    {13, 5}, {14, 3}, {15, 7}, {16, 4},     // serviced 05/03/07, number 4
                    {17, 0x01}, {18, 0x00}, {19, 0x02}, {20, 0x01},   // idle 1, 258
                    {21, 0x03}, {22, 0x00}, {23, 0x00}, {24, 0x01},   // small 3, 256
                    {25, 0x10}, {26, 0x27}, {27, 0xFF}, {28, 0xFF},   // large 10000, 65535
                    {29, 0x34}, {30, 0x12}, {31, 0x07}, {32, 0x00}}));  // maximum 4660, 7

    const std::vector<std::string> expected{"23", "7", "2019", "00/00  01:00", "00/01  00:00", "123456",
                                            "05/03/07", "4", "1", "258", "3", "256", "10000", "65535",
                                            "4660", "7"};
    EXPECT_EQ(pageTexts(), expected);
    // Comparing the whole list checks the order and also that no field is written twice with
    // different texts on the way.
    EXPECT_EQ(filled, std::vector<std::string>(kPageFields.begin(), kPageFields.end()));
    EXPECT_TRUE(noticeVisible());
}

// One count is 96 seconds, since 900 counts make a day of 1440 minutes. Hours and minutes are cut,
// not rounded: 38 counts are 60.8 minutes and show as 01:00. The largest count, 16777215, is
// 26843544 minutes, or 18641 days and 504 minutes; at 30 days a month that gives 621 months, 11
// days and 08:24.
TEST_F(DiagnosticsRead, OperatingTimesShowMonthsDaysHoursAndMinutesWithTwoBlanks)
{
    struct Row {
        std::uint8_t b0, b1, b2;
        const char* text;
    };
    const Row rows[] = {
        {0x26, 0x00, 0x00, "00/00  01:00"},   // 38 counts: one hour
        {0x84, 0x03, 0x00, "00/01  00:00"},   // 900 counts: one day
        {0x78, 0x69, 0x00, "01/00  00:00"},   // 27 000 counts: one month of 30 days
        {0x01, 0x00, 0x00, "00/00  00:01"},   // 1 count: 1.6 minutes, truncated
        {0xFF, 0xFF, 0xFF, "621/11  08:24"},  // the largest count prints all its digits
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        // The same three bytes go to offsets 4 to 6 and 7 to 9, so both operating times must
        // follow the same conversion.
        read(diagReply({{4, row.b0}, {5, row.b1}, {6, row.b2}, {7, row.b0}, {8, row.b1}, {9, row.b2}}));
        EXPECT_EQ(text("PCelkem"), row.text);
        EXPECT_EQ(text("PLPG"), row.text);
    }
}

TEST_F(DiagnosticsRead, AReadMileageIsShownAndKeptButIsNotTheTechniciansEdit)
{
    struct Row {
        std::uint8_t b10, b11, b12;
        const char* text;
        std::int32_t mileage;
    };
    // The rows differ only in the third byte, which adds 65536: 0x00012C is 300 and 0x01012C is
    // 65836. A mileage read from two bytes would pass the first row and fail the second.
    const Row rows[] = {{0x2C, 0x01, 0x00, "300", 300}, {0x2C, 0x01, 0x01, "65836", 65836}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        stacho()->setText("5");  // typed before the read
        // Setting the text from code counts as an edit too, so the page must tell its own filling
        // of the field from a change made by others.
        ASSERT_TRUE(page->mileageEdited());
        read(diagReply({{10, row.b10}, {11, row.b11}, {12, row.b12}}));
        EXPECT_EQ(text("STacho"), row.text);
        EXPECT_EQ(page->mileage(), row.mileage);
        EXPECT_FALSE(page->mileageEdited());
    }
    EXPECT_EQ(dialogs.beeps(), 0);
}

TEST_F(DiagnosticsRead, SingleFieldsShowTheirEdgeValues)
{
    struct Row {
        const char* what;
        Bytes reply;
        const char* field;
        const char* text;
    };
    // The year is 2000 plus the whole byte, so 255 gives 2255. The date pads day, month and year
    // to two digits but does not shorten a longer year, hence 31/12/100.
    const Row rows[] = {
        {"year byte 0", diagReply({{3, 0}}), "RVyroby", "2000"},
        {"year byte 1", diagReply({{3, 1}}), "RVyroby", "2001"},
        {"year byte 255", diagReply({{3, 255}}), "RVyroby", "2255"},
        {"first counter full", diagReply({{17, 0xFF}, {18, 0xFF}}), "CVB", "65535"},
        {"last counter full", diagReply({{31, 0xFF}, {32, 0xFF}}), "CMAC", "65535"},
        {"service number 255", diagReply({{16, 0xFF}}), "CServisu", "255"},
        {"service date", diagReply({{13, 5}, {14, 3}, {15, 7}}), "Servis", "05/03/07"},
        {"service date in 2100", diagReply({{13, 31}, {14, 12}, {15, 100}}), "Servis", "31/12/100"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        read(row.reply);
        EXPECT_EQ(text(row.field), row.text);
    }
}

TEST_F(DiagnosticsRead, RefusedRepliesLeaveEveryFieldAsItWasAndShowNoNotice)
{
    // Records whose every field would change the page, were they accepted.
    const auto spoilt = [](std::size_t size, std::uint8_t lead, std::uint8_t trail) {
        // The filler 0x11 is non-zero and differs from the first record, and each row breaks one
        // rule only: the length, the trail or the lead. The 33-byte row keeps a correct lead and
        // trail.
        Bytes reply(size, 0x11);
        reply.front() = lead;
        reply.back() = trail;
        return reply;
    };
    struct Row {
        const char* what;
        Bytes reply;
    };
    const Row rows[] = {{"33 bytes", spoilt(33, 0x02, 0x03)},
                        {"trail 0x00", spoilt(34, 0x02, 0x00)},
                        {"lead 0x01", spoilt(34, 0x01, 0x03)}};

    read(diagReply({{1, 9}, {10, 0x2C}, {11, 0x01}, {17, 0x05}, {32, 0x01}}));
    // The notice of the accepted record has to run out first, or a visible notice below could not
    // be put down to the refused reply.
    clock.advance(2000);
    ASSERT_FALSE(noticeVisible());
    const std::vector<std::string> before = pageTexts();

    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        read(row.reply);
        clock.advance(200);  // a short reply ends after 200 ms of silence
        EXPECT_EQ(pageTexts(), before);
        EXPECT_EQ(page->mileage(), 300);
        EXPECT_FALSE(noticeVisible());
        EXPECT_FALSE(page->noticeTimerRunning());
        EXPECT_TRUE(engine->isPolling());
    }
    EXPECT_EQ(dialogs.calls().size(), 0u) << "a refused reply is dropped without a word";
}

// The two seconds count from the first record. The second arrives at 1000 ms and the notice still
// goes at 2000 ms; a restarted timer would keep it until 3000 ms.
TEST_F(DiagnosticsRead, TheNoticeStaysTwoSecondsAndASecondRecordDoesNotLengthenIt)
{
    EXPECT_FALSE(noticeVisible());
    read(diagReply());
    EXPECT_TRUE(noticeVisible());
    clock.advance(1000);
    read(diagReply({{1, 2}}));
    // This shows that the second record was accepted, so the unchanged end of the notice is not
    // due to a dropped reply.
    EXPECT_EQ(text("VJednotky"), "2");
    clock.advance(999);
    EXPECT_TRUE(noticeVisible());
    clock.advance(1);
    EXPECT_FALSE(noticeVisible());
    EXPECT_FALSE(page->noticeTimerRunning());
}

}  // namespace
}  // namespace vorn::testing
