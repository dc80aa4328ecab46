// A save that is cut off: the process killed at any moment, or the disk full. Either way the file
// holds the old 34 bytes or the new 34 bytes afterwards, never a part of them, and the list of
// configurations shows nothing that is not a configuration.

#include "store/ConfigFileStore.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <iostream>
#include <random>
#include <string>
#include <thread>

#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vorn::store;
using vorn::model::ConfigBytes;

namespace {

// Two blocks unlike each other in every register, so that any mixture of them shows.
ConfigBytes blockOf(std::uint8_t fill)
{
    ConfigBytes b{};
    b.fill(fill);
    b.front() = 0x01;
    b.back() = 0x03;
    return b;
}

QByteArray raw(const ConfigBytes& b) { return QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size())); }

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<cannot open>");
}

QStringList folderContent(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Runs `body` in a child process and hands back what it wrote to the pipe. The child ends when
// the test process ends, whatever happens to it.
template <typename Body>
std::string inChild(Body body)
{
    int pipeFd[2];
    if (::pipe(pipeFd) != 0)
        return "SKIP no pipe";
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(1);
        ::close(pipeFd[0]);
        const std::string out = body();
        [[maybe_unused]] const auto n = ::write(pipeFd[1], out.data(), out.size());
        ::_exit(0);
    }
    ::close(pipeFd[1]);
    std::string out;
    char buf[512];
    ssize_t n;
    while ((n = ::read(pipeFd[0], buf, sizeof buf)) > 0)
        out.append(buf, static_cast<std::size_t>(n));
    ::close(pipeFd[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        out += "\nthe child process did not end normally";
    return out;
}

// Each failure a line; "SKIP why" alone when the check could not be made here.
void report(const std::string& childSays)
{
    if (childSays.rfind("SKIP ", 0) == 0)
        GTEST_SKIP() << childSays.substr(5);
    EXPECT_EQ(childSays, "") << "as the child process found it";
}

}  // namespace

TEST(SaveInterrupted, AProcessKilledAtAnyMomentOfSavingLeavesTheOldOrTheNewBlock)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const ConfigFileStore store(dir.path());
    const QString path = dir.filePath(QStringLiteral("audi.cfg"));
    const ConfigBytes a = blockOf(0x11), b = blockOf(0xEE);
    ASSERT_EQ(store.save(path, a), FileError::None);

    // A save takes a few milliseconds (the data is synced to the disk before the rename), so the
    // kills are spread over the first 25 ms of the child's life: over several saves.
    constexpr int kKills = 200;
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> delayUs(0, 25'000);
    int oldSeen = 0, newSeen = 0;
    for (int i = 0; i < kKills; ++i) {
        const pid_t parent = ::getpid();
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != parent)
                ::_exit(1);
            for (;;) {  // saves until it is killed
                (void)store.save(path, b);
                (void)store.save(path, a);
            }
        }
        // Only the moment of the kill is left to chance; nothing here waits for a result.
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status));

        const QByteArray now = readAll(path);
        ASSERT_TRUE(now == raw(a) || now == raw(b)) << "after kill " << i << ": " << now.toHex().toStdString();
        (now == raw(a) ? oldSeen : newSeen) += 1;
        ASSERT_EQ(store.fileNames(), QStringList{QStringLiteral("audi.cfg")}) << "after kill " << i;
        const LoadResult loaded = store.load(path);
        ASSERT_TRUE(loaded.ok()) << "after kill " << i;
    }
    // The kills fell on both halves of the loop, so they did cut saves at different points.
    EXPECT_GT(oldSeen, 0);
    EXPECT_GT(newSeen, 0);
    std::cout << "[          ] " << kKills << " kills: old block " << oldSeen << " times, new block " << newSeen
              << " times; " << folderContent(dir.path()).size() - 1 << " temporary files left beside the file\n";
}

TEST(SaveInterrupted, AFileSizeLimitThatCutsTheWriteShortLeavesTheOldFile)
{
    // The system's own short write: the process may not make a file longer than 17 bytes.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const ConfigFileStore store(dir.path());
    const QString path = dir.filePath(QStringLiteral("audi.cfg"));
    ASSERT_EQ(store.save(path, blockOf(0x11)), FileError::None);

    report(inChild([&]() -> std::string {
        std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of ending the process
        const rlimit limit{17, 17};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return "SKIP cannot limit the file size";
        std::string failures;
        if (store.save(path, blockOf(0xEE)) != FileError::CannotWrite)
            failures += "the save over the old file did not fail\n";
        if (store.save(dir.filePath(QStringLiteral("new.cfg")), blockOf(0xEE)) != FileError::CannotWrite)
            failures += "the save of a new file did not fail\n";
        return failures;
    }));
    EXPECT_EQ(readAll(path), raw(blockOf(0x11)));
    EXPECT_EQ(folderContent(dir.path()), QStringList{QStringLiteral("audi.cfg")}) << "no new file, no leftovers";
}

TEST(SaveInterrupted, AFullDiskLeavesTheOldFileAndASaveSucceedsOnceThereIsRoomAgain)
{
    // A tiny file system of its own (16 KiB of memory), mounted where only a child process sees it.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString mountPoint = dir.path();

    report(inChild([&]() -> std::string {
        if (::unshare(CLONE_NEWNS) != 0)
            return std::string("SKIP no mount namespace here: ") + std::strerror(errno);
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || ::mount("tmpfs", mountPoint.toLocal8Bit().constData(), "tmpfs", 0, "size=16k") != 0)
            return std::string("SKIP cannot mount a small file system here: ") + std::strerror(errno);

        std::string failures;
        const auto check = [&failures](bool ok, const std::string& what) {
            if (!ok)
                failures += what + "\n";
        };
        const ConfigFileStore store(mountPoint);
        const QString path = QDir(mountPoint).filePath(QStringLiteral("audi.cfg"));
        const ConfigBytes a = blockOf(0x11), b = blockOf(0xEE);
        check(store.save(path, a) == FileError::None, "the first save failed");

        // Fill every byte that is left.
        QFile filler(QDir(mountPoint).filePath(QStringLiteral("filler.bin")));
        check(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered), "no filler");
        const QByteArray chunk(512, 'x');
        int guard = 0;
        while (filler.write(chunk) == chunk.size() && ++guard < 1000) {
        }
        filler.close();
        check(guard < 1000, "the small file system never filled up");

        check(store.save(path, b) == FileError::CannotWrite, "the save on a full disk did not fail");
        check(readAll(path) == raw(a), "the old file changed on a full disk");
        check(store.save(QDir(mountPoint).filePath(QStringLiteral("new.cfg")), b) == FileError::CannotWrite,
              "a new file on a full disk did not fail");
        check(folderContent(mountPoint) == (QStringList{QStringLiteral("audi.cfg"), QStringLiteral("filler.bin")}),
              "left behind: " + folderContent(mountPoint).join(QLatin1Char(' ')).toStdString());

        check(filler.remove(), "the filler could not be removed");
        check(store.save(path, b) == FileError::None, "the save failed with room again");
        check(readAll(path) == raw(b), "the new block is not in the file");
        ::umount(mountPoint.toLocal8Bit().constData());
        return failures;
    }));
}
