// "Najít ŘJ" over real pseudo-terminals: the simulated unit on one, a line where nobody answers on
// the other, and that same line held by another program. The search runs on the event loop, every
// wait is for a condition with a generous limit.

#include "UnitProcess.h"
#include "link/PortFinder.h"
#include "link/QtSerialLine.h"
#include "link/QtTimers.h"

#include <QSerialPort>
#include <QTest>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

using namespace vorn;
using Kind = link::PortAnswer::Kind;

namespace {

// A pseudo-terminal whose far side nobody answers on; the test reads what arrives there.
class SilentLine {
public:
    SilentLine()
    {
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master >= 0 && ::grantpt(m_master) == 0 && ::unlockpt(m_master) == 0) {
            m_path = ::ptsname(m_master);
            // Held open, so that the line stays when the finder closes its side.
            m_slave = ::open(m_path.c_str(), O_RDWR | O_NOCTTY);
        }
    }
    ~SilentLine()
    {
        if (m_slave >= 0)
            ::close(m_slave);
        if (m_master >= 0)
            ::close(m_master);
    }
    [[nodiscard]] const std::string& path() const { return m_path; }
    // Everything the far side has received so far.
    std::vector<std::uint8_t> received()
    {
        std::vector<std::uint8_t> out;
        pollfd p{m_master, POLLIN, 0};
        while (::poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) {
            std::uint8_t buf[64];
            const auto n = ::read(m_master, buf, sizeof buf);
            if (n <= 0)
                break;
            out.insert(out.end(), buf, buf + n);
        }
        return out;
    }

private:
    int m_master = -1;
    int m_slave = -1;
    std::string m_path;
};

class PortFinderOnPtys : public ::testing::Test {
public:
    std::optional<std::vector<link::PortAnswer>> search(const std::vector<std::string>& names,
                                                        const std::string& connected = {})
    {
        std::optional<std::vector<link::PortAnswer>> result;
        const bool started = finder.find(names, connected, [&](const std::vector<link::PortAnswer>& a) { result = a; });
        EXPECT_TRUE(started);
        EXPECT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 5000));
        return result;
    }

    link::QtTimerFactory timers;
    link::PortFinder finder{[] { return std::make_unique<link::QtSerialLine>(); }, timers};
};

TEST_F(PortFinderOnPtys, offersTheLineTheUnitAnswersOnAndNamesTheSilentOne)
{
    integration::UnitProcess unit;
    std::string error;
    ASSERT_TRUE(unit.start({}, error)) << error;
    SilentLine silent;
    ASSERT_FALSE(silent.path().empty());

    const auto answers = search({silent.path(), unit.path()});
    ASSERT_TRUE(answers);
    ASSERT_EQ(answers->size(), 2u);
    EXPECT_EQ((*answers)[0].port, silent.path());
    EXPECT_EQ((*answers)[0].kind, Kind::Silent);
    EXPECT_EQ((*answers)[1].port, unit.path());
    EXPECT_EQ((*answers)[1].kind, Kind::Answers);
    // Nothing but one poll went to the line that stayed silent.
    EXPECT_EQ(silent.received(), (std::vector<std::uint8_t>{0x02, 0x0F, 0x03}));
    // The unit saw one poll and nothing else: three bytes, one frame.
    const std::string stats = unit.command("stats");
    EXPECT_NE(stats.find("bytes-in=3 "), std::string::npos) << stats;
    EXPECT_NE(stats.find("understood=1 "), std::string::npos) << stats;
}

TEST_F(PortFinderOnPtys, aLineAnotherProgramHoldsIsNamedBusyAndTheConnectedOneIsNotTouched)
{
    integration::UnitProcess unit;
    std::string error;
    ASSERT_TRUE(unit.start({}, error)) << error;
    SilentLine held;
    ASSERT_FALSE(held.path().empty());
    QSerialPort other;
    other.setPortName(QString::fromStdString(held.path()));
    ASSERT_TRUE(other.open(QIODevice::ReadWrite)) << other.errorString().toStdString();

    const auto answers = search({held.path(), unit.path()}, unit.path());
    ASSERT_TRUE(answers);
    ASSERT_EQ(answers->size(), 2u);
    EXPECT_EQ((*answers)[0].kind, Kind::Busy) << (*answers)[0].detail;
    EXPECT_EQ((*answers)[1].kind, Kind::Connected);
    EXPECT_TRUE(held.received().empty());
    const std::string stats = unit.command("stats");
    EXPECT_NE(stats.find("bytes-in=0 "), std::string::npos) << stats;
}

}  // namespace
