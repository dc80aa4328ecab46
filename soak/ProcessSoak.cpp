/*
 * Runs the real program against a simulated unit in a temporary folder, clicks in it at random
 * while faults are applied, and turns what both sides leave behind into one report. start() brings
 * up the unit, then the program, then the fault driver, whose signals first end the random clicks
 * and at last call finish(). In between, two timers draw clicks and take process samples, and the
 * program's output is gathered as timed lines. finish() closes the program before it stops the
 * unit and reads their files, because the program writes its counts only as it ends.
 */
#include "soak/ProcessSoak.h"

#include "soak/SentLog.h"
#include "soak/Verdict.h"

#include "pages/registers/RegistersLayout.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <csignal>
#include <cstdio>

namespace vorn::soak {

namespace {

// Qt's offscreen platform says this on standard error each time a window (a message box) shows.
const QString kOffscreenBoxLine = QStringLiteral("This plugin does not support propagateSizeHints()");

// Returns the number of all lines, the offscreen ones included; boxLines counts those besides, so
// that the caller can take them off. firstLines gathers up to five different lines for the report.
// A file that cannot be opened counts as empty.
int countLines(const QString& path, QStringList& firstLines, int& boxLines)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    int n = 0;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        ++n;
        if (line == kOffscreenBoxLine)
            ++boxLines;
        if (firstLines.size() < 5 && !firstLines.contains(line))
            firstLines << line;
    }
    return n;
}

// One splitmix64 step: it moves the caller's state on and returns a mixed value. Only integer
// arithmetic is used, so a seed gives the same draws whatever the standard library.
std::uint64_t splitmix(std::uint64_t& state)
{
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// finish() tells the program's boxes apart by these texts, so a changed wording in the program
// turns an expected box into a violation.
const QString kLostText = QStringLiteral("Spojení s jednotkou bylo ztraceno");
const QString kNotConnectedText = QStringLiteral("Jednotka není připojena");
const QString kCloseCaption = QStringLiteral("Pozor !!!");
const QString kNotStoredLine = QStringLiteral("Odeslané změny nejsou uloženy do EEPROM, ŘJ je po vypnutí zapomene.");

// How long the program may take to end once its window is closed.
constexpr int kEndAfterCloseMs = 10'000;

}  // namespace

// The unit and the fault driver get the same seed; the constant gives the clicks a starting state
// of their own.
ProcessSoak::ProcessSoak(SoakOptions options, QObject* parent)
    : QObject(parent), m_options(std::move(options)), m_rng(m_options.seed ^ 0xC11C5ull)
{
    m_work.setAutoRemove(!m_options.keep);
    connect(&m_sampleTimer, &QTimer::timeout, this, &ProcessSoak::sample);
    connect(&m_clickTimer, &QTimer::timeout, this, &ProcessSoak::click);
    // click() starts it anew each time with a freshly drawn delay.
    m_clickTimer.setSingleShot(true);
}

ProcessSoak::~ProcessSoak()
{
    // Still running when start() failed after the launch or finish() was never reached. The wait
    // lets the end be handled while the members that the finished handler uses still exist.
    if (m_tool.state() != QProcess::NotRunning) {
        m_tool.kill();
        m_tool.waitForFinished(5000);
    }
}

// Each step that fails fills error and returns false at once; a program still starting then is
// left to the destructor.
bool ProcessSoak::start(std::string& error)
{
    if (!m_work.isValid()) {
        error = "no temporary folder";
        return false;
    }
    const QString link = m_work.filePath(QStringLiteral("ttyVORN"));
    const QString runtime = m_work.filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    // A runtime folder must belong to its owner alone. Qt otherwise complains on standard error,
    // and those lines would count against the limit checked in finish().
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    m_unit = std::make_unique<UnitProcess>(m_options.unitProgram, m_work.filePath(QStringLiteral("unit.stderr")));
    // Comes before the program, whose INI below names the unit's link as its port. The sent log is
    // what finish() later holds the program's own counts against.
    if (!m_unit->start({QStringLiteral("--seed"), QString::number(m_options.seed), QStringLiteral("--link"), link,
                        QStringLiteral("--sent-log"), m_work.filePath(QStringLiteral("sent.log"))},
                       error))
        return false;

    {
        // The block closes the file, and so flushes it, before the program starts in this folder.
        QFile ini(m_work.filePath(QStringLiteral("TESTER.INI")));
        if (!ini.open(QIODevice::WriteOnly)) {
            error = "cannot write TESTER.INI";
            return false;
        }
        ini.write("[Komunikace]\r\nPort=" + link.toUtf8() + "\r\nObeznik=250\r\n");
    }

    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    // The program writes its count of accepted replies there when it ends.
    env.insert(QStringLiteral("VORN_LINK_STATS"), m_work.filePath(QStringLiteral("link.stats")));
    // Clicks as a technician's through the program's own window: commands on its standard input.
    env.insert(QStringLiteral("VORN_TEST_DRIVER"), QStringLiteral("1"));
    m_tool.setProcessEnvironment(env);
    m_tool.setWorkingDirectory(m_work.path());
    // Goes to a file, read once at the end, while standard output stays a pipe that is read as it
    // comes. It has to be set before the start to take effect.
    m_tool.setStandardErrorFile(m_work.filePath(QStringLiteral("tool.stderr")));
    connect(&m_tool, &QProcess::readyReadStandardOutput, this, &ProcessSoak::readToolOutput);
    m_tool.start(m_options.toolProgram, {});
    if (!m_tool.waitForStarted(10000)) {
        error = "the program did not start: " + m_tool.errorString().toStdString();
        return false;
    }
    connect(&m_tool, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
        // Until the driver exists there is no run time to give, so an end before that is not noted
        // here; finish() still finds the program gone.
        if (m_driver)
            m_violations.push_back(textf("[%.1f s] the program ended during the run (%s, code %d)",
                                          m_driver->elapsedSeconds(),
                                          status == QProcess::NormalExit ? "exit" : "crash", code));
    });

    // One instant in two forms, taken back to back: m_clock gives the samples their times,
    // m_clockNs lets finish() move the click times onto the clock of the unit's log.
    m_clock.start();
    m_clockNs = monotonicNs();
    m_driver = std::make_unique<FaultDriver>(
        *m_unit, FaultDriver::Config{m_options.durationMs, 250, m_options.seed});
    connect(m_driver.get(), &FaultDriver::calmBegan, this, [this] {
        // Stopped first, so that no random click falls between the two last reads, which come
        // three seconds apart.
        m_clickTimer.stop();
        // Once the program has had time to find a new line: one more read of each kind.
        QTimer::singleShot(4000, this, [this] { finalRead("Button2"); });
        QTimer::singleShot(7000, this, [this] { finalRead("Button28"); });
    });
    connect(m_driver.get(), &FaultDriver::finished, this, &ProcessSoak::finish);
    m_driver->start();
    m_clickTimer.start(2000);
    m_sampleTimer.start(kSampleEveryMs);
    return true;
}

void ProcessSoak::command(const QString& line)
{
    // Clicks go on being drawn after the program has ended. Their commands are dropped here, yet
    // m_clicks still counts them.
    if (m_tool.state() == QProcess::Running)
        m_tool.write((line + QLatin1Char('\n')).toUtf8());
}

void ProcessSoak::readToolOutput()
{
    m_toolOut += m_tool.readAllStandardOutput();
    qsizetype end = 0;
    // Output comes in pieces of any length, so only whole lines are taken and the rest waits:
    // "ab\ncd" gives "ab" and leaves "cd". A line carries the time it was read, not the time it
    // was written.
    while ((end = m_toolOut.indexOf('\n')) >= 0) {
        m_toolLines.emplace_back(now(), QString::fromUtf8(m_toolOut.left(end)));
        m_toolOut.remove(0, end + 1);
    }
}

void ProcessSoak::click()
{
    // As in part two: a technician first presses OK on whatever box is open, then clicks.
    command(QStringLiteral("ok"));
    // The first click is always a "zapisz": every run, a short one too, leaves a change in the
    // unit's RAM, so that the close at its end meets the question.
    const int drawn = static_cast<int>(splitmix(m_rng) % 100);
    // m_clicks is empty only until the first click, as each branch below adds to it, and 99 leads
    // to the last branch. Later 0 to 39 and 40 to 79 are the two reads and 80 to 99 is a write:
    // 40, 40 and 20 in a hundred.
    const int roll = m_clicks.empty() ? 99 : drawn;
    m_clickTimes.push_back(now());
    if (roll < 40) {
        command(QStringLiteral("click Button2"));
        ++m_clicks["Button2"];
        ++m_readClicks;
    } else if (roll < 80) {
        command(QStringLiteral("click Button28"));
        ++m_clicks["Button28"];
        ++m_readClicks;
    } else {
        const auto& rows = pages::zapiszButtons();
        // The draws follow a fixed order: kind, row, value, delay. One added or moved changes all
        // the later ones, so a seed would no longer repeat its clicks.
        const auto& row = rows[splitmix(m_rng) % rows.size()];
        // A value of the editor's range, drawn here, and its "zapisz".
        command(QStringLiteral("pick %1 %2")
                    .arg(QString::fromUtf8(row.editor.data(), static_cast<qsizetype>(row.editor.size())))
                    .arg(splitmix(m_rng) % 1000));
        command(QStringLiteral("click %1").arg(QString::fromUtf8(row.button.data(), static_cast<qsizetype>(row.button.size()))));
        ++m_clicks["zapisz"];
    }
    // Between 1500 and 4999 ms until the next click.
    m_clickTimer.start(1500 + static_cast<int>(splitmix(m_rng) % 3500));
}

// Counted under a name of its own, so the report shows these reads apart from the random ones. The
// time is kept as for any click, because a read can also be the reason for a missed poll reply.
void ProcessSoak::finalRead(const char* button)
{
    command(QStringLiteral("ok"));
    m_clickTimes.push_back(now());
    command(QStringLiteral("click %1").arg(QString::fromLatin1(button)));
    ++m_clicks[std::string(button) + " (final)"];
    ++m_readClicks;
}

void ProcessSoak::sample()
{
    // Called by the timer and once more by finish(). A program that has ended no longer has a
    // process number to look up.
    if (m_tool.state() != QProcess::Running)
        return;
    const double at = static_cast<double>(m_clock.elapsed()) / 1000.0;
    // A sample that could not be read is left out rather than added as zeros, which would distort
    // the figures. What the descriptors point to is gathered only when the folder is kept.
    if (const auto s = sampleProcess(static_cast<pid_t>(m_tool.processId()), at, m_options.keep))
        m_samples.add(*s);
}

// Ends the program and the unit, then compares their records. No check returns early, so one
// report shows every failure and done() is emitted in each case.
void ProcessSoak::finish()
{
    m_sampleTimer.stop();
    // Noted before the close: afterwards a program that died during the run and one closed here
    // would look alike. It also allows a last sample while the window is still open.
    const bool runningAtEnd = m_tool.state() == QProcess::Running;
    if (runningAtEnd)
        sample();
    const auto& d = *m_driver;

    // The technician's end: OK on the boxes, the window's close box, and, asked whether to close
    // with changes left in the unit's RAM, yes. The program then ends by itself.
    bool endedCleanly = false;
    bool closeAnswered = false;
    double closeAt = 0;
    QString endText = QStringLiteral("was not running");
    if (runningAtEnd) {
        // From here on the end is wanted; the handler would record it as a violation.
        disconnect(&m_tool, &QProcess::finished, this, nullptr);
        command(QStringLiteral("ok"));
        // Taken before the command is sent, so no box that the close brings up can carry an
        // earlier time.
        closeAt = now();
        command(QStringLiteral("close yes"));
        closeAnswered = true;
        if (m_tool.waitForFinished(kEndAfterCloseMs)) {
            // Ending in time is not enough: a crash or an exit code other than 0 is not a clean
            // end either.
            endedCleanly = m_tool.exitStatus() == QProcess::NormalExit && m_tool.exitCode() == 0;
            endText = endedCleanly ? QStringLiteral("closed with its close box, exit code 0")
                                   : QStringLiteral("closed with its close box, ended with %1 %2")
                                         .arg(m_tool.exitStatus() == QProcess::NormalExit ? "exit code" : "a crash")
                                         .arg(m_tool.exitCode());
        } else {
            // Not closed: the ordinary stop from outside, then the hard one. Either way a failure.
            ::kill(static_cast<pid_t>(m_tool.processId()), SIGTERM);
            endText = m_tool.waitForFinished(5000)
                          ? QStringLiteral("did not end within 10 s of its close box; ended on SIGTERM")
                          : QStringLiteral("did not end within 10 s of its close box nor 5 s of SIGTERM; killed");
            // Reached with a running program only when SIGTERM had no effect within its 5 s, the
            // case the text above calls killed.
            if (m_tool.state() != QProcess::NotRunning) {
                m_tool.kill();
                m_tool.waitForFinished(5000);
            }
        }
        // Takes the output still unread after the end. The boxes are sorted from these lines
        // below, those of the close among them.
        readToolOutput();
        if (m_options.keep) {
            QFile out(m_work.filePath(QStringLiteral("tool.stdout")));
            if (out.open(QIODevice::WriteOnly))
                for (const auto& [at, line] : m_toolLines)
                    out.write(QStringLiteral("%1 %2\n").arg(at, 0, 'f', 1).arg(line).toUtf8());
        }
    }
    QStringList firstStderr;
    int offscreenBoxLines = 0;
    const int stderrLines = countLines(m_work.filePath(QStringLiteral("tool.stderr")), firstStderr, offscreenBoxLines);
    // Stopped only now, so that the program had its unit until it ended, and before the sent log
    // is read below.
    const int unitExit = m_unit->stop();

    Report r("soak, part 1: the real program (tester-vornsim, offscreen)");
    const std::string& stats = d.finalStats();
    r.add("duration", textf("%.0f s (calm end %d s)", d.elapsedSeconds(), d.calmMs() / 1000));
    r.add("seed", std::to_string(m_options.seed));
    r.add("plan", stepsTaken(d.steps()));
    r.add("faults applied by unit", faultsApplied(stats));
    r.add("polls received by unit", std::to_string(statValue(stats, "polls")));
    r.add("replies sent by unit", textf("%llu (configuration %llu, diagnostics %llu)",
                                         static_cast<unsigned long long>(statValue(stats, "replies")),
                                         static_cast<unsigned long long>(statValue(stats, "configs")),
                                         static_cast<unsigned long long>(statValue(stats, "diags"))));
    r.add("polls in the last minute", std::to_string(d.pollsInLast(60)));
    // The replies the program accepted, from the counts it leaves at its end, against the unit's record.
    std::string toolStats;
    {
        QFile f(m_work.filePath(QStringLiteral("link.stats")));
        // toolStats stays empty when the file cannot be opened; the verdict below takes that as a
        // missing count.
        if (f.open(QIODevice::ReadOnly))
            toolStats = "stats " + f.readAll().trimmed().toStdString();
    }
    SentLog log;
    std::string logError;
    const bool logRead = log.load(m_work.filePath(QStringLiteral("sent.log")).toStdString(), logError);
    if (!toolStats.empty())
        r.add("replies accepted", textf("%llu polls, %llu refused", static_cast<unsigned long long>(statValue(toolStats, "polls-accepted")),
                                         static_cast<unsigned long long>(statValue(toolStats, "refused"))));
    r.add("replugs / reconnects", textf("%d / %d (slowest %.1f s)", d.replugs(), d.reconnects(),
                                         d.slowestReconnectSeconds()));
    // What the driver did and the boxes it saw, before and after the close.
    std::string clicks;
    for (const auto& [name, n] : m_clicks)
        clicks += textf("%s%s=%d", clicks.empty() ? "" : " ", name.c_str(), n);
    int clicked = 0, lost = 0, notConnected = 0;
    std::vector<QString> closeBoxes;
    // The first word tells the kind of line. A box is split at its tabs: "box", caption, then all
    // the rest as text, so a tab within the text does not cut it short.
    for (const auto& [at, line] : m_toolLines) {
        if (line.startsWith(QLatin1String("clicked ")))
            ++clicked;
        else if (line.startsWith(QLatin1String("error ")))
            m_violations.push_back(textf("[%.1f s] the program's driver: %s", at, line.toStdString().c_str()));
        else if (line.startsWith(QLatin1String("box\t"))) {
            const QString caption = line.section(QLatin1Char('\t'), 1, 1);
            const QString text = line.section(QLatin1Char('\t'), 2);
            // Asked first: once the close has begun, each box is held against what the close
            // should show, even one whose text would otherwise count as a lost line.
            if (closeAnswered && at >= closeAt)
                closeBoxes.push_back(caption + QLatin1Char('\t') + text);
            else if (text.startsWith(kLostText))
                ++lost;
            else if (text.startsWith(kNotConnectedText))
                ++notConnected;
            else
                m_violations.push_back(textf("[%.1f s] an unexpected box: %s: %s", at, caption.toStdString().c_str(),
                                              text.toStdString().c_str()));
        }
    }
    r.add("clicks", clicks + textf(" (%d clicks done by the program's driver)", clicked));
    r.add("configurations accepted", textf("%llu (the unit sent %llu)",
                                           static_cast<unsigned long long>(statValue(toolStats, "configs-accepted")),
                                           static_cast<unsigned long long>(statValue(stats, "configs"))));
    r.add("diagnostics accepted", textf("%llu (the unit sent %llu)",
                                        static_cast<unsigned long long>(statValue(toolStats, "diags-accepted")),
                                        static_cast<unsigned long long>(statValue(stats, "diags"))));
    const std::uint64_t unitWrites = statValue(stats, "register-writes");
    r.add("register writes the unit took", std::to_string(unitWrites));
    r.add("boxes", textf("%d lost line, %d not connected", lost, notConnected));
    if (closeAnswered) {
        // The unit took register writes and nothing was ever stored: the program must ask. No
        // write reached the unit and no "zapisz" was clicked: it must not. A "zapisz" whose frame
        // the unit never got leaves it open (the program counts a frame put on the line as sent).
        const bool expected = unitWrites > 0;
        // As the first random click is a "zapisz", the strict case, where the program must not
        // ask, is left only for a run in which click() never ran.
        const bool either = !expected && m_clicks.count("zapisz") > 0;
        const bool asked = !closeBoxes.empty();
        r.add("close", textf("%s (%s)", asked ? "asked" : "not asked",
                             expected ? "the unit took writes not stored: expected"
                             : either ? "no write reached the unit: either" : "nothing sent: not expected"));
        // Exactly one box is wanted. The tab belongs to the comparison, so that a longer caption
        // with the same beginning does not match.
        if (expected && (closeBoxes.size() != 1 || !closeBoxes[0].startsWith(kCloseCaption + QLatin1Char('\t'))
                         || !closeBoxes[0].contains(kNotStoredLine)))
            r.fail(textf("the close should have asked once, saying the changes are not stored; %zu boxes came",
                         closeBoxes.size()));
        if (!expected && !either && asked)
            r.fail("the close asked, though nothing was sent or edited");
        for (const auto& b : closeBoxes)
            r.add("  close box", b.toStdString());
    }
    r.add("resident memory", rssText(m_samples.rssKb()) + textf(" (%zu samples)", m_samples.size()));
    r.add("  growth, second half", textf("%.0f kB a minute", m_samples.rssGrowthKbPerMinuteLateHalf()));
    r.add("open descriptors", fdText(m_samples.fds()));
    r.add("CPU share", textf("%.2f %% of one core", m_samples.cpuShare() * 100));
    // The offscreen platform's line comes once a box shown; only what is beyond those counts.
    int boxesShown = 0;
    for (const auto& [at, line] : m_toolLines)
        boxesShown += line.startsWith(QLatin1String("box\t")) ? 1 : 0;
    // Each box shown excuses at most one offscreen line. Of 12 lines with 8 offscreen ones and 6
    // boxes, 6 are left as the program's own; with only 4 offscreen ones, 8 are left.
    const int stderrOwnLines = stderrLines - std::min(offscreenBoxLines, boxesShown);
    r.add("standard error", textf("%d lines, %d of them Qt's offscreen line for %d boxes shown", stderrLines,
                                  std::min(offscreenBoxLines, boxesShown), boxesShown));
    for (const auto& line : firstStderr)
        r.add("  stderr", line.toStdString());
    r.add("end", endText.toStdString());
    if (m_options.keep) {
        m_samples.writeCsv(m_work.filePath(QStringLiteral("samples.csv")).toStdString());
        r.add("working folder", m_work.path().toStdString());
    }

    // The poll counts can be compared only with both records at hand, so a missing one is a
    // failure in itself and not a check passed over.
    if (!logRead)
        r.fail(logError);
    else if (toolStats.empty())
        r.fail("the program left no count of the replies it accepted");
    else
    {
        // A poll reply missed needs a reason around it: a new line, or a click (a read's request
        // lets a late poll reply go, a second stage what arrives meanwhile).
        std::vector<double> clicksMs;
        // Moves the clicks from the run's clock to the log's, in milliseconds. With an offset of
        // -2 s, a click at 10 s becomes 12000.
        for (const double at : m_clickTimes)
            clicksMs.push_back(at * 1000.0 - log.secondsOn(0, m_clockNs) * 1000.0);
        judgePollCount(log, statValue(toolStats, "polls-accepted"), clicksMs, r);
    }
    // Needs the unit's log alone, so it is judged even when the program left no counts.
    if (logRead)
        judgeReconnects(log, kReconnectLimitMs, r);
    if (!runningAtEnd)
        r.fail("the program was not running at the end");
    // This object's own findings: an end during the run, errors of the program's driver and
    // unexpected boxes. The fault driver's follow.
    r.fail(m_violations);
    r.fail(d.violations());
    r.add("limits", textf("memory +%.1f MB, descriptors +%d, CPU %.0f %% of one core", m_options.rssGrowthLimitMb(),
                           m_options.fdGrowth, m_options.maxCpuShare * 100));
    checkResources(r, m_samples, m_options.rssGrowthLimitMb(), m_options.fdGrowth, m_options.maxCpuShare);
    if (stderrOwnLines > m_options.maxStderrLines)
        r.fail(textf("%d lines on standard error beyond one offscreen line a box (limit %d)", stderrOwnLines,
                     m_options.maxStderrLines));
    // Only for a program that lived to the end of the run; one already gone has failed above.
    if (runningAtEnd && !endedCleanly)
        r.fail("the program " + endText.toStdString());
    // Clicks were sent but none was confirmed. Without this, a program that ignored its commands
    // could pass with nothing tried.
    if (clicked == 0 && !m_clicks.empty())
        r.fail("the program's driver did no click");
    if (unitExit != 0)
        r.fail(textf("vornsim-unit ended with %d", unitExit));

    // Written and flushed before the signal, so the report is out whatever done() sets off.
    std::fputs(r.text().c_str(), stdout);
    std::fflush(stdout);
    emit done(r.passed());
}

}  // namespace vorn::soak
