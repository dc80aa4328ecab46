#pragma once
// Everything that waits is a Timer from one factory: a QTimer in the tool, a manual clock in tests.

#include <functional>
#include <memory>

namespace vorn::link {

class Timer {
public:
    virtual ~Timer() = default;

    // Starting a stopped timer begins a fresh interval; starting one that runs changes nothing
    // (its interval is not restarted). Stopping and then starting therefore restarts the interval.
    virtual void start() = 0;
    virtual void stop() = 0;
    [[nodiscard]] virtual bool isActive() const = 0;
    virtual void setInterval(int ms) = 0;
    [[nodiscard]] virtual int interval() const = 0;

    // Called on every expiry. A single-shot timer is stopped before this runs.
    std::function<void()> onFired;
};

enum class TimerKind { Periodic, SingleShot };
enum class TimerPrecision { Coarse, Precise };

class TimerFactory {
public:
    virtual ~TimerFactory() = default;
    [[nodiscard]] virtual std::unique_ptr<Timer> createTimer(int intervalMs, TimerKind kind,
                                                             TimerPrecision precision) = 0;
};

}  // namespace vorn::link
