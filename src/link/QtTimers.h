#pragma once
// Timers of the tool on QTimer. QTimer::start() restarts a running timer; ours must not, so the
// adapter only starts a timer that is stopped.

#include "link/Timer.h"
#include "model/Clock.h"

#include <QElapsedTimer>

#include <QTimer>

namespace vorn::link {

class QtTimer : public Timer {
public:
    QtTimer(int intervalMs, TimerKind kind, TimerPrecision precision);
    void start() override;
    void stop() override;
    [[nodiscard]] bool isActive() const override;
    void setInterval(int ms) override;
    [[nodiscard]] int interval() const override;

private:
    QTimer m_timer;
};

class QtTimerFactory : public TimerFactory {
public:
    [[nodiscard]] std::unique_ptr<Timer> createTimer(int intervalMs, TimerKind kind,
                                                     TimerPrecision precision) override;
};

class QtClock : public model::Clock {
public:
    QtClock() { m_elapsed.start(); }
    [[nodiscard]] std::int64_t nowMs() const override { return m_elapsed.elapsed(); }
    [[nodiscard]] model::CivilDate today() const override;
    [[nodiscard]] model::CivilTime timeOfDay() const override;

private:
    QElapsedTimer m_elapsed;
};

}  // namespace vorn::link
