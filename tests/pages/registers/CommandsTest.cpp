// The unit commands of the register page, judged by the bytes on the line and their times.

#include "ConfigFixture.h"

#include <QSignalSpy>

namespace vorn::pages::testing {
namespace {

using Commands = ConfigFixture;

// Position Max limits up high and Min limits low, so that any value of the rows below obeys the rule.
const Bytes kRoomyBlock = blockWith({{21, 250}, {23, 250}, {25, 250}, {27, 250}});

// Each row is put in its editor, sent by its own button and checked against the whole frame. The
// third byte is 0x2F plus the register number, so register 21 goes out as 0x44. The Dor and TPS
// rows carry the value itself; the Rych rows carry 256 minus it, so 40 becomes 0xD8 and 255
// becomes 0x01.
TEST_F(Commands, EachOfTheNineteenZapiszButtonsWritesItsRegisterFiftyMillisecondsLater)
{
    struct Row {
        const char* button;
        const char* editor;
        int value;
        Bytes frame;
    };
    const Row rows[] = {
        {"Button29", "TPSVol", 40, {0x02, 0xB4, 0x40, 40, 0x03}},
        {"Button30", "TPSMaly", 90, {0x02, 0xB4, 0x41, 90, 0x03}},
        {"Button31", "TPSVelky", 255, {0x02, 0xB4, 0x42, 0xFF, 0x03}},
        {"Button7", "VolDorMax", 70, {0x02, 0xB4, 0x44, 70, 0x03}},
        {"Button8", "VolDorMin", 20, {0x02, 0xB4, 0x45, 20, 0x03}},
        {"Button10", "VolRychMin", 40, {0x02, 0xB4, 0x37, 0xD8, 0x03}},
        {"Button9", "VolRychMax", 41, {0x02, 0xB4, 0x38, 0xD7, 0x03}},
        {"Button11", "MalyDorMax", 110, {0x02, 0xB4, 0x46, 110, 0x03}},
        {"Button14", "MalyDorMin", 40, {0x02, 0xB4, 0x47, 40, 0x03}},
        {"Button20", "MalyRychMin", 60, {0x02, 0xB4, 0x39, 0xC4, 0x03}},
        {"Button17", "MalyRychMax", 61, {0x02, 0xB4, 0x3A, 0xC3, 0x03}},
        {"Button12", "VelkyDorMax", 150, {0x02, 0xB4, 0x48, 150, 0x03}},
        {"Button15", "VelkyDorMin", 0, {0x02, 0xB4, 0x49, 0x00, 0x03}},
        {"Button21", "VelkyRychMin", 80, {0x02, 0xB4, 0x3B, 0xB0, 0x03}},
        {"Button18", "VelkyRychMax", 1, {0x02, 0xB4, 0x3C, 0xFF, 0x03}},
        {"Button13", "MaxDorMax", 200, {0x02, 0xB4, 0x4A, 200, 0x03}},
        {"Button16", "MaxDorMin", 100, {0x02, 0xB4, 0x4B, 100, 0x03}},
        {"Button22", "MaxRychMin", 100, {0x02, 0xB4, 0x3D, 0x9C, 0x03}},
        {"Button19", "MaxRychMax", 255, {0x02, 0xB4, 0x3E, 0x01, 0x03}},
    };
    openLink();
    show(kRoomyBlock);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.button);
        spin(r.editor)->setValue(r.value);
        // Taken after setValue, so the comparison sees only what the click does to the block.
        const Bytes before = asBytes(document.block());
        const auto t0 = clock.now();
        click(r.button);
        EXPECT_EQ(asBytes(document.block()), before) << "the button only sends";
        clock.advance(49);
        EXPECT_TRUE(takeFrames().empty()) << "nothing before 50 ms";
        clock.advance(1);
        ASSERT_EQ(port.written.size(), 1u);
        EXPECT_EQ(port.written[0].bytes, r.frame);
        EXPECT_EQ(port.written[0].at, t0 + 50);
        takeFrames();
        clock.advance(250);  // the poll that follows one interval later
        EXPECT_EQ(takeFrames(), std::vector<Bytes>{kPoll});
        // A click while the poll is still on the line would push the next row's frame past t0 +
        // 50, because the 50 ms count from the end of the traffic.
        clock.advance(10);  // the poll has left the line
    }
}

// The byte sent is 256 minus the speed shown, kept to eight bits: 1 gives 0xFF, 255 gives 0x01,
// and 0 gives 256, which wraps to 0x00. Showing a byte works the other way, so 0x28 appears as 216
// before a case types its own value.
TEST_F(Commands, ASpeedIsSentAsItsEditorShowsIt)
{
    struct Case {
        const char* what;
        std::uint8_t byteShown;  // in the block when it is shown
        int setTo;               // then typed, or -1 to send what is shown
        int shown;
        std::uint8_t sent;
    };
    const Case cases[] = {
        {"editor set to 0", 0x28, 0, 0, 0x00},
        {"editor set to 1", 0x28, 1, 1, 0xFF},
        {"editor set to 255", 0x28, 255, 255, 0x01},
        {"byte 255 shows 1", 0xFF, -1, 1, 0xFF},
        {"byte 1 shows 255", 0x01, -1, 255, 0x01},
        // The editor cannot show 256: a received 0 goes back as the 255 it shows.
        {"byte 0 shows 255", 0x00, -1, 255, 0x01},
    };
    openLink();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        show(blockWith({{14, c.byteShown}}));
        if (c.setTo >= 0)
            spin("MaxRychMin")->setValue(c.setTo);
        EXPECT_EQ(spin("MaxRychMin")->value(), c.shown);
        takeFrames();
        click("Button22");
        clock.advance(50);
        EXPECT_EQ(takeFrames(), std::vector<Bytes>{(Bytes{0x02, 0xB4, 0x3D, c.sent, 0x03})});
        clock.advance(260);  // the poll has gone and left the line
    }
}

// The read request goes out at the click with no 50 ms stage, and polling stops until the reply is
// in. The test follows one reply into the document, the editors and the markers, then uses a
// second one to show that the notice is timed from the first.
TEST_F(Commands, ReadingTheConfigurationShowsTheReplyAndTheNoticeForTwoSeconds)
{
    const Bytes reply{0x01, 0x40, 0x32, 0x01, 0xA4, 0x0A, 0x1E, 0x12, 0xD8, 0xD8, 0xC4, 0xC4, 0xB0, 0xB0,
                      0x9C, 0x9C, 0x5A, 0x28, 0x5A, 0x96, 0x7E, 0x46, 0x14, 0x6E, 0x28, 0x96, 0x46,
                      0xC8, 0x64, 0x14, 0x28, 0x0F, 0x2D, 0x03};
    openLink();
    // The reply carries 0x01 in register 3, so starting from the falling direction makes the
    // change to rising visible as the reply's doing.
    document.commitStatus(0x00, 0x00);  // the unit's TPS fell with load so far
    ASSERT_FALSE(document.tpsRising());
    click("Button2");
    EXPECT_EQ(takeFrames(), std::vector<Bytes>{(Bytes{0x02, 0xFF, 0x03})});
    clock.advance(300);
    EXPECT_TRUE(takeFrames().empty()) << "polling waits for the reply";

    port.deliver(reply);
    EXPECT_EQ(asBytes(document.block()), reply);
    EXPECT_TRUE(document.tpsRising());
    EXPECT_EQ(spin("VolDorMax")->value(), 70);
    EXPECT_EQ(spin("VolRychMin")->value(), 40);
    EXPECT_EQ(edit("HraNapLambda")->text(), QStringLiteral("30"));
    EXPECT_TRUE(radio("R01")->isChecked());
    EXPECT_EQ(labelText("STAVJ"), QStringLiteral("01000000"));
    // The load regime is marked from the new block: idle (TPS 0 is below boundary 1 of 40), its
    // position limits 70 and 20 over the position bar.
    EXPECT_EQ(regimeInRed(), QStringLiteral("GroupBox2"));
    // Integer division drops the fraction: 70 * 600 / 256 is 164, so this marker stands at 174,
    // and 20 * 600 / 256 is 46, which puts the other at 56.
    EXPECT_EQ(markerLeft("PolohaMax"), 20 - 10 + 70 * 600 / 256);
    EXPECT_EQ(markerLeft("PolohaMin"), 20 - 10 + 20 * 600 / 256);
    EXPECT_TRUE(noticeShown());

    const auto shownAt = clock.now();
    clock.advance(1000);
    // A second reply does not prolong the notice. The poll that has just gone out is answered
    // first, so that the second reply is taken as what it is.
    ASSERT_TRUE(engine.pollReplyOutstanding());
    port.deliver({0x02, 0x10, 0x20, 0x30, 0x00, 0x03});
    ASSERT_FALSE(engine.pollReplyOutstanding());
    takeFrames();
    click("Button2");
    ASSERT_EQ(takeFrames(), std::vector<Bytes>{(Bytes{0x02, 0xFF, 0x03})});
    Bytes second = reply;
    second[21] = 0x50;
    port.deliver(second);
    ASSERT_EQ(asBytes(document.block()), second) << "the second reply is accepted";
    EXPECT_EQ(spin("VolDorMax")->value(), 80);
    // The clock has stood still since the 1000 ms step, so this moves it on by 999 ms. A notice
    // restarted by the second reply would still be up at the last check, only 1000 ms into its new
    // run.
    clock.advance(shownAt + 1999 - clock.now());
    EXPECT_TRUE(noticeShown());
    clock.advance(1);
    EXPECT_TRUE(noticeHidden());
}

// 0xFF rises like 0x01 and 0xFE falls like 0x00, so the other seven bits have no say in the
// direction, yet the whole byte is committed.
TEST_F(Commands, TheReplyDecidesTheTpsDirectionByBitZeroOfTpsst)
{
    const std::pair<std::uint8_t, bool> cases[] = {{0x01, true}, {0x00, false}, {0xFF, true}, {0xFE, false}};
    openLink();
    for (const auto& [tpsst, rising] : cases) {
        SCOPED_TRACE(tpsst);
        // Each case starts from the opposite direction, so a reply that was ignored could not
        // pass.
        document.commitStatus(0x00, rising ? 0x00 : 0x01);
        ASSERT_NE(document.tpsRising(), rising);
        click("Button2");
        port.deliver(blockWith({{3, tpsst}}));
        EXPECT_EQ(document.tpsRising(), rising);
        EXPECT_EQ(document.committedTpsst(), tpsst);
    }
}

// Each bad reply carries 99 in register 21 where the block holds 5, so taking it would show in the
// block and the editor alike. Two have the full 34 bytes with one wrong framing byte; the third is
// a byte short.
TEST_F(Commands, ARefusedReplyChangesNothingAndShowsNoNotice)
{
    struct Case {
        const char* what;
        Bytes reply;
    };
    Bytes wrongLead = blockWith({{21, 99}});
    wrongLead.front() = 0x02;
    Bytes wrongTrail = blockWith({{21, 99}});
    wrongTrail.back() = 0x00;
    Bytes shortReply = blockWith({{21, 99}});
    shortReply.pop_back();
    const Case cases[] = {{"lead 0x02", wrongLead}, {"trail 0x00", wrongTrail}, {"33 bytes", shortReply}};
    openLink();
    show(blockWith({{21, 5}, {2, 7}}));
    const Bytes before = asBytes(document.block());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QSignalSpy changes(&document, &model::ConfigDocument::changed);
        click("Button2");
        port.deliver(c.reply);
        // A 33-byte reply never reaches the full length, so it is over only once the line has
        // stayed quiet, and time has to pass before the refusal can be checked.
        clock.advance(200);  // a short reply ends with the silence
        EXPECT_EQ(asBytes(document.block()), before);
        EXPECT_EQ(spin("VolDorMax")->value(), 5);
        EXPECT_TRUE(noticeHidden());
        EXPECT_EQ(changes.count(), 0) << "no page is told of a change";
        EXPECT_TRUE(engine.isPolling()) << "polling resumes";
    }
}

// Sending has two stages: the three-byte command at once, then the full block. Registers 5 and 22
// are edited after the read, so the block on the line has to combine received and edited bytes.
TEST_F(Commands, SendingWritesTheCommandNowAndTheBlockAsItStandsFiftyMillisecondsLater)
{
    // Registers 4, 16 and 20 are shown nowhere and go back exactly as they came.
    const Bytes received = blockWith({{1, 0x40}, {2, 50}, {4, 0xA4}, {16, 0x5A}, {20, 0x7E}, {21, 70}, {22, 20}});
    openLink();
    click("Button2");
    port.deliver(received);
    takeFrames();
    // Otherwise its three bytes would add to those of 0xEE, and the block would go out at about t0
    // + 57 instead of t0 + 54.
    clock.advance(10);  // the read request has left the line
    spin("VolDorMin")->setValue(30);
    edit("CasIgnLambdy")->setText(QStringLiteral("12"));
    const auto t0 = clock.now();
    click("Button1");
    EXPECT_EQ(takeFrames(), std::vector<Bytes>{(Bytes{0x02, 0xEE, 0x03})});
    // 0xEE takes 3.125 ms to leave the line; the unit gets 50 ms of silence after it.
    clock.advance(53);
    EXPECT_TRUE(takeFrames().empty());
    clock.advance(1);
    ASSERT_EQ(port.written.size(), 1u);
    EXPECT_EQ(port.written[0].at, t0 + 54);
    EXPECT_EQ(port.written[0].bytes, blockWith({{1, 0x40}, {2, 50}, {4, 0xA4}, {5, 12}, {16, 0x5A}, {20, 0x7E},
                                                {21, 70}, {22, 30}}));
}

// With no reply taken yet the registers are zero, so the edited register 18 is the one that stands
// out. The send does not wait for a first read.
TEST_F(Commands, SendingBeforeAnythingWasReadSendsZerosAndTheEditedRegisters)
{
    openLink();
    spin("TPSMaly")->setValue(90);
    click("Button1");
    clock.advance(54);
    EXPECT_EQ(takeFrames(), (std::vector<Bytes>{{0x02, 0xEE, 0x03}, blockWith({{18, 90}})}));
}

// The byte sent is register 1 with 0x40 set and 0x80 cleared: 0x3F becomes 0x7F, 0xC5 becomes
// 0x45, and 0x40 stays as it is. Button4 and Button35 do the same work. Neither frame waits 50 ms,
// and the register goes first so that the copy the unit stores has the new bits.
TEST_F(Commands, RamToEepromSetsBitSixClearsBitSevenAndSendsRegisterOneAndTheCommandBackToBack)
{
    struct Case {
        const char* button;
        std::uint8_t stavj;
        std::uint8_t sent;
        const char* label;
    };
    const Case cases[] = {
        {"Button4", 0x80, 0x40, "01000000"},
        {"Button35", 0x3F, 0x7F, "01111111"},
        {"Button4", 0xC5, 0x45, "01000101"},
        {"Button35", 0x40, 0x40, "01000000"},
    };
    openLink();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " " + std::to_string(c.stavj));
        show(blockWith({{1, c.stavj}, {9, 0x33}}));
        takeFrames();
        const auto t0 = clock.now();
        click(c.button);
        ASSERT_EQ(port.written.size(), 2u);
        EXPECT_EQ(port.written[0].bytes, (Bytes{0x02, 0xB4, 0x30, c.sent, 0x03}));
        EXPECT_EQ(port.written[1].bytes, (Bytes{0x02, 0x04, 0x03}));
        EXPECT_EQ(port.written[0].at, t0);
        EXPECT_EQ(port.written[1].at, t0);
        EXPECT_EQ(document.reg(1), c.sent);
        EXPECT_EQ(document.reg(9), 0x33);
        EXPECT_EQ(labelText("STAVJ"), QString::fromLatin1(c.label));
        takeFrames();
        clock.advance(249);
        EXPECT_TRUE(takeFrames().empty());
        clock.advance(1);
        EXPECT_EQ(takeFrames(), std::vector<Bytes>{kPoll}) << "the poll follows one full interval later";
    }
}

TEST_F(Commands, FactoryResetAsksFirstAndReadsNothingBack)
{
    struct Case {
        bool yes;
        std::vector<Bytes> frames;
    };
    const Case cases[] = {{false, {}}, {true, {{0x02, 0x50, 0x03}}}};
    openLink();
    const Bytes shown = blockWith({{21, 70}, {22, 20}, {17, 40}});
    show(shown);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.yes ? "Yes" : "No");
        dialogs.clear();
        dialogs.answerQuestion(c.yes);
        takeFrames();
        click("Button5");
        EXPECT_EQ(takeFrames(), c.frames);
        ASSERT_EQ(dialogs.count(vorn::testing::ScriptedDialogs::Kind::Question), 1);
        const auto* q = dialogs.last(vorn::testing::ScriptedDialogs::Kind::Question);
        EXPECT_EQ(q->caption, QStringLiteral("Pozor !!!"));
        EXPECT_EQ(q->text, QStringLiteral("Opravdu provést tovární RESET ?"));
        clock.advance(1000);
        for (const Bytes& f : takeFrames())
            EXPECT_EQ(f, kPoll) << "only polls follow";
        EXPECT_EQ(asBytes(document.block()), shown);
        EXPECT_EQ(spin("VolDorMax")->value(), 70);
    }
}

TEST_F(Commands, EepromToRamSendsItsCommandAndReadsNothingBack)
{
    openLink();
    // Puts the click 100 ms into a poll interval. Without a restart the next poll would come 150
    // ms after it, inside the 249 ms that must stay silent.
    clock.advance(100);
    click("Button6");
    EXPECT_EQ(takeFrames(), std::vector<Bytes>{(Bytes{0x02, 0x60, 0x03})});
    clock.advance(249);
    EXPECT_TRUE(takeFrames().empty()) << "the poll interval starts afresh";
    clock.advance(1);
    EXPECT_EQ(takeFrames(), std::vector<Bytes>{kPoll});
}

// One slot for the second stage would let a later click silently replace a waiting write. The
// link queues operations behind the waiting second stage instead; these tests hold the register
// page to that.
TEST_F(Commands, TwoQuickZapiszClicksBothReachTheUnitInOrder)
{
    openLink();
    show(blockWith({{21, 70}, {22, 20}}));
    takeFrames();
    const auto t0 = clock.now();
    click("Button7");
    clock.advance(20);
    click("Button8");
    clock.advance(130);
    ASSERT_GE(port.written.size(), 2u);
    EXPECT_EQ(port.written[0].bytes, (Bytes{0x02, 0xB4, 0x44, 70, 0x03}));
    EXPECT_EQ(port.written[0].at, t0 + 50);
    EXPECT_EQ(port.written[1].bytes, (Bytes{0x02, 0xB4, 0x45, 20, 0x03}));
    // The first frame's five bytes take about 5.2 ms, so the line is quiet from about 55.2 ms and
    // the second frame is due at 105.2, which the millisecond clock rounds up to 106.
    EXPECT_EQ(port.written[1].at, t0 + 106) << "50 ms after the first frame has left the line";
}

// The 0xEE command follows the waiting write in the same step, without a gap of its own. The block
// then waits for both: eight bytes take about 8.3 ms from t0 + 50, and 50 ms more make 108.3,
// rounded up to 109.
TEST_F(Commands, SendingWhileAWriteWaitsSendsTheWriteThenTheBlock)
{
    openLink();
    show(blockWith({{21, 70}, {22, 20}}));
    takeFrames();
    const auto t0 = clock.now();
    click("Button7");
    clock.advance(10);
    click("Button1");
    EXPECT_TRUE(takeFrames().empty()) << "the send waits behind the write";
    clock.advance(100);
    ASSERT_EQ(port.written.size(), 3u);
    EXPECT_EQ(port.written[0].bytes, (Bytes{0x02, 0xB4, 0x44, 70, 0x03}));
    EXPECT_EQ(port.written[0].at, t0 + 50);
    EXPECT_EQ(port.written[1].bytes, (Bytes{0x02, 0xEE, 0x03}));
    EXPECT_EQ(port.written[1].at, t0 + 50);
    EXPECT_EQ(port.written[2].bytes, blockWith({{21, 70}, {22, 20}}));
    EXPECT_EQ(port.written[2].at, t0 + 109) << "eight bytes on the line before the 50 ms";
}

// The store command copies the unit's RAM, so it has to come after the waiting register write, or
// the EEPROM would miss that value. The click's change to the document does not wait: 0x80 becomes
// 0x40 there at once.
TEST_F(Commands, RamToEepromWhileAWriteWaitsStoresAfterTheWriteHasGone)
{
    openLink();
    show(blockWith({{1, 0x80}, {22, 20}, {21, 70}}));
    takeFrames();
    const auto t0 = clock.now();
    click("Button8");
    clock.advance(10);
    click("Button4");
    EXPECT_TRUE(takeFrames().empty());
    EXPECT_EQ(labelText("STAVJ"), QStringLiteral("01000000")) << "the block and label change at the click";
    // With the 10 ms above this reaches exactly t0 + 50, where the delayed write and both frames
    // queued behind it go out in one step.
    clock.advance(40);
    ASSERT_EQ(port.written.size(), 3u);
    EXPECT_EQ(port.written[0].bytes, (Bytes{0x02, 0xB4, 0x45, 20, 0x03}));
    EXPECT_EQ(port.written[1].bytes, (Bytes{0x02, 0xB4, 0x30, 0x40, 0x03}));
    EXPECT_EQ(port.written[2].bytes, (Bytes{0x02, 0x04, 0x03}));
    for (const auto& f : port.written)
        EXPECT_EQ(f.at, t0 + 50);
}

}  // namespace
}  // namespace vorn::pages::testing
