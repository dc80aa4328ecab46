// Clearing the error counters, the mileage edit and the service record: what goes on the wire and
// when, the question when the mileage was not typed, and what the edit makes of its text.

#include "DiagPageFixture.h"

#include <QApplication>
#include <QTest>

namespace vorn::testing {
namespace {

using ServiceRecord = DiagPageOnFakePort;
using Kind = ScriptedDialogs::Kind;

// "zapis servisu" clicked at t0; lets the seven frames and the first poll after them go out. Each
// five-byte frame takes 5.2 ms on the line, and the next one follows 50 ms after it has left.
constexpr std::int64_t kSeventhFrameMs = 50 + 6 * 56;
// Frames start 56 ms apart, 5.2 ms on the line plus 50 ms of silence brought up to a whole
// millisecond. The seventh therefore starts at 50 + 336 = 386 ms, and the first poll follows at
// 636 ms.
constexpr std::int64_t kRecordAndPollMs = kSeventhFrameMs + 250;

TEST_F(ServiceRecord, ClearingErrorsSendsThreeBytesRestartsThePollAndKeepsTheCountersShown)
{
    // The counters must be non-zero, or a page that cleared them would look the same. Bytes 17, 19
    // and 32 make CVB 2, CVC 5 and CMAC 256.
    read(diagReply({{17, 2}, {19, 5}, {32, 1}}));
    const std::vector<std::string> before = pageTexts();
    // The click comes 100 ms into a poll interval. A timer that was not restarted would poll 150
    // ms after the command, inside the silent 249 ms checked below.
    clock.advance(100);
    takeFrames();

    click("Button33");
    EXPECT_EQ(takeFrames(), (std::vector<Bytes>{{0x02, 0x90, 0x03}}));
    clock.advance(249);
    EXPECT_TRUE(takeFrames().empty()) << "the poll interval starts anew with the command";
    clock.advance(1);
    EXPECT_EQ(takeFrames(), std::vector<Bytes>{kPoll});
    EXPECT_EQ(pageTexts(), before);
    EXPECT_EQ(dialogs.calls().size(), 0u) << "no question";
}

TEST_F(ServiceRecord, ATypedMileageGoesOutWithTodaysDateAsSevenFramesWithFiftyMillisecondsOfSilenceBetween)
{
    stacho()->setFocus();
    // The selection makes the first key replace the old text; otherwise the digits would be added
    // to it.
    stacho()->selectAll();
    QTest::keyClicks(stacho(), "65836");
    ASSERT_EQ(page->mileage(), 65836);
    clock.advance(100);  // half way between two polls
    takeFrames();

    const std::int64_t t0 = clock.now();
    click("Button34");
    EXPECT_EQ(dialogs.count(Kind::Question), 0) << "a typed mileage needs no confirmation";
    // Even the first service frame waits 50 ms after the click, so nothing may be written at 49
    // ms.
    clock.advance(49);
    EXPECT_TRUE(takeFrames().empty());
    // This stops at t0 + 635, one millisecond before the poll due at 386 + 250 = 636, so the list
    // taken below must hold the seven service frames alone.
    clock.advance(kRecordAndPollMs - 49 - 1);

    // 14 December 2026, the mark 91, then 65 836 = 0x01012C least significant byte first.
    const std::vector<std::pair<std::int64_t, Bytes>> expected{
        {t0 + 50, {0x02, 0x14, 0x5C, 0x0E, 0x03}},  {t0 + 106, {0x02, 0x14, 0x5D, 0x0C, 0x03}},
        {t0 + 162, {0x02, 0x14, 0x5E, 0x1A, 0x03}}, {t0 + 218, {0x02, 0x14, 0x5F, 0x5B, 0x03}},
        {t0 + 274, {0x02, 0x14, 0x59, 0x2C, 0x03}}, {t0 + 330, {0x02, 0x14, 0x5A, 0x01, 0x03}},
        {t0 + 386, {0x02, 0x14, 0x5B, 0x01, 0x03}},
    };
    // The third byte of a frame says where the fourth, the value, goes. The date and the mark go
    // to 0x5C to 0x5F before the mileage goes to 0x59 to 0x5B; 0x5B is thus the value 91 in the
    // fourth frame and a destination in the seventh.
    std::vector<std::pair<std::int64_t, Bytes>> sent;
    for (WrittenFrame& f : takeWritten())
        sent.emplace_back(f.at, std::move(f.bytes));
    EXPECT_EQ(sent, expected) << "no poll among the service frames";

    clock.advance(1);
    EXPECT_EQ(takeFrames(), std::vector<Bytes>{kPoll}) << "polling resumes one interval after the seventh";
    EXPECT_TRUE(page->mileageEdited()) << "a later record goes without the question";
}

TEST_F(ServiceRecord, TheDateIsTheClocksDayAndTheYearIsSentAsItsLastTwoDigits)
{
    struct Row {
        model::CivilDate date;
        Bytes day, month, year;
    };
    // The year is sent as its distance from 2000 in one byte: 2000 goes as 0x00 and 2255 as 0xFF,
    // not as 55.
    const Row rows[] = {
        {{2000, 1, 1}, {0x02, 0x14, 0x5C, 0x01, 0x03}, {0x02, 0x14, 0x5D, 0x01, 0x03}, {0x02, 0x14, 0x5E, 0x00, 0x03}},
        {{2255, 2, 28}, {0x02, 0x14, 0x5C, 0x1C, 0x03}, {0x02, 0x14, 0x5D, 0x02, 0x03}, {0x02, 0x14, 0x5E, 0xFF, 0x03}},
    };
    // A typed, non-zero mileage keeps the question away in both passes, for which no answer is
    // scripted.
    stacho()->setText("1");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.date.year);
        clock.setToday(row.date);
        takeFrames();
        click("Button34");
        // The third frame starts at 50 + 2 * 56 = 162 ms, so exactly the day, month and year are
        // out by now.
        clock.advance(162);
        EXPECT_EQ(takeFrames(), (std::vector<Bytes>{row.day, row.month, row.year}));
        // The other four frames must leave before the next pass, whose takeFrames() then drops
        // them.
        clock.advance(kRecordAndPollMs);
    }
}

TEST_F(ServiceRecord, AfterAReadAnsweringNoSendsNothingAndPutsTheCursorIntoTheMileage)
{
    read(diagReply({{10, 0x2C}, {11, 0x01}}));
    // The focus is put elsewhere first, so finding it in the mileage afterwards can only come from
    // the answer No.
    window->button("Button28")->setFocus();
    takeFrames();

    dialogs.answerQuestion(false);
    click("Button34");
    ASSERT_EQ(dialogs.count(Kind::Question), 1);
    EXPECT_EQ(dialogs.last(Kind::Question)->caption, QStringLiteral("Attention !!!"));
    EXPECT_EQ(dialogs.last(Kind::Question)->text, QStringLiteral("Czy zmienić przebieg ?"));
    EXPECT_EQ(QApplication::focusWidget(), stacho());

    clock.advance(1000);
    const std::vector<Bytes> frames = takeFrames();
    // The expected list is as long as the received one, so this checks the kind of each frame and
    // leaves the count to the next line.
    EXPECT_EQ(frames, std::vector<Bytes>(frames.size(), kPoll)) << "nothing but polls";
    EXPECT_EQ(frames.size(), 4u) << "polling goes on";
}

TEST_F(ServiceRecord, AfterAReadAnsweringYesSendsTheMileageAsRead)
{
    read(diagReply({{10, 0x2C}, {11, 0x01}, {12, 0x01}}));  // 65 836
    dialogs.answerQuestion(true);
    takeFrames();
    click("Button34");
    EXPECT_EQ(dialogs.count(Kind::Question), 1);
    // The margin of 10 ms stays far below the 250 ms to the next poll, so exactly seven frames are
    // expected.
    clock.advance(kSeventhFrameMs + 10);  // the read request may still be on the line
    const std::vector<Bytes> frames = takeFrames();
    ASSERT_EQ(frames.size(), 7u);
    EXPECT_EQ(frames[4], (Bytes{0x02, 0x14, 0x59, 0x2C, 0x03}));
    EXPECT_EQ(frames[5], (Bytes{0x02, 0x14, 0x5A, 0x01, 0x03}));
    EXPECT_EQ(frames[6], (Bytes{0x02, 0x14, 0x5B, 0x01, 0x03}));
    EXPECT_FALSE(page->mileageEdited()) << "answering Yes is not typing";
}

TEST_F(ServiceRecord, WhatTheMileageEditMakesOfItsText)
{
    struct Row {
        const char* typed;
        const char* shown;
        std::int32_t mileage;
        bool edited;  // typed since the read: "zapis servisu" goes without the question
        int beeps;
    };
    // Zero never counts as an edit, so each text that ends as 0 still brings the question. A
    // negative number is raised to 0 silently, while text that is no 32-bit number beeps; 12a is
    // refused whole and not cut to 12. An accepted text stays as typed, with its plus sign.
    const Row rows[] = {
        {"5", "5", 5, true, 0},
        {"0", "0", 0, false, 0},
        {"-5", "0", 0, false, 0},
        {"+7", "+7", 7, true, 0},
        {"x", "0", 0, false, 1},
        {"12a", "0", 0, false, 1},
        {"", "0", 0, false, 1},
        {"99999999999", "0", 0, false, 1},  // beyond 32 bits
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string("typed \"") + row.typed + "\"");
        // Each row starts from 300 with no edit pending. The empty text needs this as well:
        // setting it on an empty field would be no change and raise no signal.
        read(diagReply({{10, 0x2C}, {11, 0x01}}));  // 300, not the technician's
        dialogs.clear();

        stacho()->setText(QString::fromLatin1(row.typed));
        EXPECT_EQ(text("STacho"), row.shown);
        EXPECT_EQ(page->mileage(), row.mileage);
        EXPECT_EQ(page->mileageEdited(), row.edited);
        EXPECT_EQ(dialogs.beeps(), row.beeps);

        // An answer is scripted only where the question must come, and allAnswersUsed() below
        // confirms that it was taken.
        if (!row.edited)
            dialogs.answerQuestion(false);
        click("Button34");
        EXPECT_EQ(dialogs.count(Kind::Question), row.edited ? 0 : 1);
        ASSERT_TRUE(dialogs.allAnswersUsed());
        clock.advance(kRecordAndPollMs);
    }
}

TEST_F(ServiceRecord, AMileageBeyondThreeBytesIsHeldAtTheLargestTheUnitCanStore)
{
    // 16777216 is 2^24, one more than three bytes hold; its low three bytes are all zero, so sent
    // unlimited it would go out as mileage 0. It is lowered to 0xFFFFFF without a beep and still
    // counts as an edit.
    stacho()->setText("16777216");
    EXPECT_EQ(text("STacho"), "16777215");
    EXPECT_EQ(page->mileage(), 16777215);
    EXPECT_TRUE(page->mileageEdited());
    EXPECT_EQ(dialogs.beeps(), 0);

    takeFrames();
    click("Button34");
    clock.advance(kSeventhFrameMs);
    const std::vector<Bytes> frames = takeFrames();
    ASSERT_EQ(frames.size(), 7u);
    EXPECT_EQ(frames[4], (Bytes{0x02, 0x14, 0x59, 0xFF, 0x03}));
    EXPECT_EQ(frames[5], (Bytes{0x02, 0x14, 0x5A, 0xFF, 0x03}));
    EXPECT_EQ(frames[6], (Bytes{0x02, 0x14, 0x5B, 0xFF, 0x03}));
}

}  // namespace
}  // namespace vorn::testing
