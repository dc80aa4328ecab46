// The emulation read-out on the manual clock and a recording port: the start commands, the two
// buttons' captions, the state shown from each poll reply, and how a final state ends it.

#include "PagesFixture.h"

#include <QLabel>
#include <QPushButton>

using namespace vorn;
using namespace vorn::pages::testing;

namespace {

const QString kStop = QStringLiteral("Přeruš emulace");
const QString kIdleStart = QStringLiteral("Spusť emulace volnoběh");
// This caption and the next differ in one letter, y and ý. Button32 shows this one after a final
// state or when it stopped the read-out itself, and the other when Button27 stopped it.
const QString kRaisedStart = QStringLiteral("Spusť emulace zvýšené");
const QString kRaisedStartAfterIdleStop = QStringLiteral("Spusť emulace zvyšené");

class EmulationTest : public PagesTest {
protected:
    void SetUp() override
    {
        std::array<QString, pages::EmulationController::kNameCount> names{};
        // Only codes 0 to 99 get a name. The entries from 100 up keep the empty string, which the
        // cases 0x7F and 0xE4 further down rely on.
        for (std::size_t code = 0; code < 100; ++code)
            names[code] = QStringLiteral("Nedefinováno");
        names[4] = QStringLiteral("Sonda sleduje");
        names[5] = QStringLiteral("Emulace hotova");
        readout.setEmulationNames(names);
        openLink();
    }

    // The poll goes out at 250 ms; the unit answers 10 ms later with this emulation byte.
    void answerTheFirstPollWith(std::uint8_t emulationByte)
    {
        // The poll has to go out before its reply is scheduled, so the clock moves in two steps.
        // After a start at 0 ms the reply is handled at 260 ms, and the times expected below count
        // from there.
        clock.advance(250);
        port.deliverAfter(10, {0x02, 0x40, 0x1E, 0x50, emulationByte, 0x03});
        clock.advance(10);
    }
};

}  // namespace

// The click comes in the middle of a running poll interval, which shows whether the start begins a
// new one.
TEST_F(EmulationTest, Button27StartsTheIdleEmulationWithAFreshPollInterval)
{
    clock.advance(100);

    form.button("Button27")->click();

    const auto frames = framesBesidesPolls();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].bytes, (Bytes{0x02, 0x70, 0x03}));
    EXPECT_EQ(frames[0].at, 100);
    EXPECT_TRUE(engine.emulationRunning());
    EXPECT_TRUE(engine.emulationActive());
    EXPECT_EQ(caption("Button27"), kStop);
    EXPECT_EQ(caption("Button32"), QStringLiteral("obciążenie"));
    clock.advance(250);
    // 100 + 250 = 350. Had the old interval run on, a poll would have gone out at 250 ms.
    EXPECT_EQ(pollTimes(), (std::vector<std::int64_t>{350}));
}

TEST_F(EmulationTest, Button32StartsTheEmulationUnderRaisedLoad)
{
    form.button("Button32")->click();

    ASSERT_EQ(framesBesidesPolls().size(), 1u);
    EXPECT_EQ(framesBesidesPolls()[0].bytes, (Bytes{0x02, 0x71, 0x03}));
    EXPECT_EQ(caption("Button32"), kStop);
    EXPECT_EQ(caption("Button27"), QStringLiteral("bieg jałowy"));
}

// The read-out is started with Button27 in both cases; the cases differ in the button that stops
// it and in the caption that Button32 gets from that.
struct StopCase {
    const char* name;
    const char* stopWith;
    QString button32After;
};

class EmulationStopTest : public EmulationTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(EmulationStopTest, EitherButtonStopsWithoutSendingAndLeavesTheLastStateShown)
{
    form.button("Button27")->click();
    answerTheFirstPollWith(0x04);
    ASSERT_EQ(text("EmText"), QStringLiteral("Sonda sleduje"));

    form.button(GetParam().stopWith)->click();

    const auto frames = framesBesidesPolls();
    // The start command is still the only frame: stopping ends the read-out in the tool and tells
    // the unit nothing.
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].bytes, (Bytes{0x02, 0x70, 0x03}));
    EXPECT_FALSE(engine.emulationRunning());
    EXPECT_FALSE(engine.emulationActive());
    EXPECT_TRUE(engine.isPolling());
    EXPECT_EQ(caption("Button27"), kIdleStart);
    EXPECT_EQ(caption("Button32"), GetParam().button32After);
    EXPECT_EQ(text("EmText"), QStringLiteral("Sonda sleduje"));
    EXPECT_EQ(text("EmHex"), QStringLiteral("04"));
    // The next poll reply is a live reading again.
    clock.advance(250);  // the poll of 510 ms
    // Code 5 would be a final state during a read-out. Here it must count as a live reading and
    // leave the 04 in EmHex alone.
    port.deliverAfter(10, {0x02, 0x40, 0x1E, 0x50, 0x05, 0x03});
    clock.advance(10);
    EXPECT_EQ(liveReadings, 1);
    EXPECT_EQ(text("EmHex"), QStringLiteral("04"));
}

INSTANTIATE_TEST_SUITE_P(EmulationReadout, EmulationStopTest,
                         ::testing::Values(StopCase{"StoppedWithButton27", "Button27", kRaisedStartAfterIdleStop},
                                           StopCase{"StoppedWithButton32", "Button32", kRaisedStart}),
                         [](const auto& info) { return std::string(info.param.name); });

// `byte` is what the unit sends, bit 7 included, and `hex` is the code shown. `pollsAtOnce` tells
// whether polling is on right after the final state or only once the second-stage timer has run
// out.
struct FinalCase {
    const char* name;
    std::uint8_t byte;
    const char* hex;
    bool pollsAtOnce;
};

class FinalCodeTest : public EmulationTest, public ::testing::WithParamInterface<FinalCase> {};

// One reply has to do everything: show the state, end the read-out, restore both captions and send
// the request 0xFF in the same millisecond.
TEST_P(FinalCodeTest, EndsTheReadOutAndAsksForTheConfiguration)
{
    const FinalCase& c = GetParam();
    form.button("Button27")->click();

    answerTheFirstPollWith(c.byte);  // handled at 260 ms

    EXPECT_EQ(text("EmHex"), QString::fromLatin1(c.hex));
    EXPECT_FALSE(engine.emulationRunning());
    EXPECT_FALSE(engine.emulationActive());
    EXPECT_EQ(caption("Button27"), kIdleStart);
    EXPECT_EQ(caption("Button32"), kRaisedStart);
    const auto frames = framesBesidesPolls();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1].bytes, (Bytes{0x02, 0xFF, 0x03}));
    EXPECT_EQ(frames[1].at, 260);
    EXPECT_EQ(engine.replyMode(), link::ReplyMode::Configuration);
    EXPECT_EQ(engine.isPolling(), c.pollsAtOnce);
    // 260 + 3.125 + 50 gives 313.125 ms, so at 313 the timer is still pending and at 314 it has
    // fired.
    clock.advance(53);  // 0xFF takes 3.125 ms to leave the line, then 50 ms
    EXPECT_EQ(engine.isPolling(), c.pollsAtOnce);
    clock.advance(1);  // the second-stage timer sends nothing and starts the poll
    EXPECT_TRUE(engine.isPolling());
    EXPECT_EQ(framesBesidesPolls().size(), 2u);
    clock.advance(300);
    // The interval of 250 ms counts from the moment polling is on: 260 + 250 = 510, or 314 + 250 =
    // 564. The clock stops at 614, before a third poll is due.
    const std::int64_t nextPoll = c.pollsAtOnce ? 510 : 564;
    EXPECT_EQ(pollTimes(), (std::vector<std::int64_t>{250, nextPoll}));
}

// Bit 7 is dropped before the code is judged: 0x85 becomes 5. Codes 5 and 21 hold the poll back
// until the timer, while 7 and 10 let it run on.
INSTANTIATE_TEST_SUITE_P(EmulationReadout, FinalCodeTest,
                         ::testing::Values(FinalCase{"Code5WithBit7", 0x85, "05", false},
                                           FinalCase{"Code21", 0x15, "15", false},
                                           FinalCase{"Code7", 0x07, "07", true},
                                           FinalCase{"Code10", 0x0A, "0A", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EmulationTest, AFinalCodeShowsItsName)
{
    form.button("Button32")->click();
    answerTheFirstPollWith(0x05);
    EXPECT_EQ(text("EmText"), QStringLiteral("Emulace hotova"));
}

// `shownName` is empty for codes that have no entry in the name table.
struct GoingOnCase {
    const char* name;
    std::uint8_t byte;
    QString shownName;
    const char* hex;
};

class GoingOnTest : public EmulationTest, public ::testing::WithParamInterface<GoingOnCase> {};

TEST_P(GoingOnTest, AnyOtherCodeIsShownAndTheReadOutGoesOn)
{
    form.button("Button27")->click();
    answerTheFirstPollWith(GetParam().byte);

    EXPECT_EQ(text("EmText"), GetParam().shownName);
    EXPECT_EQ(text("EmHex"), QString::fromLatin1(GetParam().hex));
    EXPECT_TRUE(engine.emulationRunning());
    EXPECT_TRUE(engine.isPolling());
    EXPECT_EQ(framesBesidesPolls().size(), 1u);
    EXPECT_EQ(caption("Button27"), kStop);
    // The reply belongs to the read-out and is not passed on as a live reading as well.
    EXPECT_EQ(liveReadings, 0);
}

// 0x63 is 99, the last code that was given a name. 0xE4 without bit 7 is 0x64, that is 100, the
// first one without.
INSTANTIATE_TEST_SUITE_P(EmulationReadout, GoingOnTest,
                         ::testing::Values(GoingOnCase{"NamedCode", 0x04, QStringLiteral("Sonda sleduje"), "04"},
                                           GoingOnCase{"UnnamedCode", 0x63, QStringLiteral("Nedefinováno"), "63"},
                                           GoingOnCase{"CodeAbove99HasNoName", 0x7F, QString(), "7F"},
                                           GoingOnCase{"Bit7PlaysNoPart", 0xE4, QString(), "64"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Built without the fixture, and the engine is never opened. The click has to be reported as not
// connected and leave no trace, so the button keeps the caption it had before and does not turn
// into a stop button.
TEST(EmulationReadoutWithoutLine, AStartWithoutALineSendsNothingAndStartsNoReadOut)
{
    vorn::testing::ManualClock clock;
    vorn::testing::FakePort port{clock};
    link::LinkEngine engine{port, clock};
    int notConnected = 0;
    link::LinkEvents events;
    events.notConnected = [&] { ++notConnected; };
    engine.setEvents(events);
    ui::MainWindow form;
    const pages::PageViews views = pages::addPages(form);
    // The session refers to the engine and the controller to the session, so they are declared in
    // this order and destroyed in reverse.
    link::EmulationSession session{engine};
    pages::EmulationController readout{*views.lambda, session};

    form.button("Button27")->click();

    EXPECT_EQ(notConnected, 1);
    EXPECT_TRUE(port.written.empty());
    EXPECT_FALSE(engine.emulationRunning());
    EXPECT_FALSE(engine.emulationActive());
    EXPECT_EQ(form.button("Button27")->text(), QStringLiteral("bieg jałowy"));
}
