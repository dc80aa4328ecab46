// How long the window's event loop stalls while the tool talks to a unit. The program builds the
// same objects as the tool's main() (Tool on a real TForm2, QtSerialLine, QtTimerFactory, QtClock),
// connects to the given port and lets it poll; beside it a 1 ms precise single-shot timer is armed
// again on every tick, and how late each tick comes is the stall the window would feel.
//
//   bench_stall --port /dev/pts/N [--seconds 20] [--poll-ms 10] [--warmup-ms 1000]
//
// Prints one line of key=value pairs: ticks, lateness p50/p99/p99.9/max in ms, ticks later than
// 5 ms, the most CPU time the thread spent between arming a tick and its firing (busy_max_ms), and
// the engine's counters (polls sent, replies accepted and refused). A tick that is late by much
// more than the CPU time spent meanwhile waited for a core (a loaded machine), not for the tool.

#include "app/Settings.h"
#include "app/Tool.h"
#include "link/QtSerialLine.h"
#include "link/QtTimers.h"
#include "ui/TForm2.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace vorn::bench {

using Clock = std::chrono::steady_clock;

class LatenessProbe : public QObject {
public:
    static constexpr std::chrono::milliseconds kPeriod{1};

    LatenessProbe()
    {
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(kPeriod);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            const auto now = Clock::now();
            m_lateNs.push_back(std::chrono::duration_cast<std::chrono::nanoseconds>(now - m_due).count());
            m_busyNs.push_back(threadCpuNs() - m_cpuAtArm);
            arm();
        });
    }

    void start()
    {
        m_lateNs.reserve(64 * 1024);
        m_busyNs.reserve(64 * 1024);
        arm();
    }
    void stop() { m_timer.stop(); }
    [[nodiscard]] std::vector<long long> lateness() const { return m_lateNs; }
    [[nodiscard]] std::vector<long long> busy() const { return m_busyNs; }

private:
    [[nodiscard]] static long long threadCpuNs()
    {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
    }

    void arm()
    {
        m_cpuAtArm = threadCpuNs();
        m_due = Clock::now() + kPeriod;
        m_timer.start();
    }

    QTimer m_timer;
    Clock::time_point m_due;
    long long m_cpuAtArm = 0;
    std::vector<long long> m_lateNs;
    std::vector<long long> m_busyNs;
};

[[nodiscard]] double quantileMs(const std::vector<long long>& sorted, double q)
{
    if (sorted.empty())
        return 0.0;
    const auto i = static_cast<std::size_t>(q * static_cast<double>(sorted.size() - 1) + 0.5);
    return static_cast<double>(sorted[std::min(i, sorted.size() - 1)]) / 1e6;
}

struct Options {
    QString port;
    int seconds = 20;
    int pollMs = 10;
    int warmupMs = 1000;
};

bool parse(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc)
            return false;
        const char* value = argv[++i];
        if (arg == "--port")
            o.port = QString::fromLocal8Bit(value);
        else if (arg == "--seconds")
            o.seconds = std::atoi(value);
        else if (arg == "--poll-ms")
            o.pollMs = std::atoi(value);
        else if (arg == "--warmup-ms")
            o.warmupMs = std::atoi(value);
        else
            return false;
    }
    return !o.port.isEmpty() && o.seconds > 0 && o.pollMs >= 0 && o.warmupMs >= 0;
}

}  // namespace vorn::bench

int main(int argc, char** argv)
{
    using namespace vorn;
    QApplication app(argc, argv);
    bench::Options opt;
    if (!bench::parse(argc, argv, opt)) {
        std::fputs("usage: bench_stall --port PATH [--seconds 20] [--poll-ms 10] [--warmup-ms 1000]\n", stderr);
        return 2;
    }

    // The tool's working folder, as a technician would have it: TESTER.INI naming the port.
    QTemporaryDir work;
    if (!work.isValid())
        return 1;
    {
        QFile ini(work.filePath(QStringLiteral("TESTER.INI")));
        if (!ini.open(QIODevice::WriteOnly))
            return 1;
        ini.write("[Komunikace]\r\nPort=" + opt.port.toLocal8Bit() + "\r\nObeznik="
                  + QByteArray::number(opt.pollMs) + "\r\n");
    }
    auto settings = app::Settings::load(QDir(work.path()));

    link::QtSerialLine line;
    link::QtTimerFactory timers;
    link::QtClock clock;
    ui::TForm2 form;
    app::Tool tool(std::move(settings), line, timers, clock, form, work.path());
    tool.FormCreate();
    form.show();
    if (!tool.engine().isOpen()) {
        std::fprintf(stderr, "bench_stall: port %s could not be opened\n", qPrintable(opt.port));
        return 1;
    }

    bench::LatenessProbe probe;
    link::LinkStats atStart;
    QTimer::singleShot(opt.warmupMs, &app, [&] {
        atStart = tool.engine().stats();
        probe.start();
    });
    QTimer::singleShot(opt.warmupMs + opt.seconds * 1000, &app, [&] {
        probe.stop();
        form.close();
        QCoreApplication::exit(0);
    });
    const int rc = QApplication::exec();

    auto late = probe.lateness();
    std::sort(late.begin(), late.end());
    auto busy = probe.busy();
    std::sort(busy.begin(), busy.end());
    const auto over5 = std::count_if(late.begin(), late.end(), [](long long ns) { return ns > 5'000'000; });
    const auto& st = tool.engine().stats();
    std::printf("ticks=%zu p50_ms=%.3f p99_ms=%.3f p999_ms=%.3f max_ms=%.3f over5ms=%ld "
                "busy_p99_ms=%.3f busy_max_ms=%.3f polls_sent=%llu replies_accepted=%llu replies_refused=%llu\n",
                late.size(), bench::quantileMs(late, 0.5), bench::quantileMs(late, 0.99),
                bench::quantileMs(late, 0.999), late.empty() ? 0.0 : static_cast<double>(late.back()) / 1e6,
                static_cast<long>(over5), bench::quantileMs(busy, 0.99),
                busy.empty() ? 0.0 : static_cast<double>(busy.back()) / 1e6,
                static_cast<unsigned long long>(st.pollsSent - atStart.pollsSent),
                static_cast<unsigned long long>(st.pollRepliesAccepted - atStart.pollRepliesAccepted),
                static_cast<unsigned long long>(st.repliesRefused - atStart.repliesRefused));
    return rc;
}
