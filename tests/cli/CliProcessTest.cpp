// vornsim-cli as a technician's script runs it, against vornsim-unit on a pseudo-terminal: what each
// command prints and ends with, and the bytes the unit received (its --verbose log, with the time
// each chunk came). Every wait is for a condition, with a generous limit; no fixed sleeps.

#include "UnitProcess.h"
#include "model/DiagBlock.h"
#include "store/SessionRecording.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <memory>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

using vorn::integration::UnitProcess;
using Bytes = std::vector<std::uint8_t>;

namespace {

// An upper bound for a hung process, not a delay: the waits end as soon as their condition holds.
constexpr int kLimitMs = 30000;

// The simulated unit's factory configuration, written out.
const Bytes kFactoryBlock = {
    0x01, 0x40, 0x32, 0x01, 0x0A, 0x0A, 0x1E, 0x00, 0xD8, 0xD8, 0xC4, 0xC4, 0xB0, 0xB0, 0x9C, 0x9C, 0x00,
    0x28, 0x5A, 0x96, 0x00, 0x46, 0x14, 0x6E, 0x28, 0x96, 0x46, 0xC8, 0x64, 0x14, 0x28, 0x0F, 0x2D, 0x03,
};

// A block of our own: STAVJ 0x80, other speeds and limits, the uninterpreted bytes set.
Bytes ownBlock()
{
    // Bytes 0 and 33, the lead 0x01 and the trail 0x03, stay as they are, so the result still
    // passes as a configuration file.
    Bytes b = kFactoryBlock;
    b[1] = 0x80;
    b[4] = 0x5A;
    b[8] = 0xC4;
    b[16] = 0x11;
    b[21] = 0x50;
    b[32] = 0x33;
    return b;
}

// Lets an expected exchange be written as a sum of its messages. The left operand is a copy that
// grows, so the named pieces stay unchanged.
Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// An exit code of -1 means that the run did not end by itself: it failed to start, ran out of time
// or crashed.
struct CliResult {
    int exitCode = -1;
    QString out;
    QString err;
};

QProcessEnvironment cliEnvironment()
{
    auto env = QProcessEnvironment::systemEnvironment();
    // The C locale: names with diacritics must come through as UTF-8 all the same.
    env.insert(QStringLiteral("LANG"), QStringLiteral("C"));
    // LC_ALL outranks LANG and the single LC_ variables, so a locale inherited from the system
    // environment cannot get through.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    return env;
}

// How a run waits for the CLI: blocked in waitForFinished, or serving this thread's event loop (a
// line of the test's own answers from it meanwhile).
enum class Wait { Blocked, ServingEvents };

// Runs the CLI once to its end and collects what it printed. Relative paths in the arguments are
// resolved in workDir. A run that does not finish in time is killed and reported in err, so the
// caller's checks fail with a reason.
CliResult runCli(const QStringList& arguments, const QString& workDir, Wait wait = Wait::Blocked)
{
    QProcess cli;
    cli.setWorkingDirectory(workDir);
    cli.setProcessEnvironment(cliEnvironment());
    cli.start(QStringLiteral(VORNSIM_CLI_PATH), arguments);
    CliResult r;
    const auto finished = [&] {
        if (wait == Wait::Blocked)
            return cli.waitForFinished(kLimitMs);
        // Needed when this thread also plays the unit: a blocking wait would keep the notifier of
        // FixedReplyLine from firing, and the CLI would wait for a reply that cannot come.
        return QTest::qWaitFor([&] { return cli.state() == QProcess::NotRunning; }, kLimitMs);
    };
    if (!cli.waitForStarted(kLimitMs) || !finished()) {
        cli.kill();
        cli.waitForFinished();
        r.err = QStringLiteral("vornsim-cli did not finish");
        return r;
    }
    // After a crash the exit code has no meaning, so -1 takes its place.
    r.exitCode = cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1;
    r.out = QString::fromUtf8(cli.readAllStandardOutput());
    r.err = QString::fromUtf8(cli.readAllStandardError());
    return r;
}

// The bytes the unit received, from its --verbose log.
Bytes wireIn(const QString& logPath)
{
    // Keeps the bytes in the order of the log and drops the times recorded with them.
    Bytes out;
    for (const vorn::integration::ByteIn& in : vorn::integration::bytesReceived(logPath))
        out.push_back(in.byte);
    return out;
}

// Gives upper-case pairs with spaces, such as "02 FF 03", so that a failed comparison shows both
// exchanges in readable form.
std::string hex(const Bytes& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()))
        .toHex(' ')
        .toUpper()
        .toStdString();
}

// A file that cannot be opened gives no bytes, which differs from any block expected here, so a
// missing file fails the comparison without a check of its own. The signed chars turn back into
// byte values modulo 256: -40 becomes 0xD8.
Bytes fileBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray a = f.readAll();
    return Bytes(a.begin(), a.end());
}

// The file is closed on return, so a CLI started afterwards finds all its bytes.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray raw(const Bytes& b) { return QByteArray(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(b.size())); }

// A unit of its own, logging what it receives into the test's folder.
class Unit {
public:
    // The log is set before the start, and extra options such as --fault follow --verbose. A
    // failed start is recorded with EXPECT because ASSERT cannot be used in a constructor.
    Unit(const QString& folder, const QString& name, const QStringList& extra = {})
        : m_log(QDir(folder).filePath(name + QStringLiteral(".log")))
    {
        m_process.setErrorLog(m_log);
        std::string error;
        m_started = m_process.start(QStringList{QStringLiteral("--verbose")} + extra, error);
        EXPECT_TRUE(m_started) << error;
    }
    [[nodiscard]] QString port() const { return QString::fromStdString(m_process.path()); }
    // What has arrived so far.
    [[nodiscard]] Bytes wire() const { return wireIn(m_log); }
    // Ends the unit, so its log is complete, and returns what it received.
    Bytes stopAndWire()
    {
        // Reading comes after the stop: a running unit could still add to its log.
        EXPECT_EQ(m_process.stop(), 0);
        return wireIn(m_log);
    }

private:
    QString m_log;
    UnitProcess m_process;
    bool m_started = false;
};

// Gives each test a working directory of its own, where the CLI looks for TESTER.INI, keeps its
// data folder and resolves file names. Files from one test thus do not reach another.
class Cli : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(work.isValid()); }
    QString path(const QString& name) const { return work.filePath(name); }
    CliResult run(const QStringList& arguments) { return runCli(arguments, work.path()); }
    // Names the port on the command line, so these runs need no TESTER.INI. The options go before
    // the command; its own arguments follow.
    CliResult runOn(const Unit& unit, const QStringList& arguments)
    {
        return run(QStringList{QStringLiteral("--port"), unit.port(), QStringLiteral("--timeout"), QStringLiteral("3000")}
                   + arguments);
    }

    QTemporaryDir work;
};

std::string describe(const CliResult& r)
{
    return "exit " + std::to_string(r.exitCode) + "\nstdout:\n" + r.out.toStdString() + "stderr:\n" + r.err.toStdString();
}

}  // namespace

TEST_F(Cli, ReadSavesTheUnitsBlockAndSendsOnlyTheRequest)
{
    Unit unit(work.path(), QStringLiteral("unit"));
    // The name has a diacritic and a space, so it also checks that arguments and messages survive
    // the C locale.
    const auto r = runOn(unit, {QStringLiteral("read"), QStringLiteral("vůz 1.cfg")});
    EXPECT_EQ(r.exitCode, 0) << describe(r);
    EXPECT_TRUE(r.out.isEmpty()) << "results go to the file, messages to stderr";
    EXPECT_TRUE(r.err.contains(QStringLiteral("vůz 1.cfg"))) << describe(r);
    EXPECT_EQ(fileBytes(path(QStringLiteral("vůz 1.cfg"))), kFactoryBlock);
    EXPECT_EQ(hex(unit.stopAndWire()), "02 FF 03") << "no polls, nothing else";
}

TEST_F(Cli, WriteSendsWhatTheWindowSendsAndReadsTheBlockBack)
{
    const Bytes block = ownBlock();
    // The command's 3 bytes and the block's 34 make 37. With --store the whole exchange is 37 + 3
    // for the read-back + 8 for the two store messages = 48 bytes.
    const Bytes commandAndBlock = Bytes{0x02, 0xEE, 0x03} + block;
    const Bytes readBack{0x02, 0xFF, 0x03};
    // RAM->EEPROM as the window's button: STAVJ 0x80 goes out with bit 6 set and bit 7 cleared.
    const Bytes store{0x02, 0xB4, 0x30, 0x40, 0x03, 0x02, 0x04, 0x03};
    struct Case {
        QStringList options;
        Bytes wire;
        const char* message;
    };
    const Case cases[] = {
        {{}, commandAndBlock + readBack, "zpětně přečten a shodný"},
        {{QStringLiteral("--no-verify")}, commandAndBlock, "odeslán"},
        {{QStringLiteral("--store")}, commandAndBlock + readBack + store, "RAM->EEPROM"},
        {{QStringLiteral("--store"), QStringLiteral("--no-verify")}, commandAndBlock + store, "RAM->EEPROM"},
    };
    writeFile(path(QStringLiteral("own.cfg")), raw(block));
    int i = 0;
    for (const auto& c : cases) {
        const std::string label = c.options.join(u' ').toStdString();
        // A fresh unit for each case starts from the factory block and writes a log of its own, so
        // neither the RAM nor the bytes of an earlier case show up here.
        Unit unit(work.path(), QStringLiteral("unit%1").arg(i++));
        const auto r = runOn(unit, QStringList{QStringLiteral("write"), QStringLiteral("own.cfg")} + c.options);
        EXPECT_EQ(r.exitCode, 0) << label << "\n" << describe(r);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << label << "\n" << describe(r);

        // What the unit now holds in RAM, read by the CLI itself.
        const auto back = runOn(unit, {QStringLiteral("read"), QStringLiteral("back.cfg")});
        ASSERT_EQ(back.exitCode, 0) << describe(back);
        // The store sequence itself writes 0x40 into STAVJ, so with --store the unit no longer
        // holds the 0x80 of the file. Without it the block comes back as sent.
        Bytes expected = block;
        if (c.options.contains(QStringLiteral("--store")))
            expected[1] = 0x40;
        EXPECT_EQ(fileBytes(path(QStringLiteral("back.cfg"))), expected) << label;

        EXPECT_EQ(hex(unit.stopAndWire()), hex(c.wire + readBack)) << label << " (the last 02 FF 03 is the test's read)";
        // When the block goes (50 ms after its command) is the engine's second stage, tested on the
        // manual clock (tests/link, and CliSession here): real time on a busy machine proves nothing.
    }
}

namespace {

// A unit that answers every 02 FF 03 with a block fixed by the test, whatever it was sent: a
// pseudo-terminal served by the test itself, with everything it received.
class FixedReplyLine {
public:
    // Leaves m_path empty when a step up to the name fails, and the test checks that before it
    // uses the line.
    explicit FixedReplyLine(Bytes reply) : m_reply(std::move(reply))
    {
        // Without O_NONBLOCK the reading loop in serve() would hang once the waiting bytes were
        // used up.
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0)
            return;
        char name[128] = {};
        if (::ptsname_r(m_master, name, sizeof name) != 0)
            return;
        m_path = QString::fromLatin1(name);
        // Raw mode, because a terminal's usual settings would echo bytes back, gather them into
        // lines and take 0x03 for Ctrl+C, and 0x03 ends the messages here.
        termios t{};
        if (::tcgetattr(m_master, &t) == 0) {
            ::cfmakeraw(&t);
            ::tcsetattr(m_master, TCSANOW, &t);
        }
        // Held open here too, so the line does not hang up between the tool's opening and closing.
        m_keepAlive = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        // Fires only while this thread's event loop runs, so a test that uses this line has to
        // wait with Wait::ServingEvents.
        m_notifier = std::make_unique<QSocketNotifier>(m_master, QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { serve(); });
    }
    ~FixedReplyLine()
    {
        // The notifier goes first: it must not watch a descriptor that is already closed.
        m_notifier.reset();
        if (m_keepAlive >= 0)
            ::close(m_keepAlive);
        if (m_master >= 0)
            ::close(m_master);
    }
    [[nodiscard]] const QString& path() const { return m_path; }
    [[nodiscard]] const Bytes& received() const { return m_in; }

private:
    void serve()
    {
        std::uint8_t buf[256];
        ssize_t n;
        // Takes what is there until read() finds nothing more; one notification may stand for
        // several chunks.
        while ((n = ::read(m_master, buf, sizeof buf)) > 0)
            m_in.insert(m_in.end(), buf, buf + n);
        // Looks for the request in a window of three bytes that moves on by one and keeps its
        // place between calls. After 02 FF the window does not fit yet and m_scanned stays 0; when
        // 03 arrives, 0 + 3 <= 3 holds, the reply goes out and m_scanned becomes 1. A request
        // split over two reads is thus found, and none is answered twice. The blocks sent in these
        // tests hold no 0x02, so they cannot set off a reply.
        for (; m_scanned + 3 <= m_in.size(); ++m_scanned) {
            if (m_in[m_scanned] == 0x02 && m_in[m_scanned + 1] == 0xFF && m_in[m_scanned + 2] == 0x03)
                (void)!::write(m_master, m_reply.data(), m_reply.size());
        }
    }

    Bytes m_reply;
    Bytes m_in;
    // Start of the next window to check; the windows before it have been dealt with.
    std::size_t m_scanned = 0;
    int m_master = -1;
    // A second descriptor on the terminal's other side, -1 until it is open.
    int m_keepAlive = -1;
    QString m_path;
    std::unique_ptr<QSocketNotifier> m_notifier;
};


}  // namespace

// The unit keeps a block other than the one it was sent (a unit that refuses some values, a
// second program on the line): write says so with exit 1, prints the registers that differ, and
// RAM->EEPROM does not follow, so the unit's EEPROM keeps what it had.
TEST_F(Cli, WriteThatReadsBackAnotherBlockEndsWith1AndStoresNothing)
{
    const Bytes block = ownBlock();
    writeFile(path(QStringLiteral("own.cfg")), raw(block));
    struct Case {
        QStringList options;
        const char* message;
    };
    const Case cases[] = {
        {{}, "ŘJ vrátila jiný blok, než dostala"},
        {{QStringLiteral("--store")}, "ŘJ vrátila jiný blok, než dostala; do EEPROM se neukládalo"},
    };
    for (const auto& c : cases) {
        const std::string label = c.options.join(u' ').toStdString();
        // The file sent is ownBlock(), so a reply with the factory block differs in the seven
        // bytes changed there.
        FixedReplyLine line(kFactoryBlock);
        ASSERT_FALSE(line.path().isEmpty());
        // The test's line answers from this thread's event loop while the CLI runs.
        const auto r = runCli(QStringList{QStringLiteral("--port"), line.path(), QStringLiteral("--timeout"),
                                          QStringLiteral("3000"), QStringLiteral("write"), QStringLiteral("own.cfg")}
                                  + c.options,
                              work.path(), Wait::ServingEvents);
        EXPECT_EQ(r.exitCode, 1) << label << "\n" << describe(r);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << label << "\n" << describe(r);
        // The differing registers, as diff shows them: STAVJ (0x80 sent, 0x40 back) among them.
        EXPECT_TRUE(r.out.contains(QStringLiteral("STAVJ"))) << label << "\n" << describe(r);
        // Shows that the output is limited to the differences and is not a listing of the whole
        // block.
        EXPECT_FALSE(r.out.contains(QStringLiteral("TPSST"))) << "a register that is the same is not listed";
        // The command, the block, the read-back and nothing else: no STAVJ write, no 02 04 03.
        EXPECT_EQ(hex(line.received()), hex(Bytes{0x02, 0xEE, 0x03} + block + Bytes{0x02, 0xFF, 0x03})) << label;
        EXPECT_EQ(fileBytes(path(QStringLiteral("own.cfg"))), block) << "the file is left as it was";
    }
}

// The line goes away while a command waits for the unit (the adapter pulled, the unit's line
// hung up): exit 3 with the reason, no file from a read, no RAM->EEPROM after a write.
TEST_F(Cli, APortThatGoesAwayMidCommandEndsWith3)
{
    struct Case {
        const char* what;
        QStringList arguments;
    };
    const Case cases[] = {
        {"read", {"read", "a.cfg"}},
        {"diag", {"diag"}},
        {"write, at its read-back", {"write", "good.cfg", "--store"}},
        {"monitor", {"monitor"}},
    };
    // A valid file, so that the write gets past its file check and reaches the read-back, where
    // the line is lost.
    writeFile(path(QStringLiteral("good.cfg")), raw(kFactoryBlock));
    int i = 0;
    for (const auto& c : cases) {
        // The unit hangs its line up instead of sending its reply.
        Unit unit(work.path(), QStringLiteral("hangup%1").arg(i++), {QStringLiteral("--fault"), QStringLiteral("hang-up")});
        const auto r = runOn(unit, c.arguments);
        EXPECT_EQ(r.exitCode, 3) << c.what << "\n" << describe(r);
        EXPECT_TRUE(r.err.contains(QStringLiteral("spojení s ŘJ se ztratilo"))) << c.what << "\n" << describe(r);
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("a.cfg")))) << c.what;
        const Bytes wire = unit.stopAndWire();
        // The search ends at wire.end() when the block is not in the log. That must be true for
        // read, diag and monitor and false for write, whose block had gone out before its
        // read-back broke off.
        EXPECT_EQ(std::search(wire.begin(), wire.end(), kFactoryBlock.begin(), kFactoryBlock.end()) == wire.end(),
                  c.arguments[0] != QStringLiteral("write"))
            << c.what;
        // The beginnings of the two store messages: the command 02 04 03 and the write to STAVJ.
        // Neither may appear, although the write was called with --store.
        for (const Bytes& never : {Bytes{0x02, 0x04, 0x03}, Bytes{0x02, 0xB4, 0x30}})
            EXPECT_EQ(std::search(wire.begin(), wire.end(), never.begin(), never.end()), wire.end())
                << c.what << ": " << hex(wire);
    }
}

TEST_F(Cli, ClearErrorsSendsThreeBytesAndTheCountersGo)
{
    Unit unit(work.path(), QStringLiteral("unit"));
    // Adds up the rich and lean counts of all the errors in the JSON output. Output that cannot be
    // parsed gives 0, which the check on the first sum catches.
    const auto counters = [&] {
        const auto r = runOn(unit, {QStringLiteral("diag"), QStringLiteral("--json")});
        EXPECT_EQ(r.exitCode, 0) << describe(r);
        int sum = 0;
        for (const auto& e : QJsonDocument::fromJson(r.out.toUtf8()).object()[QStringLiteral("errors")].toArray())
            sum += e.toObject()[QStringLiteral("rich")].toInt() + e.toObject()[QStringLiteral("lean")].toInt();
        return sum;
    };
    const int before = counters();
    // With a sum of 0 at the start, the comparison after the clearing could not succeed.
    ASSERT_GT(before, 0) << "the unit's factory record has errors counted";
    const auto r = runOn(unit, {QStringLiteral("clear-errors")});
    EXPECT_EQ(r.exitCode, 0) << describe(r);
    // The engine model may count a new error at any time, but not all of them back.
    EXPECT_LT(counters(), before);
    // Two diag requests, 02 80 03, around the one clearing command, 02 90 03.
    EXPECT_EQ(hex(unit.stopAndWire()), "02 80 03 02 90 03 02 80 03");
}

TEST_F(Cli, DiagPrintsTheRecordWithTheTextsOfTheDiagnosticsPage)
{
    Unit unit(work.path(), QStringLiteral("unit"));
    const auto text = runOn(unit, {QStringLiteral("diag")});
    EXPECT_EQ(text.exitCode, 0) << describe(text);
    // The spaces inside these texts are the columns of the printout, so a changed column width
    // fails here.
    for (const char* expected : {"versia           23", "rok produkcji    2019", "przebieg         123456",
                                 "ostatni servis   14/06/23", "bieg jałowy                       2      5"})
        EXPECT_TRUE(text.out.contains(QString::fromUtf8(expected))) << expected << "\n" << describe(text);

    const auto json = runOn(unit, {QStringLiteral("diag"), QStringLiteral("--json")});
    ASSERT_EQ(json.exitCode, 0) << describe(json);
    QJsonParseError error{};
    const QJsonObject doc = QJsonDocument::fromJson(json.out.toUtf8(), &error).object();
    // The parser reports an error for anything that follows the document, so a stray message on
    // stdout is caught too.
    ASSERT_EQ(error.error, QJsonParseError::NoError) << "one JSON document:\n" << json.out.toStdString();
    // The texts are the page's: decoding the reply the CLI got gives them again.
    const QByteArray reply = QByteArray::fromHex(doc[QStringLiteral("reply")].toString().toLatin1());
    // Decodes the raw reply with the model's own decoder, which gives the expected texts without
    // writing them out a second time.
    const auto record = vorn::model::decodeDiagBlock(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(reply.data()), static_cast<std::size_t>(reply.size())));
    ASSERT_TRUE(record);
    // Each field named by the page's control, with the page's text of it.
    const auto texts = vorn::model::diagFieldTexts(*record);
    // In the order of diagFieldTexts: the loop below pairs names and texts by index alone.
    const char* const controls[] = {"VJednotky", "CSerie", "RVyroby", "PCelkem", "PLPG", "STacho", "Servis", "CServisu"};
    const QJsonArray fields = doc[QStringLiteral("fields")].toArray();
    ASSERT_EQ(fields.size(), static_cast<qsizetype>(std::size(controls)));
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const auto o = fields[i].toObject();
        EXPECT_EQ(o[QStringLiteral("control")].toString(), QString::fromLatin1(controls[i]));
        EXPECT_EQ(o[QStringLiteral("text")].toString().toStdString(), texts[static_cast<std::size_t>(i)].text);
    }
    const QJsonObject idle = doc[QStringLiteral("errors")].toArray()[0].toObject();
    EXPECT_EQ(idle[QStringLiteral("richControl")].toString(), QStringLiteral("CVB"));
    EXPECT_EQ(idle[QStringLiteral("leanControl")].toString(), QStringLiteral("CVC"));
    EXPECT_EQ(hex(unit.stopAndWire()), "02 80 03 02 80 03");
}

TEST_F(Cli, WithAVehicleReadWriteAndDiagAreFiledInItsFolderAsTheWindowFilesThem)
{
    Unit unit(work.path(), QStringLiteral("unit"));
    // The folder bears the upper-case plate, while the first command gives it in lower case; the
    // later commands use upper case and must reach the same folder.
    const QString vehicle = path(QStringLiteral("data/vozidla/1AB 2345"));
    const auto read = runOn(unit, {QStringLiteral("--vehicle"), QStringLiteral("1ab 2345"), QStringLiteral("read"),
                                   QStringLiteral("a.cfg")});
    ASSERT_EQ(read.exitCode, 0) << describe(read);
    EXPECT_TRUE(QFileInfo(QDir(vehicle).filePath(QStringLiteral("vozidlo.txt"))).isFile()) << "a new vehicle is made";
    QStringList history = QDir(QDir(vehicle).filePath(QStringLiteral("history"))).entryList(QDir::Files, QDir::Name);
    // Reading files one copy in the history, besides the a.cfg asked for.
    ASSERT_EQ(history.size(), 1);
    EXPECT_TRUE(history[0].endsWith(QStringLiteral("_nacteno.cfg")));
    EXPECT_EQ(fileBytes(QDir(vehicle).filePath(QStringLiteral("history/")) + history[0]), kFactoryBlock);

    writeFile(path(QStringLiteral("own.cfg")), raw(ownBlock()));
    const auto write = runOn(unit, {QStringLiteral("write"), QStringLiteral("own.cfg"), QStringLiteral("--vehicle"),
                                    QStringLiteral("1AB 2345")});
    ASSERT_EQ(write.exitCode, 0) << describe(write);
    history = QDir(QDir(vehicle).filePath(QStringLiteral("history"))).entryList(QDir::Files, QDir::Name);
    // One more than after the read: the block sent is filed, and the read-back that confirms it
    // adds no file.
    ASSERT_EQ(history.size(), 2) << history.join(u' ').toStdString();
    // When no name matches, value(0) gives an empty text. The path is then that of the folder,
    // which yields no bytes, and the comparison fails without an index out of range.
    const QString sent = history.filter(QStringLiteral("_odeslano")).value(0);
    EXPECT_EQ(fileBytes(QDir(vehicle).filePath(QStringLiteral("history/")) + sent), ownBlock());

    const auto diag = runOn(unit, {QStringLiteral("diag"), QStringLiteral("--vehicle"), QStringLiteral("1AB 2345")});
    ASSERT_EQ(diag.exitCode, 0) << describe(diag);
    const QStringList records = QDir(QDir(vehicle).filePath(QStringLiteral("diagnostics"))).entryList(QDir::Files);
    ASSERT_EQ(records.size(), 1);
    const Bytes record = fileBytes(QDir(vehicle).filePath(QStringLiteral("diagnostics/")) + records[0]);
    // The record is the reply as it came over the line, with its lead 0x02 and its trail 0x03.
    ASSERT_EQ(record.size(), 34U);
    EXPECT_EQ(record.front(), 0x02);
    EXPECT_EQ(record.back(), 0x03);
    // Nothing in the tool's own folders.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("data/history"))));

    // A vehicles' folder that cannot be made costs nothing on the wire.
    QDir(vehicle).removeRecursively();
    QDir(path(QStringLiteral("data/vozidla"))).removeRecursively();
    // A plain file under the folder's name stops the folder from being made, and unlike missing
    // permissions it does so for root as well.
    writeFile(path(QStringLiteral("data/vozidla")), "not a folder");
    // The unit goes on running, so the length of its log now, compared with that at the end, shows
    // whether the blocked command sent anything.
    const Bytes before = unit.wire();
    const auto blocked = runOn(unit, {QStringLiteral("diag"), QStringLiteral("--vehicle"), QStringLiteral("1AB 2345")});
    EXPECT_EQ(blocked.exitCode, 5) << describe(blocked);
    EXPECT_TRUE(blocked.err.contains(QStringLiteral("vozidlo 1AB 2345 nelze založit"))) << describe(blocked);
    EXPECT_EQ(unit.stopAndWire().size(), before.size());
}

TEST_F(Cli, MonitorPrintsALineForEachAcceptedPollFromThePortOfTesterIni)
{
    Unit unit(work.path(), QStringLiteral("unit"));
    // The port comes from the file alone: run() is used below instead of runOn(), which would pass
    // --port. 0x32 is an interval of 3*16 + 2 = 50 ms.
    writeFile(path(QStringLiteral("TESTER.INI")),
              "[Komunikace]\r\nPort=" + unit.port().toUtf8() + "\r\nObeznik=0x32\r\n");
    const auto r = run({QStringLiteral("monitor"), QStringLiteral("--count"), QStringLiteral("4"), QStringLiteral("--csv")});
    EXPECT_EQ(r.exitCode, 0) << describe(r);
    const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    // The header, the line of thresholds and the four polls asked for with --count.
    ASSERT_EQ(lines.size(), 6) << describe(r);
    // The window's recording format: the header, the thresholds, one line a poll.
    EXPECT_EQ(lines[0], QStringLiteral("cas_ms,druh,tps,lambda,poloha,tps_V,lambda_V,rezim,emulace,data"));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("0,prahy,,,,,,,,6="))) << lines[1].toStdString();
    // A time, the kind, three whole numbers, two voltages with two decimals, one of four regimes,
    // "ne" for the emulation and an empty last column. The row is anchored at both ends, so a
    // further column would not match.
    static const QRegularExpression row(QStringLiteral(
        R"(^\d+,odpoved,\d+,\d+,\d+,\d\.\d\d,\d\.\d\d,(volnoběh|malé zatížení|velké zatížení|maximální zatížení),ne,$)"));
    for (int i = 2; i < lines.size(); ++i)
        EXPECT_TRUE(row.match(lines[i]).hasMatch()) << lines[i].toStdString();
    // ... which the window opens as a recording.
    const auto read = vorn::store::parseRecording(r.out.toUtf8());
    ASSERT_TRUE(read.recording.has_value()) << read.error.toStdString();
    EXPECT_EQ(read.recording->samples.size(), 4u);

    // The configuration for the regime's boundaries, then polls, and nothing else.
    const Bytes wire = unit.stopAndWire();
    // 3 bytes of configuration request and 4 polls of 3 bytes make at least 15. More is allowed,
    // since another poll may go out before the monitor stops.
    ASSERT_GE(wire.size(), 3u + 4 * 3);
    EXPECT_EQ(hex(Bytes(wire.begin(), wire.begin() + 3)), "02 FF 03");
    for (std::size_t i = 3; i + 3 <= wire.size(); i += 3)
        EXPECT_EQ(hex(Bytes(wire.begin() + static_cast<long>(i), wire.begin() + static_cast<long>(i) + 3)), "02 0F 03");
    // A remainder would mean a message cut short or a stray byte, which the loop above does not
    // reach.
    EXPECT_EQ(wire.size() % 3, 0u);
}

TEST_F(Cli, CtrlCEndsAMonitorCleanlyAndFreesThePort)
{
    Unit unit(work.path(), QStringLiteral("unit"));
    QProcess monitor;
    monitor.setWorkingDirectory(work.path());
    monitor.setProcessEnvironment(cliEnvironment());
    monitor.start(QStringLiteral(VORNSIM_CLI_PATH), {QStringLiteral("--port"), unit.port(), QStringLiteral("monitor")});
    ASSERT_TRUE(monitor.waitForStarted(kLimitMs));
    // Also ends when the monitor stops early, so that a failure does not use up the whole limit.
    // The next check tells the two ways out of the wait apart.
    ASSERT_TRUE(QTest::qWaitFor([&] { return monitor.readAllStandardOutput().count('\n') > 0 || monitor.state() != QProcess::Running; }, kLimitMs));
    ASSERT_EQ(monitor.state(), QProcess::Running) << monitor.readAllStandardError().toStdString();
    ::kill(static_cast<pid_t>(monitor.processId()), SIGINT);
    ASSERT_TRUE(monitor.waitForFinished(kLimitMs));
    // A process killed by the signal itself would report CrashExit; NormalExit shows that the CLI
    // took the signal and ended on its own.
    EXPECT_EQ(monitor.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(monitor.exitCode(), 0) << "Ctrl+C is how a monitor ends";

    // The port was closed: the next command opens it at once.
    const auto r = runOn(unit, {QStringLiteral("read"), QStringLiteral("a.cfg")});
    EXPECT_EQ(r.exitCode, 0) << describe(r);
}

TEST_F(Cli, CtrlCOrSigtermEndsAWaitingCommandWithTheShellsCode)
{
    // Each signal gets a new silent unit. Expected are 128 + 2 = 130 for SIGINT and 128 + 15 = 143
    // for SIGTERM.
    for (const int signal : {SIGINT, SIGTERM}) {
        Unit unit(work.path(), QStringLiteral("silent%1").arg(signal), {QStringLiteral("--fault"), QStringLiteral("no-reply")});
        QProcess read;
        read.setWorkingDirectory(work.path());
        read.setProcessEnvironment(cliEnvironment());
        // The time-out of 60 s is longer than the test's own limit of 30 s, so an end within the
        // limit comes from the signal and not from the missing reply.
        read.start(QStringLiteral(VORNSIM_CLI_PATH),
                   {QStringLiteral("--port"), unit.port(), QStringLiteral("--timeout"), QStringLiteral("60000"),
                    QStringLiteral("read"), QStringLiteral("a.cfg")});
        ASSERT_TRUE(read.waitForStarted(kLimitMs));
        // Once the request is out, the CLI waits for a reply that never comes.
        ASSERT_TRUE(QTest::qWaitFor([&] { return unit.wire().size() >= 3; }, kLimitMs));
        ::kill(static_cast<pid_t>(read.processId()), signal);
        ASSERT_TRUE(read.waitForFinished(kLimitMs));
        EXPECT_EQ(read.exitStatus(), QProcess::NormalExit) << "ended by its own hand, port closed";
        EXPECT_EQ(read.exitCode(), 128 + signal);
        EXPECT_TRUE(QString::fromUtf8(read.readAllStandardError()).contains(QStringLiteral("přerušeno")));
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("a.cfg"))));
    }
}

TEST_F(Cli, FailuresEndWithTheirOwnExitCodes)
{
    writeFile(path(QStringLiteral("good.cfg")), raw(kFactoryBlock));
    // 33 bytes: the trail is cut off, one byte short of a block.
    writeFile(path(QStringLiteral("short.cfg")), raw(Bytes(kFactoryBlock.begin(), kFactoryBlock.begin() + 33)));
    // The two units serve all the cases, so the silent one's log gathers the requests of several
    // commands.
    Unit silent(work.path(), QStringLiteral("silent"), {QStringLiteral("--fault"), QStringLiteral("no-reply")});
    Unit spoilt(work.path(), QStringLiteral("spoilt"), {QStringLiteral("--fault"), QStringLiteral("wrong-lead")});
    const QString silentPort = silent.port();
    const QString spoiltPort = spoilt.port();
    // Short, because the commands to these units are expected to run into it.
    const QString quick = QStringLiteral("300");

    struct Case {
        const char* what;
        QStringList arguments;
        int exitCode;
        const char* errContains;
    };
    // The order of the rows with silentPort matters: the log check at the end expects their
    // requests one after another. A new row that sends something to that unit has to be added
    // there as well.
    const Case cases[] = {
        {"no such port", {"--port", "/dev/no-such-tty", "read", "a.cfg"}, 3, "neexistuje"},
        {"no port given and no TESTER.INI", {"diag"}, 3, "--port"},
        {"a unit that never answers: read", {"--port", silentPort, "--timeout", quick, "read", "a.cfg"}, 4, "neodpověděla do 300 ms"},
        {"a unit that never answers: diag", {"--port", silentPort, "--timeout", quick, "diag"}, 4, "neodpověděla"},
        {"a unit that never answers: write", {"--port", silentPort, "--timeout", quick, "write", "good.cfg"}, 4, "neodpověděla"},
        {"a unit that never answers: monitor", {"--port", silentPort, "--timeout", quick, "monitor"}, 4, "neodpověděla"},
        {"a spoilt reply: read", {"--port", spoiltPort, "--timeout", quick, "read", "a.cfg"}, 4, "poškozeně"},
        {"a spoilt reply: diag", {"--port", spoiltPort, "--timeout", quick, "diag"}, 4, "poškozeně"},
        {"a damaged file: write", {"--port", silentPort, "write", "short.cfg"}, 5, "Poškozený konfigurační soubor!"},
        {"a missing file: write", {"--port", silentPort, "write", "none.cfg"}, 5, "nelze otevřít"},
        {"a file that cannot be written: read", {"--port", silentPort, "read", "no-such-folder/a.cfg"}, 5, "nelze uložit"},
        {"a folder for a file: read", {"--port", silentPort, "read", "."}, 5, "nelze uložit"},
        {"wrong arguments: no command", {}, 2, "Použití"},
        {"wrong arguments: unknown command", {"erase"}, 2, "Použití"},
        {"wrong arguments: bad time-out", {"read", "a.cfg", "--timeout", "soon"}, 2, "Použití"},
        {"wrong arguments: an option of another command", {"clear-errors", "--json"}, 2, "Použití"},
    };
    for (const auto& c : cases) {
        const auto r = run(c.arguments);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.what << "\n" << describe(r);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.errContains))) << c.what << "\n" << describe(r);
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("a.cfg")))) << c.what << ": no file from a failed read";
        // Wrong arguments bring the usage text on stderr and leave stdout empty, so a script that
        // reads the output gets nothing to mistake for a result.
        if (c.exitCode == 2) {
            EXPECT_TRUE(r.out.isEmpty()) << c.what;
        }
    }
    // A file's fault is found before anything goes on the wire; a silent unit got only the requests.
    EXPECT_EQ(hex(silent.stopAndWire()),
              hex(Bytes{0x02, 0xFF, 0x03} + Bytes{0x02, 0x80, 0x03} + Bytes{0x02, 0xEE, 0x03} + kFactoryBlock
                  + Bytes{0x02, 0xFF, 0x03} + Bytes{0x02, 0xFF, 0x03}));
    // Checks only that this unit ends with 0; what it received is not compared.
    spoilt.stopAndWire();
}

TEST_F(Cli, APortInUseIsSaidToBeBusy)
{
    Unit unit(work.path(), QStringLiteral("unit"));
    QProcess holder;
    holder.setProcessEnvironment(cliEnvironment());
    holder.start(QStringLiteral(VORNSIM_CLI_PATH), {QStringLiteral("--port"), unit.port(), QStringLiteral("monitor")});
    ASSERT_TRUE(holder.waitForStarted(kLimitMs));
    // The first line of output proves that the monitor has the port open. A read started earlier
    // might get it first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return holder.readAllStandardOutput().count('\n') > 0; }, kLimitMs));

    const auto r = runOn(unit, {QStringLiteral("read"), QStringLiteral("a.cfg")});
    EXPECT_EQ(r.exitCode, 3) << describe(r);
    EXPECT_TRUE(r.err.contains(QStringLiteral("jiný program"))) << describe(r);

    ::kill(static_cast<pid_t>(holder.processId()), SIGTERM);
    ASSERT_TRUE(holder.waitForFinished(kLimitMs));
    // For a monitor, SIGTERM is an ordinary end with 0, unlike a command stopped while it waits
    // for a reply, which ends with 143.
    EXPECT_EQ(holder.exitCode(), 0);
}

TEST_F(Cli, ShowAndDiffOnATableOfFiles)
{
    // A byte's index is its register's number, so the changes show up as registers 8 and 30.
    Bytes other = kFactoryBlock;
    other[8] = 0x00;   // a speed shown as 255
    other[30] = 0x63;  // an emulation limit
    Bytes wrongLead = kFactoryBlock;
    wrongLead[0] = 0x02;
    Bytes wrongTrail = kFactoryBlock;
    wrongTrail[33] = 0x00;
    // A whole block with more bytes after it. It is accepted, and the tail counts neither in show
    // nor in diff.
    const QByteArray longer = raw(kFactoryBlock) + QByteArray("tail of an older tool");
    writeFile(path(QStringLiteral("factory.cfg")), raw(kFactoryBlock));
    writeFile(path(QStringLiteral("Škoda.cfg")), raw(other));
    writeFile(path(QStringLiteral("wrong-lead.cfg")), raw(wrongLead));
    writeFile(path(QStringLiteral("wrong-trail.cfg")), raw(wrongTrail));
    writeFile(path(QStringLiteral("short.cfg")), raw(Bytes(kFactoryBlock.begin(), kFactoryBlock.end() - 1)));
    writeFile(path(QStringLiteral("empty.cfg")), QByteArray());
    writeFile(path(QStringLiteral("longer.cfg")), longer);
    // Register names in the settings file, in code page 1250 as the Windows tool kept them.
    writeFile(path(QStringLiteral("TESTER.INI")),
              "[REGISTRY]\r\nReg8=Volnob\xec\x9e dol\xf9\r\nReg30=Hranice Max 1 \x9aipka\r\n");

    // Files that start and end as a block should give 0; a wrong lead or trail, a short or empty
    // file and a missing one all give 5.
    struct ShowCase {
        const char* file;
        int exitCode;
    };
    for (const auto& c : {ShowCase{"factory.cfg", 0}, ShowCase{"Škoda.cfg", 0}, ShowCase{"longer.cfg", 0},
                          ShowCase{"wrong-lead.cfg", 5}, ShowCase{"wrong-trail.cfg", 5}, ShowCase{"short.cfg", 5},
                          ShowCase{"empty.cfg", 5}, ShowCase{"missing.cfg", 5}}) {
        const auto r = run({QStringLiteral("show"), QString::fromUtf8(c.file)});
        EXPECT_EQ(r.exitCode, c.exitCode) << c.file << "\n" << describe(r);
        EXPECT_EQ(r.out.isEmpty(), c.exitCode != 0) << c.file;
        if (c.exitCode == 0) {
            // The same count for all three good files: the tail of longer.cfg adds no line.
            EXPECT_EQ(r.out.count(u'\n'), 33) << c.file;
        } else {
            EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.file))) << "the message names the file";
        }
    }
    const auto shown = run({QStringLiteral("show"), QStringLiteral("Škoda.cfg")});
    // As the window names them: the register page's caption before TESTER.INI's name.
    EXPECT_TRUE(shown.out.contains(QStringLiteral(" 8  VolRychMin     0x00  255       bieg jałowy – szybkość silnika krok. dół\n"))) << shown.out.toStdString();
    // Register 30 takes its name from TESTER.INI, where the byte 0x9A is š in code page 1250. Its
    // value 0x63 is 6*16 + 3 = 99.
    EXPECT_TRUE(shown.out.contains(QStringLiteral("30  Prom30         0x63  99        Hranice Max 1 šipka\n"))) << shown.out.toStdString();

    // Exit codes: 0 for equal blocks, 1 for different ones and 5 when a file cannot be used, in
    // which case stdout stays empty. Swapping the two files changes neither the code nor the
    // number of lines.
    struct DiffCase {
        const char* a;
        const char* b;
        int exitCode;
        int lines;  // of stdout
    };
    for (const auto& c : {DiffCase{"factory.cfg", "factory.cfg", 0, 1}, DiffCase{"factory.cfg", "longer.cfg", 0, 1},
                          DiffCase{"factory.cfg", "Škoda.cfg", 1, 5}, DiffCase{"Škoda.cfg", "factory.cfg", 1, 5},
                          DiffCase{"factory.cfg", "short.cfg", 5, 0}, DiffCase{"missing.cfg", "factory.cfg", 5, 0}}) {
        const auto r = run({QStringLiteral("diff"), QString::fromUtf8(c.a), QString::fromUtf8(c.b)});
        EXPECT_EQ(r.exitCode, c.exitCode) << c.a << " " << c.b << "\n" << describe(r);
        EXPECT_EQ(r.out.count(u'\n'), c.lines) << c.a << " " << c.b << "\n" << describe(r);
    }
    const auto json = run({QStringLiteral("diff"), QStringLiteral("factory.cfg"), QStringLiteral("Škoda.cfg"), QStringLiteral("--json")});
    EXPECT_EQ(json.exitCode, 1);
    const QJsonArray d = QJsonDocument::fromJson(json.out.toUtf8()).object()[QStringLiteral("differences")].toArray();
    // The two changed registers in rising order, so d[0] is register 8 and d[1] is register 30.
    // "b" is the second file named, hence the 99 and not the factory value.
    ASSERT_EQ(d.size(), 2);
    EXPECT_EQ(d[0].toObject()[QStringLiteral("name")].toString(), QStringLiteral("bieg jałowy – szybkość silnika krok. dół"));
    EXPECT_EQ(d[1].toObject()[QStringLiteral("b")].toObject()[QStringLiteral("shown")].toString(), QStringLiteral("99"));
}
