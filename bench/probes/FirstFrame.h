#pragma once
// The moment a program has put its first window on the screen: the first expose of a top-level
// window has been handled, which in Qt Widgets paints the window and flushes it to the platform.
// The stamp is printed as "frame <ns>" (CLOCK_MONOTONIC, the launcher's clock) together with the
// peak resident size so far ("hwm <kB>") and the window's title, and the program ends. The tool's start-up variant and
// the minimal Widgets program use this same hook, so both are measured the same way.

#include <QCoreApplication>
#include <QEvent>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace vorn::bench {

// VmHWM of this process in kB, 0 when /proc cannot be read.
[[nodiscard]] inline long peakResidentKb()
{
    // /proc files report size 0, so they are read line by line to their end.
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return 0;
    long kb = 0;
    char line[256];
    while (std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "VmHWM: %ld", &kb) == 1)
            break;
    std::fclose(status);
    return kb;
}

[[nodiscard]] inline long long monotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// With VORN_BENCH_PHASES set, a program marks the steps of its start-up on standard error
// ("phase <name> <ns>", the same clock), to see where the time to the first frame goes.
inline void markPhase(const char* name)
{
    static const bool wanted = std::getenv("VORN_BENCH_PHASES") != nullptr;
    if (wanted)
        std::fprintf(stderr, "phase %s %lld\n", name, monotonicNs());
}

// Installed on the application, so it needs no window handle before show(); it removes itself
// after the first frame and so costs the rest of the run nothing.
class FirstFrameStamp : public QObject {
public:
    explicit FirstFrameStamp(QCoreApplication& app) : m_app(app) { m_app.installEventFilter(this); }
    ~FirstFrameStamp() override { m_app.removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (m_done || event->type() != QEvent::Expose || !watched->isWindowType())
            return false;
        auto* window = static_cast<QWindow*>(watched);
        if (!window->isExposed())
            return false;
        m_done = true;
        m_app.removeEventFilter(this);
        // Deliver the event now (the filter is gone) so the window paints and flushes its first
        // frame, then stamp; the event is then handled.
        QCoreApplication::sendEvent(window, event);
        const long long frame = monotonicNs();
        markPhase("frame");
        std::printf("frame %lld\nhwm %ld\nwindow %s\n", frame, peakResidentKb(), qPrintable(window->title()));
        std::fflush(stdout);
        QCoreApplication::exit(0);
        return true;
    }

private:
    QCoreApplication& m_app;
    bool m_done = false;
};

}  // namespace vorn::bench
