// The simulated unit's new line behind a symbolic link, as the soak uses it: the tool's serial path
// opened at the link, a hang-up, a replug, a live line pulled, and the unit's record of what it sent.
// No fixed sleeps: every wait is for a condition, with a generous limit.

#include "soak/SentLog.h"
#include "soak/UnitProcess.h"

#include "link/LinkEngine.h"
#include "link/QtSerialLine.h"
#include "link/QtTimers.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>

using namespace vorn;
using soak::Bytes;

namespace {

// qWaitFor returns as soon as its condition holds, so only a wait that fails takes the whole
// limit.
constexpr int kLimitMs = 8000;

// The unit's factory configuration, written out.
const Bytes kFactoryBlock = {
    0x01, 0x40, 0x32, 0x01, 0x0A, 0x0A, 0x1E, 0x00, 0xD8, 0xD8, 0xC4, 0xC4, 0xB0, 0xB0, 0x9C, 0x9C, 0x00,
    0x28, 0x5A, 0x96, 0x00, 0x46, 0x14, 0x6E, 0x28, 0x96, 0x46, 0xC8, 0x64, 0x14, 0x28, 0x0F, 0x2D, 0x03,
};

bool pathIsThere(const QString& path)
{
    // stat() would follow the link and report a dangling one as missing; lstat() still finds it,
    // so a link left behind is noticed.
    struct stat st {};
    return ::lstat(path.toLocal8Bit().constData(), &st) == 0;  // the link itself, pointing anywhere
}

// Runs the unit as a process of its own and a real engine on the link to it. The engine's
// callbacks only count or store what arrives, and the tests wait on those members while qWaitFor
// runs the event loop.
class ReplugOverALink : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        link = dir.filePath(QStringLiteral("ttyVORN"));
        log = dir.filePath(QStringLiteral("sent.log"));
        std::string error;
        ASSERT_TRUE(unit.start({QStringLiteral("--link"), link, QStringLiteral("--sent-log"), log}, error)) << error;
        link::LinkEvents ev;
        ev.liveValues = [this](std::uint8_t, std::uint8_t, std::uint8_t) { ++live; };
        ev.configuration = [this](const model::ConfigBytes& b) { configs.emplace_back(b.begin(), b.end()); };
        // Only the change to Lost is counted; other states add nothing, so a test can require
        // exactly one loss.
        ev.linkState = [this](model::LinkState s, const std::string&) { lost += s == model::LinkState::Lost ? 1 : 0; };
        engine = std::make_unique<link::LinkEngine>(line, timers, std::move(ev));
    }

    void TearDown() override
    {
        // The engine lets go of the line before the unit is stopped, so the end of the unit is not
        // seen as one more loss. Its callbacks capture the fixture, so it must not outlive it.
        engine->close();
        engine.reset();
        EXPECT_EQ(unit.stop(), 0);
    }

    // Used for the first line and again after a replug, with the same path each time.
    void openAndPoll()
    {
        std::string error;
        ASSERT_TRUE(engine->open(link.toStdString(), error)) << error;
        engine->startPolling();
        // live is never reset, so the wait is for three more readings than before; readings from
        // the old line cannot satisfy it.
        const int before = live;
        ASSERT_TRUE(QTest::qWaitFor([&] { return live >= before + 3; }, kLimitMs)) << "polls answered";
    }

    // A new QFileInfo for each call reads the link afresh, so a replug between two calls is seen.
    QString target() const { return QFileInfo(link).symLinkTarget(); }

    QTemporaryDir dir;
    QString link;
    QString log;
    soak::UnitProcess unit{QStringLiteral(VORNSIM_UNIT_PATH)};
    link::QtSerialLine line;
    link::QtTimerFactory timers;
    // Declared after line and timers, which it is built on, so it is destroyed before them even
    // when TearDown has not reset it.
    std::unique_ptr<link::LinkEngine> engine;
    int live = 0;
    int lost = 0;
    std::vector<Bytes> configs;
};

}  // namespace

TEST_F(ReplugOverALink, TheLinkGoesWithAHangUpAndAReplugPointsItAtTheNewLine)
{
    EXPECT_EQ(target().toStdString(), unit.firstPath());
    openAndPoll();

    EXPECT_EQ(unit.command("fault hang-up"), "ok fault hang-up every 1 after 0");
    // The fault strikes on a reply, so it is the running polls that bring the line down.
    ASSERT_TRUE(QTest::qWaitFor([&] { return lost == 1; }, kLimitMs));
    EXPECT_FALSE(pathIsThere(link)) << "the path of a line that is gone leads nowhere";
    std::string error;
    EXPECT_FALSE(engine->open(link.toStdString(), error));

    const std::string answer = unit.command("replug");
    // rfind with position 0 matches only at the start, so this is a prefix test.
    ASSERT_EQ(answer.rfind("ok replug /dev/pts/", 0), 0u) << answer;
    // "ok replug " is 10 characters long; what follows is the path of the new line.
    const QString fresh = QString::fromStdString(answer.substr(10));
    EXPECT_EQ(target(), fresh);

    openAndPoll();  // the same path, the new line; the hang-up did not come along
    EXPECT_EQ(lost, 1);
    // The spaces on both sides keep replugs=1 from matching a longer number such as replugs=10.
    EXPECT_NE(unit.command("stats").find(" replugs=1 "), std::string::npos);
}

TEST_F(ReplugOverALink, APulledLiveLineIsLostOnceAndTheSamePathOpensTheNewOne)
{
    openAndPoll();
    // Must be read before the replug, which points the link elsewhere.
    const QString before = target();

    const std::string answer = unit.command("replug");
    ASSERT_EQ(answer.rfind("ok replug ", 0), 0u) << answer;
    ASSERT_TRUE(QTest::qWaitFor([&] { return lost == 1; }, kLimitMs));
    // Unlike after a hang-up, the link is there without a further command, because the replug
    // itself has set it to the new line.
    EXPECT_TRUE(pathIsThere(link));
    EXPECT_NE(target(), before);

    openAndPoll();
    EXPECT_EQ(lost, 1);
}

TEST_F(ReplugOverALink, TheUnitWritesDownEachReplyWholeOrSpoiltAsItWentOut)
{
    openAndPoll();
    engine->stopPolling();
    // The last poll reply must be in before the configuration is asked for, so that the two do not
    // mix on the line.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !engine->readInProgress() && !engine->pollReplyOutstanding(); }, kLimitMs));
    engine->readConfiguration();
    ASSERT_TRUE(QTest::qWaitFor([&] { return configs.size() == 1; }, kLimitMs));
    EXPECT_EQ(configs[0], kFactoryBlock);

    // Set only after the configuration has been read, so that the record holds that block whole,
    // and while polling is stopped.
    EXPECT_EQ(unit.command("fault short-reply"), "ok fault short-reply every 1 after 0");
    // Taken before polling starts again, so that any rise comes from the shortened replies.
    const auto refused = engine->stats().repliesRefused;
    engine->startPolling();
    ASSERT_TRUE(QTest::qWaitFor([&] { return engine->stats().repliesRefused > refused; }, kLimitMs));
    engine->stopPolling();
    unit.command("stats");  // answered after every line before it was written

    soak::SentLog sent;
    std::string error;
    ASSERT_TRUE(sent.load(log.toStdString(), error)) << error;
    EXPECT_EQ(sent.badLines, 0);
    EXPECT_EQ(sent.wholeConfigs, std::set<Bytes>{kFactoryBlock});
    EXPECT_EQ(sent.lastWholeConfig, kFactoryBlock);
    // The unit may have sent whole replies that the tool did not count, but the tool cannot have
    // counted more than were sent.
    EXPECT_GE(sent.counts["poll whole"], live);
    EXPECT_GE(sent.counts["poll short-reply"], 1);
    for (const auto& s : sent.spoilt)
        EXPECT_EQ(s.size(), 4u) << "a short poll reply lacks its last two bytes";
    // Each with the times its bytes were written, set on the monotonic clock by the record's first line.
    EXPECT_GT(sent.clockNs, 0);
    for (const auto& e : sent.entries) {
        EXPECT_GE(e.firstMs, 0);
        // The first byte cannot be written later than the end of the reply; both times are on the
        // unit's clock.
        EXPECT_LE(e.firstMs, e.ms);
        // A quiet that long would end the tool's read in the middle of a reply, and no fault set
        // here puts a pause in one.
        EXPECT_LT(e.quietMs, soak::kReadEndsAfterQuietMs);
    }
    ASSERT_FALSE(sent.lineEvents.empty());
    EXPECT_EQ(sent.lineEvents.front().what, "first-bytes");
}

TEST(VornsimLink, NeverTakesThePlaceOfAFileThatIsNoLinkAndGoesWhenTheUnitEnds)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString taken = dir.filePath(QStringLiteral("notes.txt"));
    {
        // The inner scope closes the file, so its text is on disk before the unit is pointed at
        // it.
        QFile f(taken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep me\n");
    }
    {
        soak::UnitProcess unit(QStringLiteral(VORNSIM_UNIT_PATH), dir.filePath(QStringLiteral("unit.stderr")));
        std::string error;
        EXPECT_FALSE(unit.start({QStringLiteral("--link"), taken}, error));
        // The unit must have ended with an error of its own; the check below shows that the file
        // kept its content.
        EXPECT_NE(unit.stop(), 0);
    }
    QFile f(taken);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("keep me\n"));

    const QString link = dir.filePath(QStringLiteral("ttyVORN"));
    soak::UnitProcess unit(QStringLiteral(VORNSIM_UNIT_PATH));
    std::string error;
    ASSERT_TRUE(unit.start({QStringLiteral("--link"), link}, error)) << error;
    EXPECT_TRUE(pathIsThere(link));
    // The link is looked for only after stop() has returned, when the unit has ended and had its
    // chance to remove it.
    EXPECT_EQ(unit.stop(), 0);
    EXPECT_FALSE(pathIsThere(link)) << "a link to a line that is gone is not left behind";
}
