// "Najít ŘJ" on the manual clock: every port tried side by side with one poll, each answer named.

#include "link/PortFinder.h"
#include "support/FakePort.h"
#include "support/ManualClock.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace vorn;
using namespace vorn::testing;
using Kind = link::PortAnswer::Kind;

namespace {

// What the device behind a name does.
struct Device {
    // Empty means the open succeeds; a value makes it fail and is also what lastOpenFailure()
    // reports.
    std::optional<link::Port::OpenFailure> refuse;  // open fails so
    std::vector<std::uint8_t> reply;                // sent back to a poll, 5 ms later (nothing: silent)
};

// The finder's factory hands out ports without knowing their names, so a DevicePort learns what it
// is only in open(), where it looks its name up and copies the entry.
class DevicePort : public FakePort {
public:
    // The map is held by reference because each test fills it after the finder and its factory
    // already exist; a copy taken earlier could miss those entries.
    DevicePort(ManualClock& clock, const std::map<std::string, Device>& devices) : FakePort(clock), m_devices(devices) {}

    bool open(const std::string& name, std::string& error) override
    {
        // at() throws for a name the test did not list, so opening a port that should have been
        // left alone cannot pass unnoticed.
        m_device = m_devices.at(name);
        // Set before the base open() runs, so that the refusal applies to this very call.
        refuseOpen = m_device.refuse.has_value();
        openError = "refused";
        return FakePort::open(name, error);
    }
    [[nodiscard]] OpenFailure lastOpenFailure() const override
    {
        return m_device.refuse ? *m_device.refuse : OpenFailure::None;
    }
    bool write(std::span<const std::uint8_t> bytes) override
    {
        const bool ok = FakePort::write(bytes);
        // Any successful write starts the reply, whatever its bytes are; the tests check
        // separately that the bytes were a poll.
        if (ok && !m_device.reply.empty())
            deliverAfter(5, m_device.reply);
        return ok;
    }

private:
    const std::map<std::string, Device>& m_devices;
    Device m_device;
};

class PortFinderTest : public ::testing::Test {
public:

    // Runs a whole search and returns its answers. It uses EXPECT rather than ASSERT because a
    // fatal gtest assertion cannot be used in a function that returns a value.
    std::vector<link::PortAnswer> findAll(const std::vector<std::string>& names, const std::string& connected = {})
    {
        EXPECT_TRUE(finder.find(names, connected, [this](const std::vector<link::PortAnswer>& a) {
            answers = a;
            ++calls;
        }));
        // Far longer than a silent port is waited for, so the callback has run before answers is
        // read.
        clock.advance(1000);
        return answers;
    }

    ManualClock clock;
    std::map<std::string, Device> devices;
    // The finder owns the ports. These raw pointers dangle once the search ends, after which only
    // the size of the vector may be used.
    std::vector<DevicePort*> ports;  // as made; alive while the search runs
    std::vector<link::PortAnswer> answers;
    int calls = 0;
    // Last, so that the clock and the devices are there before it.
    link::PortFinder finder{[this] {
                                // The pointer is noted before ownership passes to the finder,
                                // which gives the tests a view of ports they do not own.
                                auto p = std::make_unique<DevicePort>(clock, devices);
                                ports.push_back(p.get());
                                return p;
                            },
                            clock};
};

// Six bytes: lead 0x02, four data bytes, trail 0x03. The wrong replies in the tests below each
// break this shape in one way or another.
const std::vector<std::uint8_t> kPollReply{0x02, 20, 30, 75, 0, 0x03};

TEST_F(PortFinderTest, namesWhatCameOfEveryPortAndLeavesTheConnectedOneAlone)
{
    // /dev/ttyUSB9 is left out on purpose: it is passed as the connected port and must never reach
    // open(). /dev/ttyUSB1 sends the right number of bytes, six, but with the wrong lead and
    // trail.
    devices = {{"/dev/ttyUSB0", {std::nullopt, kPollReply}},
               {"/dev/ttyS0", {std::nullopt, {}}},
               {"/dev/ttyUSB1", {std::nullopt, {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA}}},
               {"/dev/ttyACM0", {link::Port::OpenFailure::Busy, {}}},
               {"/dev/ttyS1", {link::Port::OpenFailure::NoPermission, {}}},
               {"/dev/ttyUSB2", {link::Port::OpenFailure::NotFound, {}}},
               {"/dev/ttyUSB3", {std::nullopt, kPollReply}}};
    const auto a = findAll({"/dev/ttyUSB0", "/dev/ttyS0", "/dev/ttyUSB1", "/dev/ttyACM0", "/dev/ttyS1", "/dev/ttyUSB2",
                            "/dev/ttyUSB3", "/dev/ttyUSB9"},
                           "/dev/ttyUSB9");
    ASSERT_EQ(calls, 1);
    ASSERT_EQ(a.size(), 8u);
    // Same order as the names passed in. The answers must keep that order, although a refused port
    // is decided at its open and a silent one only after the wait.
    const Kind expected[] = {Kind::Answers, Kind::Silent,  Kind::NotAPollReply, Kind::Busy,
                             Kind::NoPermission, Kind::Missing, Kind::Answers,       Kind::Connected};
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].kind, expected[i]) << a[i].port;
        EXPECT_EQ(a[i].port, std::vector<std::string>({"/dev/ttyUSB0", "/dev/ttyS0", "/dev/ttyUSB1", "/dev/ttyACM0",
                                                       "/dev/ttyS1", "/dev/ttyUSB2", "/dev/ttyUSB3",
                                                       "/dev/ttyUSB9"})[i]);
    }
    // The factory ran once for each name but the connected one: eight names, seven ports.
    EXPECT_EQ(ports.size(), 7u) << "the connected port is not even opened";
}

TEST_F(PortFinderTest, sendsOnePollAndNothingElseThenClosesEveryPort)
{
    devices = {{"a", {std::nullopt, kPollReply}}, {"b", {std::nullopt, {}}}};
    std::vector<std::vector<std::uint8_t>> sent(2);
    std::vector<std::vector<bool>> dtr(2);
    bool closedAll = false;
    ASSERT_TRUE(finder.find({"a", "b"}, {}, [&](const std::vector<link::PortAnswer>& a) {
        answers = a;
        // The ports are gone with the search; what they saw is read before.
        closedAll = true;
    }));
    // Between the two outcomes: "a" answered at 5 ms, while "b" is still within its waiting time.
    // The ports may be looked at only while the search runs.
    clock.advance(100);
    ASSERT_EQ(ports.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        sent[i] = ports[i]->allBytes();
        EXPECT_EQ(sent[i], (std::vector<std::uint8_t>{0x02, 0x0F, 0x03})) << i;
    }
    // The one that answered is closed at once, DTR lowered; the silent one still waits.
    EXPECT_FALSE(ports[0]->isOpen());
    // Raised once and lowered once, so the port was opened and closed a single time.
    EXPECT_EQ(ports[0]->dtrHistory, (std::vector<bool>{true, false}));
    EXPECT_TRUE(ports[1]->isOpen());
    // Now at 350 ms, with the silent port still waiting. A finder that repeated its poll would
    // show more than three bytes here.
    clock.advance(250);
    EXPECT_EQ(ports[1]->allBytes(), (std::vector<std::uint8_t>{0x02, 0x0F, 0x03})) << "one poll, never a second";
    // One port has long been decided, yet the callback holds back until the last one is.
    EXPECT_FALSE(closedAll);
    // At 450 ms the search is over and the ports are gone, so from here on only answers is
    // checked.
    clock.advance(100);
    EXPECT_TRUE(closedAll);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0].kind, Kind::Answers);
    EXPECT_EQ(answers[1].kind, Kind::Silent);
}

TEST_F(PortFinderTest, aSilentPortIsGivenUpAfterTheAnswerTime)
{
    devices = {{"quiet", {std::nullopt, {}}}};
    ASSERT_TRUE(finder.find({"quiet"}, {}, [this](const std::vector<link::PortAnswer>& a) {
        answers = a;
        ++calls;
    }));
    // One millisecond short of the limit; the two that follow end one past it, so the test does
    // not depend on which side the exact limit falls.
    clock.advance(link::PortFinder::kAnswerWithinMs - 1);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(finder.running());
    clock.advance(2);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(finder.running());
}

TEST_F(PortFinderTest, aPollReplyWithAWrongTrailIsNoUnit)
{
    // "x" has the right lead and length but ends in 0x00 instead of 0x03; "y" stops after three of
    // the six bytes. Neither may count as silence, since something did answer.
    devices = {{"x", {std::nullopt, {0x02, 20, 30, 75, 0, 0x00}}}, {"y", {std::nullopt, {0x02, 20, 30}}}};
    const auto a = findAll({"x", "y"});
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[0].kind, Kind::NotAPollReply);
    EXPECT_EQ(a[1].kind, Kind::NotAPollReply) << "three bytes and 200 ms of quiet";
}

TEST_F(PortFinderTest, aSecondSearchWhileOneRunsIsRefusedAndAnEmptyListEndsAtOnce)
{
    devices = {{"quiet", {std::nullopt, {}}}};
    ASSERT_TRUE(finder.find({"quiet"}, {}, [this](const auto&) { ++calls; }));
    // The refused call must also drop its callback: had it been kept, calls would be 2 after the
    // 1000 ms.
    EXPECT_FALSE(finder.find({"quiet"}, {}, [this](const auto&) { ++calls; }));
    clock.advance(1000);
    EXPECT_EQ(calls, 1);
    // The same finder is used again after its first search has ended, so a finished search must
    // leave it ready for another.
    ASSERT_TRUE(finder.find({}, {}, [this](const std::vector<link::PortAnswer>& a) {
        answers = a;
        ++calls;
    }));
    // The callback is allowed to come from the clock rather than from inside find(). The count is
    // what shows that it ran, as answers was empty before.
    clock.advance(1);
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(answers.empty());
}

}  // namespace
