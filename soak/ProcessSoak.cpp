#include "soak/ProcessSoak.h"

#include "soak/SentLog.h"
#include "soak/Verdict.h"

#include <QDir>
#include <QFile>

#include <csignal>
#include <cstdio>

namespace vorn::soak {

namespace {

int countLines(const QString& path, QStringList& firstLines)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    int n = 0;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        ++n;
        if (firstLines.size() < 5 && !firstLines.contains(line))
            firstLines << line;
    }
    return n;
}

}  // namespace

ProcessSoak::ProcessSoak(SoakOptions options, QObject* parent) : QObject(parent), m_options(std::move(options))
{
    m_work.setAutoRemove(!m_options.keep);
    connect(&m_sampleTimer, &QTimer::timeout, this, &ProcessSoak::sample);
}

ProcessSoak::~ProcessSoak()
{
    if (m_tool.state() != QProcess::NotRunning) {
        m_tool.kill();
        m_tool.waitForFinished(5000);
    }
}

bool ProcessSoak::start(std::string& error)
{
    if (!m_work.isValid()) {
        error = "no temporary folder";
        return false;
    }
    const QString link = m_work.filePath(QStringLiteral("ttyVORN"));
    const QString runtime = m_work.filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    m_unit = std::make_unique<UnitProcess>(m_options.unitProgram, m_work.filePath(QStringLiteral("unit.stderr")));
    if (!m_unit->start({QStringLiteral("--seed"), QString::number(m_options.seed), QStringLiteral("--link"), link,
                        QStringLiteral("--sent-log"), m_work.filePath(QStringLiteral("sent.log"))},
                       error))
        return false;

    {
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
    m_tool.setProcessEnvironment(env);
    m_tool.setWorkingDirectory(m_work.path());
    m_tool.setStandardOutputFile(m_work.filePath(QStringLiteral("tool.stdout")));
    m_tool.setStandardErrorFile(m_work.filePath(QStringLiteral("tool.stderr")));
    m_tool.start(m_options.toolProgram, {});
    if (!m_tool.waitForStarted(10000)) {
        error = "the program did not start: " + m_tool.errorString().toStdString();
        return false;
    }
    connect(&m_tool, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
        if (m_driver)
            m_violations.push_back(textf("[%.1f s] the program ended during the run (%s, code %d)",
                                          m_driver->elapsedSeconds(),
                                          status == QProcess::NormalExit ? "exit" : "crash", code));
    });

    m_clock.start();
    m_driver = std::make_unique<FaultDriver>(
        *m_unit, FaultDriver::Config{m_options.durationMs, 250, m_options.seed});
    connect(m_driver.get(), &FaultDriver::finished, this, &ProcessSoak::finish);
    m_driver->start();
    m_sampleTimer.start(kSampleEveryMs);
    return true;
}

void ProcessSoak::sample()
{
    if (m_tool.state() != QProcess::Running)
        return;
    const double at = static_cast<double>(m_clock.elapsed()) / 1000.0;
    if (const auto s = sampleProcess(static_cast<pid_t>(m_tool.processId()), at, m_options.keep))
        m_samples.add(*s);
}

void ProcessSoak::finish()
{
    m_sampleTimer.stop();
    const bool runningAtEnd = m_tool.state() == QProcess::Running;
    if (runningAtEnd)
        sample();
    const auto& d = *m_driver;

    // The program ends the ordinary way on SIGTERM, as on Ctrl+C.
    bool endedCleanly = false;
    QString endText = QStringLiteral("was not running");
    if (runningAtEnd) {
        disconnect(&m_tool, &QProcess::finished, this, nullptr);
        ::kill(static_cast<pid_t>(m_tool.processId()), SIGTERM);
        if (m_tool.waitForFinished(10000)) {
            endedCleanly = m_tool.exitStatus() == QProcess::NormalExit && m_tool.exitCode() == 0;
            endText = endedCleanly ? QStringLiteral("ended on SIGTERM, exit code 0")
                                   : QStringLiteral("ended on SIGTERM with %1 %2")
                                         .arg(m_tool.exitStatus() == QProcess::NormalExit ? "exit code" : "a crash")
                                         .arg(m_tool.exitCode());
        } else {
            endText = QStringLiteral("did not end within 10 s of SIGTERM; killed");
            m_tool.kill();
            m_tool.waitForFinished(5000);
        }
    }
    QStringList firstStderr;
    const int stderrLines = countLines(m_work.filePath(QStringLiteral("tool.stderr")), firstStderr);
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
    r.add("resident memory", rssText(m_samples.rssKb()) + textf(" (%zu samples)", m_samples.size()));
    r.add("  growth, second half", textf("%.0f kB a minute", m_samples.rssGrowthKbPerMinuteLateHalf()));
    r.add("open descriptors", fdText(m_samples.fds()));
    r.add("CPU share", textf("%.2f %% of one core", m_samples.cpuShare() * 100));
    r.add("standard error", textf("%d lines", stderrLines));
    for (const auto& line : firstStderr)
        r.add("  stderr", line.toStdString());
    r.add("end", endText.toStdString());
    if (m_options.keep) {
        m_samples.writeCsv(m_work.filePath(QStringLiteral("samples.csv")).toStdString());
        r.add("working folder", m_work.path().toStdString());
    }

    if (!logRead)
        r.fail(logError);
    else if (toolStats.empty())
        r.fail("the program left no count of the replies it accepted");
    else
        judgePollCount(log, statValue(toolStats, "polls-accepted"), d.replugs(), r);
    if (!runningAtEnd)
        r.fail("the program was not running at the end");
    r.fail(m_violations);
    r.fail(d.violations());
    r.add("limits", textf("memory +%.1f MB, descriptors +%d, CPU %.0f %% of one core", m_options.rssGrowthLimitMb(),
                           m_options.fdGrowth, m_options.maxCpuShare * 100));
    checkResources(r, m_samples, m_options.rssGrowthLimitMb(), m_options.fdGrowth, m_options.maxCpuShare);
    if (stderrLines > m_options.maxStderrLines)
        r.fail(textf("%d lines on standard error (limit %d)", stderrLines, m_options.maxStderrLines));
    if (runningAtEnd && !endedCleanly)
        r.fail("the program " + endText.toStdString());
    if (unitExit != 0)
        r.fail(textf("vornsim-unit ended with %d", unitExit));

    std::fputs(r.text().c_str(), stdout);
    std::fflush(stdout);
    emit done(r.passed());
}

}  // namespace vorn::soak
