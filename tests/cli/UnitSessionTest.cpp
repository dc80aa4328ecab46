// The CLI's session on a recording port: every way a command ends lowers DTR and then closes the
// port, after the bytes still queued for the line have gone out; a refused reply, a lost port and
// Ctrl+C end a wait at once.

#include "cli/UnitSession.h"
#include "support/FakePort.h"
#include "support/ManualClock.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>

using namespace vorn;
using cli::UnitSession;
using Outcome = UnitSession::Outcome;

namespace {

// Records DTR changes and the close in the order they happen.
class OrderedPort : public vorn::testing::FakePort {
public:
    using FakePort::FakePort;
    // The base call runs first, so an event is logged only after the fake port has taken the
    // change.
    void setDtr(bool on) override
    {
        FakePort::setDtr(on);
        events.push_back(on ? "dtr up" : "dtr down");
    }
    void close() override
    {
        // The check has to come before the base close, while isOpen() still tells the state on
        // entry. Closing a port that is already closed therefore logs nothing.
        if (isOpen())
            events.push_back("close");
        FakePort::close();
    }
    std::vector<std::string> events;
};

// Compared as a whole list, so a missing step, a swapped order or an extra DTR change fails the
// test.
const std::vector<std::string> kOpenedAndClosed{"dtr up", "dtr down", "close"};

// A 34-byte frame of zeros between the given lead and trail 0x03. The cases below expect lead 0x01
// to be accepted and 0x02 to be refused.
std::vector<std::uint8_t> configReply(std::uint8_t lead)
{
    std::vector<std::uint8_t> b(34, 0x00);
    b.front() = lead;
    b.back() = 0x03;
    return b;
}

struct CliSession : ::testing::Test {
    vorn::testing::ManualClock clock;
    OrderedPort port{clock};

    void openIn(UnitSession& s)
    {
        QString reason;
        ASSERT_TRUE(s.open(QStringLiteral("/dev/ttyUSB0"), reason)) << reason.toStdString();
        s.engine().setPollInterval(0);
    }
    // Bytes from the unit a little later, while the session waits.
    void deliverSoon(std::vector<std::uint8_t> bytes)
    {
        // The lambda owns the bytes, because the caller's vector is gone when it fires. It fires
        // only while an event loop runs, which here is the session's wait.
        QTimer::singleShot(5, [this, b = std::move(bytes)] { port.deliver(b); });
    }
};

}  // namespace

TEST_F(CliSession, EveryWayOutLowersDtrThenClosesThePort)
{
    struct Case {
        const char* what;
        std::function<void(CliSession&, UnitSession&)> act;
        // False leaves the closing to the session's destructor.
        bool closeExplicitly;
    };
    const Case cases[] = {
        {"the reply came",
         [](CliSession& f, UnitSession& s) {
             s.engine().readConfiguration();
             f.deliverSoon(configReply(0x01));
             EXPECT_EQ(s.waitUntil([&] { return s.configuration.has_value(); }, 5000, true), Outcome::Done);
         },
         true},
        {"the time-out passed",
         [](CliSession&, UnitSession& s) {
             s.engine().readConfiguration();
             // No reply is delivered here, so only the 20 ms limit can end the wait.
             EXPECT_EQ(s.waitUntil([&] { return s.configuration.has_value(); }, 20, true), Outcome::TimedOut);
         },
         true},
        {"the reply was refused",
         [](CliSession& f, UnitSession& s) {
             s.engine().readConfiguration();
             f.deliverSoon(configReply(0x02));
             EXPECT_EQ(s.waitUntil([&] { return s.configuration.has_value(); }, 5000, true), Outcome::Refused);
             EXPECT_FALSE(s.configuration.has_value());
         },
         true},
        {"Ctrl+C",
         [](CliSession&, UnitSession& s) {
             // The session is the timer's context object, so the call is dropped if the session is
             // destroyed first.
             QTimer::singleShot(5, &s, [&s] { s.interrupt(SIGINT); });
             EXPECT_EQ(s.waitUntil([] { return false; }, -1), Outcome::Interrupted);
             EXPECT_EQ(s.interruptSignal(), SIGINT);
             // No second signal is sent: the interrupt must outlast the wait it ended.
             EXPECT_EQ(s.waitUntil([] { return false; }, -1), Outcome::Interrupted) << "and every later wait";
         },
         true},
        {"nothing but the session going away", [](CliSession&, UnitSession&) {}, false},
    };
    for (const auto& c : cases) {
        // All cases share the fixture's port, so the events of the previous case have to go first.
        port.events.clear();
        {
            // The inner scope destroys the session before the checks below, so a close made by the
            // destructor is in the list too.
            UnitSession s(port, clock);
            openIn(s);
            c.act(*this, s);
            if (c.closeExplicitly) {
                s.close();
                s.close();  // twice changes nothing
            }
        }
        EXPECT_EQ(port.events, kOpenedAndClosed) << c.what;
        EXPECT_FALSE(port.isOpen()) << c.what;
    }
}

TEST_F(CliSession, ALostPortEndsTheWaitAndIsNotClosedAgain)
{
    UnitSession s(port, clock);
    openIn(s);
    s.engine().readDiagnostics();
    QTimer::singleShot(5, [this] { port.fail("port zmizel"); });
    EXPECT_EQ(s.waitUntil([&] { return s.diagnostics.has_value(); }, 5000, true), Outcome::Lost);
    EXPECT_EQ(s.lostReason(), QStringLiteral("port zmizel"));
    s.close();
    // The count still stands at one after the session's own close().
    EXPECT_EQ(port.closeCount, 1);
    EXPECT_FALSE(port.isOpen());
}

TEST_F(CliSession, ClosingWaitsForTheQueuedBytesBeforeDtrGoesDown)
{
    // The session's callback holds references to these two locals, so they are declared before it
    // and outlive it.
    std::size_t queued = 37;  // the block and the read-back request, still in the port's buffer
    std::vector<std::string> seenWhenEmpty;
    UnitSession s(port, clock, [&] {
        // Copies the events at the first call that finds the queue empty. The copy already holds
        // "dtr up", so it is not empty and later calls leave it alone.
        if (queued == 0 && seenWhenEmpty.empty())
            seenWhenEmpty = port.events;
        return queued;
    });
    openIn(s);
    // Nothing else in this test runs the event loop, so the timer can fire only if close() waits.
    QTimer::singleShot(30, [&queued] { queued = 0; });  // the line takes them
    s.close();
    EXPECT_EQ(seenWhenEmpty, std::vector<std::string>{"dtr up"}) << "DTR still up while the bytes went out";
    EXPECT_EQ(port.events, kOpenedAndClosed);
}

TEST_F(CliSession, ClosingGivesUpOnALineThatNeverTakesItsBytes)
{
    UnitSession s(port, clock, [] { return std::size_t{5}; });
    openIn(s);
    // The count stays at 5, so only the 50 limit can end the wait; DTR must still go down before
    // the port closes.
    s.close(50);
    EXPECT_EQ(port.events, kOpenedAndClosed);
}

TEST_F(CliSession, CtrlCBetweenTheCommandAndItsBlockStillLetsTheBlockGo)
{
    UnitSession s(port, clock);
    openIn(s);
    std::vector<std::uint8_t> block(34, 0x00);
    block.front() = 0x01;
    block.back() = 0x03;
    model::ConfigBytes bytes{};
    std::copy(block.begin(), block.end(), bytes.begin());
    s.engine().sendConfiguration(bytes);
    // The clock has not moved since the send, so the block is still pending when the interrupt
    // comes.
    s.interrupt(SIGINT);
    EXPECT_EQ(s.waitUntil([] { return false; }, -1), Outcome::Interrupted);
    // The second-stage timer runs on the manual clock: 0xEE leaves the line (4 ms) and its 50 ms
    // pass while the session closes.
    QTimer::singleShot(5, [this] { clock.advance(54); });
    s.close();
    // Stops the test here if the block never went out, before written[1] is indexed.
    ASSERT_EQ(port.written.size(), 2u);
    EXPECT_EQ(port.written[0].bytes, (std::vector<std::uint8_t>{0x02, 0xEE, 0x03}));
    EXPECT_EQ(port.written[1].bytes, block);
    // The command goes out at 0 on the manual clock, and 4 + 50 gives 54.
    EXPECT_EQ(port.written[1].at, 54);
    EXPECT_EQ(port.events, kOpenedAndClosed);
}
