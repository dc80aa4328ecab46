// The real program, started as a technician starts it (offscreen here), against the simulated unit
// on a pseudo-terminal: it polls, the unit answers, and it ends cleanly on request.

#include "UnitProcess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <csignal>
#include <functional>
#include <regex>

using vorn::integration::UnitProcess;

namespace {

// Reads one counter from a reply made of space-separated key=number pairs. A missing key gives 0,
// and so does the empty string a timed-out command returns, so the polling loop below treats "no
// answer yet" as "no polls yet".
std::uint64_t statValue(const std::string& line, const std::string& key)
{
    // The first group accepts the key only at the start or after a space, so a longer key that
    // merely ends in the same letters does not match. With "understood=7 polls=5" and the key
    // "polls", group 2 holds "5". The key goes in unescaped and must hold no regex characters.
    const std::regex re("(^| )" + key + "=([0-9]+)");
    std::smatch m;
    return std::regex_search(line, m, re) ? std::stoull(m[2].str()) : 0;
}

}  // namespace

TEST(ToolProcess, TheProgramPollsTheSimulatedUnitAndClosesCleanly)
{
    // Declared before the tool and so destroyed after it: when an ASSERT returns early, the tool
    // goes first and the unit stays up until then.
    UnitProcess unit;
    std::string error;
    ASSERT_TRUE(unit.start({}, error)) << error;

    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    {
        // The inner block closes the file, which flushes the settings to disk before the tool is
        // started.
        QFile ini(work.filePath(QStringLiteral("TESTER.INI")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // The pseudo-terminal path is known only once start() has returned, so the settings have
        // to be written at run time.
        ini.write("[Komunikace]\r\nPort=" + QByteArray::fromStdString(unit.path()) + "\r\nObeznik=50\r\n");
    }

    QProcess tool;
    tool.setWorkingDirectory(work.path());
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), work.path());  // its own instance lock
    tool.setProcessEnvironment(env);
    tool.start(QStringLiteral(TESTER_VORNSIM_PATH), {});
    ASSERT_TRUE(tool.waitForStarted(10000));

    // Wait, without a fixed sleep, until the unit has answered a few polls.
    QElapsedTimer waited;
    waited.start();
    std::uint64_t polls = 0;
    // Ends at five polls, after 30 seconds or when the tool exits, whichever comes first; the
    // checks after the loop tell these apart.
    while (polls < 5 && waited.elapsed() < 30000 && tool.state() == QProcess::Running) {
        polls = statValue(unit.command("stats"), "polls");
        if (polls < 5)
            tool.waitForFinished(100);  // returns after 100 ms while it keeps running
    }
    // Checked before the count, so an early exit shows the tool's own error output and not just a
    // low number.
    ASSERT_EQ(tool.state(), QProcess::Running) << tool.readAllStandardError().toStdString();
    EXPECT_GE(polls, 5u);
    EXPECT_TRUE(QDir(work.filePath(QStringLiteral("data"))).exists());

    ::kill(static_cast<pid_t>(tool.processId()), SIGTERM);
    ASSERT_TRUE(tool.waitForFinished(10000));
    // Death by the default action of SIGTERM would be reported as CrashExit, so NormalExit with
    // code 0 shows that the tool handled the signal and left by itself.
    EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(tool.exitCode(), 0);

    // Nothing but polls went out: every frame the unit understood was answered by a poll reply.
    const auto stats = unit.command("stats");
    // The tool has ended and both counters come from one reply, so neither can move between the
    // two readings.
    EXPECT_EQ(statValue(stats, "understood"), statValue(stats, "polls")) << stats;
    EXPECT_EQ(unit.stop(), 0);
}

TEST(ToolProcess, ASecondCopyBringsTheFirstToTheFrontAndEndsAtOnce)
{
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Both copies get this same environment, and the lock and the socket are expected in this
    // folder, which is how the second copy can meet the first.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), work.path());
    QFile ini(work.filePath(QStringLiteral("TESTER.INI")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // No unit runs in this test: the port does not exist, and the first copy has to stay up all
    // the same.
    ini.write("[Komunikace]\nPort=/nonexistent/port\n");
    ini.close();

    QProcess first;
    first.setWorkingDirectory(work.path());
    first.setProcessEnvironment(env);
    first.start(QStringLiteral(TESTER_VORNSIM_PATH), {});
    ASSERT_TRUE(first.waitForStarted(10000));
    // The first copy listens for later ones once its socket exists.
    QElapsedTimer waited;
    waited.start();
    const QString socket = work.filePath(QStringLiteral("testerVorn.socket"));
    // The wait serves as a 50 ms pause between two looks at the folder.
    while (!QFile::exists(socket) && waited.elapsed() < 20000)
        first.waitForFinished(50);
    ASSERT_TRUE(QFile::exists(work.filePath(QStringLiteral("testerVorn.lock"))));
    ASSERT_TRUE(QFile::exists(socket));

    QProcess second;
    second.setWorkingDirectory(work.path());
    second.setProcessEnvironment(env);
    second.start(QStringLiteral(TESTER_VORNSIM_PATH), {});
    // No signal is sent to the second copy; it has to end by itself within ten seconds.
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitCode(), 0);
    // The Czech text says that the window is now in front. It has accented letters, hence the
    // decoding as UTF-8.
    EXPECT_TRUE(QString::fromUtf8(second.readAllStandardError()).contains(QStringLiteral("okno je teď vpředu")))
        << "the first copy confirmed it showed its window";
    EXPECT_EQ(first.state(), QProcess::Running) << "the first copy is unaffected";

    // --help and --version answer while a copy runs, and without a display.
    for (const char* option : {"--help", "--version"}) {
        QProcess asked;
        // Removing from a copy leaves the shared environment as it was. XDG_RUNTIME_DIR stays in,
        // so the option is answered with the running copy's lock in the same folder.
        auto bare = env;
        bare.remove(QStringLiteral("QT_QPA_PLATFORM"));
        bare.remove(QStringLiteral("DISPLAY"));
        bare.remove(QStringLiteral("WAYLAND_DISPLAY"));
        asked.setProcessEnvironment(bare);
        asked.start(QStringLiteral(TESTER_VORNSIM_PATH), {QString::fromLatin1(option)});
        ASSERT_TRUE(asked.waitForFinished(10000));
        EXPECT_EQ(asked.exitCode(), 0) << option;
        const QString out = QString::fromUtf8(asked.readAllStandardOutput());
        EXPECT_TRUE(out.contains(QStringLiteral("Tester VornSim")) || out.contains(QStringLiteral("tester-vornsim")))
            << option << ": " << out.toStdString();
    }

    ::kill(static_cast<pid_t>(first.processId()), SIGTERM);
    ASSERT_TRUE(first.waitForFinished(10000));
    EXPECT_EQ(first.exitCode(), 0);
}

TEST(ToolProcess, StartedFromTheMenuItWorksInAFolderOfTheUsersOwn)
{
    QTemporaryDir home;
    QTemporaryDir elsewhere;  // where the desktop happens to start it
    ASSERT_TRUE(home.isValid() && elsewhere.isValid());
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    env.insert(QStringLiteral("HOME"), home.path());

    QProcess tool;
    tool.setWorkingDirectory(elsewhere.path());
    tool.setProcessEnvironment(env);
    tool.start(QStringLiteral(TESTER_VORNSIM_PATH), {QStringLiteral("--desktop")});
    ASSERT_TRUE(tool.waitForStarted(10000));
    const QString folder = QDir(home.path()).filePath(QStringLiteral("TesterVornSim"));
    // On Linux this link names the current directory of the process, so the test can see the tool
    // move away from the folder it was started in.
    const QString cwdLink = QStringLiteral("/proc/%1/cwd").arg(tool.processId());
    QElapsedTimer waited;
    waited.start();
    const QString socket = QDir(home.path()).filePath(QStringLiteral("testerVorn.socket"));
    // Waiting for the socket as well lets start-up get past the change of directory before the
    // files are examined.
    while ((QFileInfo(cwdLink).symLinkTarget() != folder || !QFile::exists(socket)) && waited.elapsed() < 20000
           && tool.state() == QProcess::Running)
        tool.waitForFinished(50);
    EXPECT_EQ(QFileInfo(cwdLink).symLinkTarget(), folder) << "it works in ~/TesterVornSim";

    // The first start put the example settings there, as shipped.
    QFile made(QDir(folder).filePath(QStringLiteral("TESTER.INI")));
    QFile example(QStringLiteral(VORN_EXAMPLE_INI));
    ASSERT_TRUE(made.open(QIODevice::ReadOnly));
    ASSERT_TRUE(example.open(QIODevice::ReadOnly));
    // Neither file is opened in text mode, so this compares them byte for byte, line endings
    // included.
    EXPECT_EQ(made.readAll(), example.readAll());
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty()) << "nothing lands where the desktop started it";

    ::kill(static_cast<pid_t>(tool.processId()), SIGTERM);
    ASSERT_TRUE(tool.waitForFinished(10000));
    EXPECT_EQ(tool.exitCode(), 0);
}

TEST(ToolProcess, CtrlCOrSigtermWhileTheStartUpBoxIsOpenEndsTheTool)
{
    struct Case {
        const char* what;
        int signal;
        // Returns false when the obstacle could not be set up, which stops the test before the
        // tool is started.
        std::function<bool(const QString& ini)> make;  // what stands at TESTER.INI
    };
    const auto nothing = [](const QString&) { return true; };
    const auto folder = [](const QString& ini) { return QDir().mkdir(ini); };
    // A plain open of a FIFO for reading blocks until a writer appears, and none does here, so
    // this case also covers a start-up that could hang on the file. mkfifo returns 0 on success.
    const auto fifo = [](const QString& ini) { return ::mkfifo(QFile::encodeName(ini).constData(), 0600) == 0; };
    const Case cases[] = {
        {"no TESTER.INI, SIGTERM", SIGTERM, nothing}, {"no TESTER.INI, Ctrl+C", SIGINT, nothing},
        {"a folder, SIGTERM", SIGTERM, folder},        {"a folder, Ctrl+C", SIGINT, folder},
        {"a FIFO, SIGTERM", SIGTERM, fifo},            {"a FIFO, Ctrl+C", SIGINT, fifo},
    };
    for (const auto& c : cases) {
        // Each case needs a fresh folder: a TESTER.INI left by the case before would make mkdir or
        // mkfifo fail, and a leftover lock would end the wait too early.
        QTemporaryDir work;
        ASSERT_TRUE(work.isValid());
        ASSERT_TRUE(c.make(work.filePath(QStringLiteral("TESTER.INI")))) << c.what;
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), work.path());
        QProcess tool;
        tool.setWorkingDirectory(work.path());
        tool.setProcessEnvironment(env);
        tool.start(QStringLiteral(TESTER_VORNSIM_PATH), {});
        ASSERT_TRUE(tool.waitForStarted(10000)) << c.what;

        // The lock is taken after the stop signals and before the settings are read: from then on
        // the box about the missing file is open, or opens and finds the stop waiting.
        const QString lock = work.filePath(QStringLiteral("testerVorn.lock"));
        QElapsedTimer waited;
        waited.start();
        while (!QFile::exists(lock) && waited.elapsed() < 20000 && tool.state() == QProcess::Running)
            tool.waitForFinished(20);
        ASSERT_TRUE(QFile::exists(lock)) << c.what;

        ::kill(static_cast<pid_t>(tool.processId()), c.signal);
        ASSERT_TRUE(tool.waitForFinished(10000)) << c.what << ": the stop was swallowed";
        // Holds for SIGINT as for SIGTERM: either one left to its default action would show up as
        // CrashExit.
        EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit) << c.what;
        EXPECT_EQ(tool.exitCode(), 0) << c.what;
        // The first test finds this folder after a start with usable settings, so its absence here
        // shows where start-up ended.
        EXPECT_FALSE(QFileInfo::exists(work.filePath(QStringLiteral("data"))))
            << c.what << ": start-up went no further than the box";
    }
}
