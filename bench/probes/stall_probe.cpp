// How long the window's event loop stalls while the tool talks to a unit. The program builds the
// same objects as the tool's main() (Tool on a real MainWindow, QtSerialLine, QtTimerFactory, QtClock),
// connects to the given port and lets it poll; beside it a 1 ms precise single-shot timer is armed
// again on every tick, and how late each tick comes is the stall the window would feel.
//
//   bench_stall --port /dev/pts/N [--seconds 20] [--poll-ms 10] [--warmup-ms 1000]
//   bench_stall --alone [--seconds 20]      the probe by itself, for what the machine adds
//
// Prints one line of key=value pairs: ticks, lateness p50/p99/p99.9/max in ms, ticks later than
// 5 ms; the scheduler's account of each tick (/proc/thread-self/schedstat): the most time on a
// core between arming a tick and its firing (busy_max_ms), the most lateness spent neither on a
// core nor waiting for one (offcpu_max_ms: a blocking call shows here), and how the worst tick's
// time went (worst_busy/waiting/offcpu_ms); then the engine's counters (polls sent, replies
// accepted and refused).

#include "app/Settings.h"
#include "app/Tool.h"
#include "link/QtSerialLine.h"
#include "link/QtTimers.h"
#include "ui/MainWindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <ctime>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace vorn::bench {

using Clock = std::chrono::steady_clock;

// Where this thread's time went, from the scheduler: on a core, and runnable but waiting for one.
struct ThreadTimes {
    long long onCpuNs = 0;
    long long waitingNs = 0;
};

class SchedStat {
public:
    SchedStat() : m_fd(::open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC)) {}
    ~SchedStat()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    SchedStat(const SchedStat&) = delete;
    SchedStat& operator=(const SchedStat&) = delete;

    [[nodiscard]] ThreadTimes read() const
    {
        ThreadTimes t;
        char buf[128];
        const ssize_t n = m_fd >= 0 ? ::pread(m_fd, buf, sizeof buf - 1, 0) : -1;
        if (n > 0) {
            buf[n] = '\0';
            std::sscanf(buf, "%lld %lld", &t.onCpuNs, &t.waitingNs);
        }
        return t;
    }

private:
    int m_fd;
};

// One tick of the probe: how late it came, and how the thread spent the time from arming to firing.
struct Tick {
    long long lateNs = 0;
    long long busyNs = 0;     // on a core: the tool's work (and the probe's)
    long long waitingNs = 0;  // runnable, waiting for a core: the machine's load
    // Neither on a core nor waiting for one, beyond the tick's due time: blocked in a call (a
    // blocking read would show here), or the virtual machine's core was taken away.
    [[nodiscard]] long long offCpuLateNs() const { return lateNs - busyNs - waitingNs; }
};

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
            const ThreadTimes t = m_sched.read();
            Tick tick;
            tick.lateNs = std::chrono::duration_cast<std::chrono::nanoseconds>(now - m_due).count();
            tick.busyNs = t.onCpuNs - m_atArm.onCpuNs;
            tick.waitingNs = t.waitingNs - m_atArm.waitingNs;
            m_ticks.push_back(tick);
            arm();
        });
    }

    void start()
    {
        m_ticks.reserve(64 * 1024);
        arm();
    }
    void stop() { m_timer.stop(); }
    [[nodiscard]] const std::vector<Tick>& ticks() const { return m_ticks; }

private:
    void arm()
    {
        m_atArm = m_sched.read();
        m_due = Clock::now() + kPeriod;
        m_timer.start();
    }

    SchedStat m_sched;
    QTimer m_timer;
    Clock::time_point m_due;
    ThreadTimes m_atArm;
    std::vector<Tick> m_ticks;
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
    bool alone = false;  // the probe without the tool: what the machine itself adds
};

bool parse(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--alone") {
            o.alone = true;
            continue;
        }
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
    return (o.alone || !o.port.isEmpty()) && o.seconds > 0 && o.pollMs >= 0 && o.warmupMs >= 0;
}

// The objects of the tool's main(), in a working folder of its own whose TESTER.INI names the port.
struct ToolUnderTest {
    explicit ToolUnderTest(const QString& workDir)
        : tool(app::Settings::load(QDir(workDir)), line, timers, clock, form, workDir)
    {
    }
    link::QtSerialLine line;
    link::QtTimerFactory timers;
    link::QtClock clock;
    ui::MainWindow form;
    app::Tool tool;
};

}  // namespace vorn::bench

int main(int argc, char** argv)
{
    using namespace vorn;
    QApplication app(argc, argv);
    bench::Options opt;
    if (!bench::parse(argc, argv, opt)) {
        std::fputs("usage: bench_stall --port PATH [--seconds 20] [--poll-ms 10] [--warmup-ms 1000]\n"
                   "       bench_stall --alone [--seconds 20] [--warmup-ms 1000]\n",
                   stderr);
        return 2;
    }

    QTemporaryDir work;
    if (!work.isValid())
        return 1;
    std::unique_ptr<bench::ToolUnderTest> under;
    if (!opt.alone) {
        QFile ini(work.filePath(QStringLiteral("TESTER.INI")));
        if (!ini.open(QIODevice::WriteOnly))
            return 1;
        ini.write("[Komunikace]\r\nPort=" + opt.port.toLocal8Bit() + "\r\nObeznik="
                  + QByteArray::number(opt.pollMs) + "\r\n");
        ini.close();
        under = std::make_unique<bench::ToolUnderTest>(work.path());
        under->tool.FormCreate();
        under->form.show();
        if (!under->tool.engine().isOpen()) {
            std::fprintf(stderr, "bench_stall: port %s could not be opened\n", qPrintable(opt.port));
            return 1;
        }
    }
    const auto linkStats = [&under] { return under ? under->tool.engine().stats() : link::LinkStats{}; };

    bench::LatenessProbe probe;
    link::LinkStats atStart;
    QTimer::singleShot(opt.warmupMs, &app, [&] {
        atStart = linkStats();
        probe.start();
    });
    QTimer::singleShot(opt.warmupMs + opt.seconds * 1000, &app, [&] {
        probe.stop();
        if (under)
            under->form.close();
        QCoreApplication::exit(0);
    });
    const int rc = QApplication::exec();
    const auto& ticks = probe.ticks();
    const auto sorted = [&ticks](auto field) {
        std::vector<long long> v;
        v.reserve(ticks.size());
        for (const auto& t : ticks)
            v.push_back(field(t));
        std::sort(v.begin(), v.end());
        return v;
    };
    const auto late = sorted([](const bench::Tick& t) { return t.lateNs; });
    const auto busy = sorted([](const bench::Tick& t) { return t.busyNs; });
    const auto offCpu = sorted([](const bench::Tick& t) { return t.offCpuLateNs(); });
    const auto worst = std::max_element(ticks.begin(), ticks.end(),
                                        [](const auto& a, const auto& b) { return a.lateNs < b.lateNs; });
    const auto over5 = std::count_if(late.begin(), late.end(), [](long long ns) { return ns > 5'000'000; });
    const auto ms = [](long long ns) { return static_cast<double>(ns) / 1e6; };
    const auto st = linkStats();
    std::printf("ticks=%zu p50_ms=%.3f p99_ms=%.3f p999_ms=%.3f max_ms=%.3f over5ms=%ld "
                "busy_p99_ms=%.3f busy_max_ms=%.3f offcpu_max_ms=%.3f "
                "worst_busy_ms=%.3f worst_waiting_ms=%.3f worst_offcpu_ms=%.3f "
                "polls_sent=%llu replies_accepted=%llu replies_refused=%llu\n",
                late.size(), bench::quantileMs(late, 0.5), bench::quantileMs(late, 0.99),
                bench::quantileMs(late, 0.999), late.empty() ? 0.0 : ms(late.back()), static_cast<long>(over5),
                bench::quantileMs(busy, 0.99), busy.empty() ? 0.0 : ms(busy.back()),
                offCpu.empty() ? 0.0 : ms(offCpu.back()), worst == ticks.end() ? 0.0 : ms(worst->busyNs),
                worst == ticks.end() ? 0.0 : ms(worst->waitingNs),
                worst == ticks.end() ? 0.0 : ms(worst->offCpuLateNs()),
                static_cast<unsigned long long>(st.pollsSent - atStart.pollsSent),
                static_cast<unsigned long long>(st.pollRepliesAccepted - atStart.pollRepliesAccepted),
                static_cast<unsigned long long>(st.repliesRefused - atStart.repliesRefused));
    return rc;
}
