/*
 * Puts QTimer and Qt's date and time behind the program's own timer and clock interfaces.
 */
#include "link/QtTimers.h"

#include <QDate>
#include <QTime>

namespace vorn::link {

QtTimer::QtTimer(int intervalMs, TimerKind kind, TimerPrecision precision)
{
    m_timer.setInterval(intervalMs);
    m_timer.setSingleShot(kind == TimerKind::SingleShot);
    // The default coarse timers may be 5 % off; the 50 ms and 200 ms timers must not be.
    m_timer.setTimerType(precision == TimerPrecision::Precise ? Qt::PreciseTimer : Qt::CoarseTimer);
    // onFired is looked up at each expiry, so it may be set or replaced after construction.
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        if (onFired)
            onFired();
    });
}

void QtTimer::start()
{
    // A 50 ms timer started again after 30 ms still fires at 50, not at 80.
    if (!m_timer.isActive())
        m_timer.start();
}

void QtTimer::stop() { m_timer.stop(); }
bool QtTimer::isActive() const { return m_timer.isActive(); }
// On a running timer QTimer counts the new interval from this call.
void QtTimer::setInterval(int ms) { m_timer.setInterval(ms); }
int QtTimer::interval() const { return m_timer.interval(); }

std::unique_ptr<Timer> QtTimerFactory::createTimer(int intervalMs, TimerKind kind, TimerPrecision precision)
{
    return std::make_unique<QtTimer>(intervalMs, kind, precision);
}

model::CivilDate QtClock::today() const
{
    const QDate d = QDate::currentDate();
    return {d.year(), d.month(), d.day()};
}

// Local wall-clock time in whole seconds; the milliseconds are dropped.
model::CivilTime QtClock::timeOfDay() const
{
    const QTime t = QTime::currentTime();
    return {t.hour(), t.minute(), t.second()};
}

}  // namespace vorn::link
