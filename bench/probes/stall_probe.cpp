// How long the window's event loop stalls while the tool talks to a unit. The program runs the
// tool as main() does (app/ToolStart.h), in a working folder of its own whose TESTER.INI names the
// given port, and lets it poll; beside it a 1 ms precise single-shot timer is armed
// again on every tick, and how late each tick comes is the stall the window would feel.
//
//   bench_stall --port /dev/pts/N [--seconds 20] [--poll-ms 10] [--warmup-ms 1000]
//               [--every-second config|file|diag]
//   bench_stall --alone [--seconds 20]      the probe by itself, for what the machine adds
//
// With --every-second the technician's hand is added to the polling: once a second (the first
// half a second into the measured time) the probe clicks the register page's read button
// ("config": the unit's configuration is read), the Servis page's open button with the open
// dialog answered by one of two prepared .cfg files in turn ("file"), or the diagnostics page's
// read button ("diag"). The window's message boxes and file dialogs are the probe's own in every
// mode with the tool: a box is counted and answered at once (No to a question), never shown.
//
// Every event the loop hands out is timed at the outermost QApplication::notify (events sent
// from within another event's handling count towards that one); the longest in the measured time
// is named by its receiver's class and object name and the event's type, and so is the one that
// spent the most time on a core (CLOCK_THREAD_CPUTIME_ID): on a busy machine the longest by the
// clock may be one that waited for a core.
//
// Prints one line of key=value pairs: ticks, lateness p50/p99/p99.9/max in ms, ticks later than
// 5 ms; the scheduler's account of each tick (/proc/thread-self/schedstat): the most time on a
// core between arming a tick and its firing (busy_max_ms), the most lateness spent neither on a
// core nor waiting for one (offcpu_max_ms: a blocking call shows here), and how the worst tick's
// time went (worst_busy/waiting/offcpu_ms); then the engine's counters (polls sent, replies
// accepted and refused); then the events (events, events_over5ms; the longest by the clock:
// longest_event_ms, of it on a core longest_event_cpu_ms, longest_event=Class/objectName/
// QEvent::Type with blanks in a name as '_'; the one with the most time on a core: cpu_event_ms,
// cpu_event); then each tick's share of the events (the time on a core of the events handed out
// between arming and firing, the window's own work): the busiest tick's (busiest_events_ms, of
// busiest_events events), the most in one tick (events_tick_max_ms), the ticks over 2 ms so
// (events_over2ms), and the most time on a core outside any event in one tick (outside_max_ms:
// the loop's own, and what the kernel charged to the thread meanwhile); then, for the tool, the boxes the tool showed (boxes) and, with --every-second,
// the clicks (actions), how many of them came to their end (actions_done: a configuration or
// diagnostics reply accepted, a file's block taken) and the longest click's own time
// (action_max_ms). With VORN_TRACE_EVENTS set, every event over 0.5 ms on a core is also said on
// standard error as it ends (class, event type, time on a core, time by the clock): the spread of
// the frames behind the longest.

#include "app/Tool.h"
#include "app/ToolStart.h"
#include "ui/MainWindow.h"
#include "ui/UserDialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMetaEnum>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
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

// The events the loop has handed out in the measured time, and their time on a core, so far.
struct EventTally {
    long long count = 0;
    long long cpuNs = 0;
};
EventTally g_handedOut;

// One tick of the probe: how late it came, and how the thread spent the time from arming to firing.
struct Tick {
    long long lateNs = 0;
    long long busyNs = 0;     // on a core: the tool's work (and the probe's)
    long long waitingNs = 0;  // runnable, waiting for a core: the machine's load
    // Of busyNs, the part spent handling the events the loop handed out in between (the probe's
    // own tick that armed this one included), and how many they were. The rest was spent on a
    // core outside any event: in the loop itself, or in an interrupt the kernel charged to the
    // thread.
    long long eventsCpuNs = 0;
    long long events = 0;
    [[nodiscard]] long long outsideEventsNs() const { return busyNs - eventsCpuNs; }
    // Neither on a core nor waiting for one, beyond the tick's due time: blocked in a call (a
    // blocking read would show here), or the virtual machine's core was taken away.
    [[nodiscard]] long long offCpuLateNs() const { return lateNs - busyNs - waitingNs; }
};

class LatenessProbe : public QObject {
public:
    static constexpr std::chrono::milliseconds kPeriod{1};

    LatenessProbe()
    {
        m_timer.setObjectName(QStringLiteral("latenessProbe"));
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
            tick.eventsCpuNs = g_handedOut.cpuNs - m_eventsAtArm.cpuNs;
            tick.events = g_handedOut.count - m_eventsAtArm.count;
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
        // The tick being handled is counted when it ends, after this: in the next tick's events.
        m_eventsAtArm = g_handedOut;
        m_due = Clock::now() + kPeriod;
        m_timer.start();
    }

    SchedStat m_sched;
    QTimer m_timer;
    Clock::time_point m_due;
    ThreadTimes m_atArm;
    EventTally m_eventsAtArm;
    std::vector<Tick> m_ticks;
};

// This thread's time on a core so far, in ns.
[[nodiscard]] inline long long threadCpuNs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<long long>(ts.tv_sec) * 1'000'000'000LL + ts.tv_nsec;
}

// One event the loop handed out: how long its delivery took, of which on a core, and whose it was.
struct TimedEvent {
    long long ns = 0;
    long long cpuNs = 0;
    const char* className = nullptr;
    QString objectName;
    QEvent::Type type = QEvent::None;

    // "Class/objectName/QEvent::Type", blanks as '_'; "-" when there is none.
    [[nodiscard]] std::string describe() const
    {
        if (!className)
            return "-";
        const char* key = QMetaEnum::fromType<QEvent::Type>().valueToKey(type);
        const QString typeName = key ? QStringLiteral("QEvent::%1").arg(QLatin1String(key))
                                     : QStringLiteral("QEvent::%1").arg(int(type));
        QString s = QStringLiteral("%1/%2/%3").arg(QLatin1String(className), objectName, typeName);
        s.replace(QLatin1Char(' '), QLatin1Char('_'));
        return s.toStdString();
    }
};

// The application whose notify() times every event the loop hands out: the outermost call only,
// so an event sent while another is handled counts towards that one, as the loop felt it. Keeps
// the longest delivery by the clock (what the window felt, the machine's load included) and the
// one that took the most time on a core (the tool's own work).
class TimedApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        if (!m_timing || m_depth > 0) {
            ++m_depth;
            const bool handled = QApplication::notify(receiver, event);
            --m_depth;
            return handled;
        }
        // Taken before the call: the receiver may be gone after it (a deferred delete).
        TimedEvent e;
        e.className = receiver->metaObject()->className();
        e.objectName = receiver->objectName();
        e.type = event->type();
        ++m_depth;
        static const bool trace = qEnvironmentVariableIsSet("VORN_TRACE_EVENTS");
        rusage use0{};
        if (trace)
            getrusage(RUSAGE_THREAD, &use0);
        const long long cpu0 = threadCpuNs();
        const auto t0 = Clock::now();
        const bool handled = QApplication::notify(receiver, event);
        e.ns = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - t0).count();
        e.cpuNs = threadCpuNs() - cpu0;
        rusage use1{};
        if (trace)
            getrusage(RUSAGE_THREAD, &use1);
        --m_depth;
        // The event that ended the measured time (and closes the window) is not part of it.
        if (!m_timing)
            return handled;
        ++m_events;
        ++g_handedOut.count;
        g_handedOut.cpuNs += e.cpuNs;
        if (trace && e.cpuNs > 500'000)
            std::fprintf(stderr, "event %s/%d %.3f ms on core, %.3f ms, user %.3f ms, system %.3f ms, %ld page faults\n",
                         e.className, static_cast<int>(e.type), e.cpuNs / 1e6, e.ns / 1e6,
                         (use1.ru_utime.tv_sec - use0.ru_utime.tv_sec) * 1e3 + (use1.ru_utime.tv_usec - use0.ru_utime.tv_usec) / 1e3,
                         (use1.ru_stime.tv_sec - use0.ru_stime.tv_sec) * 1e3 + (use1.ru_stime.tv_usec - use0.ru_stime.tv_usec) / 1e3,
                         use1.ru_minflt - use0.ru_minflt);
        if (e.ns > 5'000'000)
            ++m_over5ms;
        if (e.cpuNs > m_mostCpu.cpuNs)
            m_mostCpu = e;
        if (e.ns > m_longest.ns)
            m_longest = std::move(e);
        return handled;
    }

    void setTiming(bool on) { m_timing = on; }
    [[nodiscard]] long long events() const { return m_events; }
    [[nodiscard]] long long eventsOver5ms() const { return m_over5ms; }
    [[nodiscard]] const TimedEvent& longest() const { return m_longest; }
    [[nodiscard]] const TimedEvent& mostCpu() const { return m_mostCpu; }

private:
    bool m_timing = false;
    int m_depth = 0;
    long long m_events = 0;
    long long m_over5ms = 0;
    TimedEvent m_longest;
    TimedEvent m_mostCpu;
};

// The window's boxes and file dialogs while the probe runs: nothing is shown, every box is counted
// (and said on standard error), a question is answered No (the close question "Zpět"), the open
// dialog with the next of the prepared files, the save dialog is cancelled.
class ProbeDialogs : public ui::UserDialogs {
public:
    QStringList openAnswers;

    void information(const QString& caption, const QString& text) override { box(caption, text); }
    void error(const QString& caption, const QString& text) override { box(caption, text); }
    bool question(const QString& caption, const QString& text) override
    {
        box(caption, text);
        return false;
    }
    // "Zpět", as a question answered No: the window stays.
    ui::CloseChoice closeWithChanges(const QString& caption, const QString& text) override
    {
        box(caption, text);
        return ui::CloseChoice::Back;
    }
    std::optional<QString> openFileName(const ui::FileDialogOptions&) override
    {
        if (openAnswers.isEmpty())
            return std::nullopt;
        return openAnswers.at(m_opened++ % openAnswers.size());
    }
    std::optional<QString> saveFileName(const ui::FileDialogOptions&) override { return std::nullopt; }
    void beep() override {}

    [[nodiscard]] int boxes() const { return m_boxes; }
    [[nodiscard]] int opened() const { return m_opened; }

private:
    void box(const QString& caption, const QString& text)
    {
        ++m_boxes;
        std::fprintf(stderr, "bench_stall: box \"%s\": %s\n", qPrintable(caption), qPrintable(text));
    }

    int m_boxes = 0;
    int m_opened = 0;
};

// What the probe does once a second besides the polling.
enum class EverySecond { Nothing, Config, File, Diag };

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
    EverySecond every = EverySecond::Nothing;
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
        else if (arg == "--every-second") {
            const std::string what = value;
            if (what == "config")
                o.every = EverySecond::Config;
            else if (what == "file")
                o.every = EverySecond::File;
            else if (what == "diag")
                o.every = EverySecond::Diag;
            else
                return false;
        } else
            return false;
    }
    return (o.alone ? o.every == EverySecond::Nothing : !o.port.isEmpty()) && o.seconds > 0 && o.pollMs >= 0
           && o.warmupMs >= 0;
}

}  // namespace vorn::bench

namespace vorn::bench {

// A configuration file of 34 bytes: lead 0x01, registers 1..32 counting up from `first`, trail 0x03.
bool writeConfigFile(const QString& path, std::uint8_t first)
{
    QByteArray bytes(34, '\0');
    bytes[0] = '\x01';
    for (int r = 1; r <= 32; ++r)
        bytes[r] = static_cast<char>(first + r);
    bytes[33] = '\x03';
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

}  // namespace vorn::bench

int main(int argc, char** argv)
{
    using namespace vorn;
    bench::TimedApplication app(argc, argv);
    bench::Options opt;
    if (!bench::parse(argc, argv, opt)) {
        std::fputs("usage: bench_stall --port PATH [--seconds 20] [--poll-ms 10] [--warmup-ms 1000]\n"
                   "                   [--every-second config|file|diag]\n"
                   "       bench_stall --alone [--seconds 20] [--warmup-ms 1000]\n",
                   stderr);
        return 2;
    }

    QTemporaryDir work;
    if (!work.isValid())
        return 1;
    if (!opt.alone) {
        QFile ini(work.filePath(QStringLiteral("TESTER.INI")));
        if (!ini.open(QIODevice::WriteOnly))
            return 1;
        ini.write("[Komunikace]\r\nPort=" + opt.port.toLocal8Bit() + "\r\nObeznik="
                  + QByteArray::number(opt.pollMs) + "\r\n");
        ini.close();
    }
    bench::ProbeDialogs dialogs;
    if (opt.every == bench::EverySecond::File) {
        // Two blocks in turn, so that every load changes what the pages show.
        for (const auto& [name, first] : {std::pair{"A.cfg", 0x10}, std::pair{"B.cfg", 0x40}}) {
            const QString path = work.filePath(QLatin1String(name));
            if (!bench::writeConfigFile(path, static_cast<std::uint8_t>(first)))
                return 1;
            dialogs.openAnswers << path;
        }
    }
    // The tool, once it runs; its figures as the loop ended.
    app::Tool* tool = nullptr;
    ui::MainWindow* form = nullptr;
    std::optional<link::LinkStats> atEnd;
    const auto linkStats = [&tool, &atEnd] {
        return atEnd ? *atEnd : tool ? tool->engine().stats() : link::LinkStats{};
    };

    // The button the technician clicks once a second, and how a click that came to its end is told.
    QPushButton* button = nullptr;
    int actions = 0;
    int filesTaken = 0;
    long long actionMaxNs = 0;
    // Half a second into the measured time, then once a second; named, so that the longest event
    // says when it was a click.
    QTimer everySecond;
    everySecond.setObjectName(QStringLiteral("everySecond"));
    everySecond.setInterval(500);
    QObject::connect(&everySecond, &QTimer::timeout, &app, [&] {
        if (everySecond.interval() != 1000)
            everySecond.setInterval(1000);
        const int boxesBefore = dialogs.boxes();
        const auto t0 = bench::Clock::now();
        button->click();
        actionMaxNs = std::max<long long>(
            actionMaxNs,
            std::chrono::duration_cast<std::chrono::nanoseconds>(bench::Clock::now() - t0).count());
        ++actions;
        if (opt.every == bench::EverySecond::File && dialogs.boxes() == boxesBefore && dialogs.opened() > 0
            && form->windowTitle().endsWith(
                dialogs.openAnswers.at((dialogs.opened() - 1) % dialogs.openAnswers.size())))
            ++filesTaken;
    });

    bench::LatenessProbe probe;
    link::LinkStats atStart;
    int boxes = 0;
    int failed = 0;
    // The measured time: a warm-up, then the probe (and the clicks) for the given seconds.
    const auto measure = [&] {
        QTimer::singleShot(opt.warmupMs, &app, [&] {
            atStart = linkStats();
            app.setTiming(true);
            probe.start();
            if (button)
                everySecond.start();
        });
        QTimer::singleShot(opt.warmupMs + opt.seconds * 1000, &app, [&] {
            everySecond.stop();
            probe.stop();
            app.setTiming(false);
            // The boxes of the measured time; closing may still ask about a loaded block.
            boxes = dialogs.boxes();
            if (form)
                form->close();
            QCoreApplication::exit(0);
        });
    };
    // Once the tool has built its other pages and opened the port (after its first frame): the
    // port must be open and the button there.
    const auto onFirstFrame = [&] {
        if (!tool->engine().isOpen()) {
            std::fprintf(stderr, "bench_stall: port %s could not be opened\n", qPrintable(opt.port));
            failed = 1;
            QCoreApplication::exit(1);
            return;
        }
        if (opt.every != bench::EverySecond::Nothing) {
            const char* name = opt.every == bench::EverySecond::Config ? "Button2"
                               : opt.every == bench::EverySecond::File ? "Button23"
                                                                        : "Button28";
            button = form->button(QLatin1String(name));
            if (!button) {
                std::fprintf(stderr, "bench_stall: the window has no %s\n", name);
                failed = 1;
                QCoreApplication::exit(1);
            }
        }
    };

    int rc = 0;
    if (opt.alone) {
        measure();
        rc = QApplication::exec();
    } else {
        QDir::setCurrent(work.path());
        app::ToolStartOptions start;
        // The window's boxes are the probe's from the start, before the tool may ask anything.
        start.beforeFormCreate = [&](ui::MainWindow& f, app::Tool& t) {
            form = &f;
            tool = &t;
            f.setDialogs(&dialogs);
        };
        // Connected after FormCreate, so it runs after the tool's own step on the first frame.
        start.beforeShow = [&](ui::MainWindow& f, app::Tool&) {
            QObject::connect(&f, &ui::MainWindow::firstFrame, &f, onFirstFrame, Qt::SingleShotConnection);
            measure();
        };
        start.afterLoop = [&](app::Tool& t) { atEnd = t.engine().stats(); };
        rc = app::runTool(app, start);
        if (!atEnd) {
            std::fputs("bench_stall: the tool did not run\n", stderr);
            return 1;
        }
        form = nullptr;
        tool = nullptr;
        if (failed)
            return failed;
    }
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
    // How often the window's own work went past the 2 ms a person does not notice.
    const auto busyOver2 = std::count_if(busy.begin(), busy.end(), [](long long ns) { return ns > 2'000'000; });
    // The busiest tick, and how much of each tick went to the events handed out in it (the tool's
    // handling) and how much to neither.
    const auto busiest = std::max_element(ticks.begin(), ticks.end(),
                                          [](const auto& a, const auto& b) { return a.busyNs < b.busyNs; });
    const auto inEvents = sorted([](const bench::Tick& t) { return t.eventsCpuNs; });
    const auto outside = sorted([](const bench::Tick& t) { return t.outsideEventsNs(); });
    const auto eventsOver2 =
        std::count_if(inEvents.begin(), inEvents.end(), [](long long ns) { return ns > 2'000'000; });
    const auto ms = [](long long ns) { return static_cast<double>(ns) / 1e6; };
    const auto st = linkStats();
    std::printf("ticks=%zu p50_ms=%.3f p99_ms=%.3f p999_ms=%.3f max_ms=%.3f over5ms=%ld "
                "busy_p99_ms=%.3f busy_max_ms=%.3f busy_over2ms=%ld offcpu_max_ms=%.3f "
                "worst_busy_ms=%.3f worst_waiting_ms=%.3f worst_offcpu_ms=%.3f "
                "polls_sent=%llu replies_accepted=%llu replies_refused=%llu "
                "events=%lld events_over5ms=%lld longest_event_ms=%.3f longest_event_cpu_ms=%.3f longest_event=%s "
                "cpu_event_ms=%.3f cpu_event=%s "
                "busiest_events_ms=%.3f busiest_events=%lld events_tick_max_ms=%.3f events_over2ms=%ld "
                "outside_max_ms=%.3f",
                late.size(), bench::quantileMs(late, 0.5), bench::quantileMs(late, 0.99),
                bench::quantileMs(late, 0.999), late.empty() ? 0.0 : ms(late.back()), static_cast<long>(over5),
                bench::quantileMs(busy, 0.99), busy.empty() ? 0.0 : ms(busy.back()), static_cast<long>(busyOver2),
                offCpu.empty() ? 0.0 : ms(offCpu.back()), worst == ticks.end() ? 0.0 : ms(worst->busyNs),
                worst == ticks.end() ? 0.0 : ms(worst->waitingNs),
                worst == ticks.end() ? 0.0 : ms(worst->offCpuLateNs()),
                static_cast<unsigned long long>(st.pollsSent - atStart.pollsSent),
                static_cast<unsigned long long>(st.pollRepliesAccepted - atStart.pollRepliesAccepted),
                static_cast<unsigned long long>(st.repliesRefused - atStart.repliesRefused), app.events(),
                app.eventsOver5ms(), ms(app.longest().ns), ms(app.longest().cpuNs), app.longest().describe().c_str(),
                ms(app.mostCpu().cpuNs), app.mostCpu().describe().c_str(),
                busiest == ticks.end() ? 0.0 : ms(busiest->eventsCpuNs), busiest == ticks.end() ? 0LL : busiest->events,
                inEvents.empty() ? 0.0 : ms(inEvents.back()), static_cast<long>(eventsOver2),
                outside.empty() ? 0.0 : ms(outside.back()));
    if (!opt.alone)
        std::printf(" boxes=%d", boxes);
    if (button) {
        const unsigned long long done =
            opt.every == bench::EverySecond::Config ? st.configRepliesAccepted - atStart.configRepliesAccepted
            : opt.every == bench::EverySecond::Diag ? st.diagRepliesAccepted - atStart.diagRepliesAccepted
                                                     : static_cast<unsigned long long>(filesTaken);
        std::printf(" actions=%d actions_done=%llu action_max_ms=%.3f", actions, done, ms(actionMaxNs));
    }
    std::printf("\n");
    return rc;
}
