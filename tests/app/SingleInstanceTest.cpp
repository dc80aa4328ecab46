/*
 * Checks the lock file that lets one copy of the tool run per directory, with contenders in this
 * process, in a forked child and in a lock file written by hand. A contender builds a
 * SingleInstance on the fixture's directory and calls acquire(), which tells whether it got the
 * lock, another copy has it, or no lock could be made. Ending the holder frees the lock, and a
 * file whose process is gone is taken over whatever its age.
 */
#include "app/SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

using vorn::app::SingleInstance;
using Outcome = SingleInstance::Outcome;

namespace {

class InstanceLock : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    [[nodiscard]] QString dir() const { return m_dir.path(); }

    QTemporaryDir m_dir;
};

// A process id that certainly belongs to no running process: a child that has ended and been reaped.
pid_t deadPid()
{
    // The child ends through _Exit, so it neither flushes test output copied from the parent nor
    // runs exit handlers. Waiting for it matters as well: until it is reaped, the id still belongs
    // to a zombie and counts as existing.
    const pid_t pid = ::fork();
    if (pid == 0)
        std::_Exit(0);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return pid;
}

}  // namespace

TEST_F(InstanceLock, TheFirstCopyGetsTheLockNamedTesterVorn)
{
    SingleInstance first(dir());
    EXPECT_EQ(first.acquire(), Outcome::Acquired);
    EXPECT_TRUE(first.isHeld());
    EXPECT_EQ(first.lockFilePath(), dir() + QStringLiteral("/testerVorn.lock"));
    EXPECT_TRUE(QFile::exists(first.lockFilePath()));
    EXPECT_EQ(first.acquire(), Outcome::Acquired) << "asking again changes nothing";
}

TEST_F(InstanceLock, ASecondCopyIsToldAnotherRunsUntilTheFirstEnds)
{
    // Held by pointer so that reset() can end the first copy in the middle of the test.
    auto first = std::make_unique<SingleInstance>(dir());
    ASSERT_EQ(first->acquire(), Outcome::Acquired);

    SingleInstance second(dir());
    EXPECT_EQ(second.acquire(), Outcome::AnotherCopyRuns);
    EXPECT_FALSE(second.isHeld());
    EXPECT_TRUE(first->isHeld()) << "the first copy is unaffected";

    first.reset();
    SingleInstance third(dir());
    EXPECT_EQ(third.acquire(), Outcome::Acquired);
}

TEST_F(InstanceLock, ACopyInAnotherProcessBlocksAndItsCrashDoesNot)
{
    // Two pipes set the order without sleeps: over ready the child reports that it has the lock,
    // over go the parent tells it to die.
    int ready[2];
    int go[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child must not return into the test runner, or the remaining tests would run twice. It
    // leaves through _Exit below.
    if (child == 0) {
        // The other copy: take the lock, report, then die without releasing it.
        SingleInstance other(dir());
        const char result = other.acquire() == Outcome::Acquired ? 'A' : 'x';
        (void)!::write(ready[1], &result, 1);
        // Blocks with the lock held until the parent writes its byte.
        char byte;
        (void)!::read(go[0], &byte, 1);
        std::_Exit(0);  // no destructor runs: the lock file stays behind
    }
    char result = 0;
    ASSERT_EQ(::read(ready[0], &result, 1), 1);
    ASSERT_EQ(result, 'A');

    {
        SingleInstance second(dir());
        EXPECT_EQ(second.acquire(), Outcome::AnotherCopyRuns) << "while the other copy runs";
    }

    (void)!::write(go[1], "q", 1);
    // The child has to be reaped before the next acquire: as a zombie its id would still look like
    // a running process.
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    ::close(go[0]);
    ::close(go[1]);

    SingleInstance next(dir());
    EXPECT_TRUE(QFile::exists(next.lockFilePath())) << "the crashed copy left its lock file";
    EXPECT_EQ(next.acquire(), Outcome::Acquired) << "after the other copy crashed";
}

TEST_F(InstanceLock, ALockFileOfADeadProcessIsTakenOver)
{
    const QString path = dir() + QStringLiteral("/testerVorn.lock");
    {
        QFile stale(path);
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        // Process id, application name and host name, a line each. The host is this machine's,
        // because an id says nothing about processes elsewhere.
        stale.write(QByteArray::number(deadPid()) + '\n' + QCoreApplication::applicationName().toUtf8()
                    + '\n' + QSysInfo::machineHostName().toUtf8() + '\n');
    }

    SingleInstance next(dir());
    EXPECT_EQ(next.acquire(), Outcome::Acquired);

    QFile taken(path);
    ASSERT_TRUE(taken.open(QIODevice::ReadOnly));
    EXPECT_EQ(taken.readLine().trimmed().toLongLong(), QCoreApplication::applicationPid())
        << "the lock now names this process";
}

TEST_F(InstanceLock, AnOldLockOfARunningCopyIsNotMistakenForAStaleOne)
{
    SingleInstance first(dir());
    ASSERT_EQ(first.acquire(), Outcome::Acquired);

    // The tool runs for hours; its lock file gets old but stays valid.
    struct timeval times[2] = {{::time(nullptr) - 6 * 3600, 0}, {::time(nullptr) - 6 * 3600, 0}};
    // Moves both times back by 6 * 3600 = 21600 seconds. A rule that judged locks by age would
    // hand this one to the second copy.
    ASSERT_EQ(::utimes(QFile::encodeName(first.lockFilePath()).constData(), times), 0);

    SingleInstance second(dir());
    EXPECT_EQ(second.acquire(), Outcome::AnotherCopyRuns);
}

TEST_F(InstanceLock, ALockThatCannotBeMadeLetsTheToolRun)
{
    // The folders are not created on the way, and the outcome differs from AnotherCopyRuns, so a
    // caller can tell the two apart.
    SingleInstance nowhere(dir() + QStringLiteral("/no/such/folder"));
    EXPECT_EQ(nowhere.acquire(), Outcome::LockUnavailable);
    EXPECT_FALSE(nowhere.isHeld());
}

TEST(InstanceLockPlace, DefaultsToAnExistingDirectory)
{
    const QString d = SingleInstance::defaultDirectory();
    EXPECT_FALSE(d.isEmpty());
    EXPECT_TRUE(QDir(d).exists());
}
