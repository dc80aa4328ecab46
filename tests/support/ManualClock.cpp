/*
 * Runs timers and scheduled calls on a time that moves only on request. Both kinds of event draw
 * from one sequence counter when armed, so runNextDueBy() can order them by due time and then by
 * that number. It runs a single event per call, and advance() repeats it until nothing is due by
 * the target, which includes events armed by the handlers on the way.
 */
#include "support/ManualClock.h"

#include <algorithm>
#include <limits>

namespace vorn::testing {

class ManualTimer : public link::Timer {
public:
    ManualTimer(ManualClock& clock, int interval, link::TimerKind kind)
        : m_clock(clock), m_interval(interval), m_kind(kind)
    {
    }
    ~ManualTimer() override
    {
        // The clock keeps bare pointers, so a timer must take itself off the list, and must be
        // destroyed before the clock.
        auto& v = m_clock.m_timers;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }

    void start() override
    {
        // Starting a running timer does not push back its due time.
        if (m_active)
            return;
        m_active = true;
        m_due = m_clock.m_now + m_interval;
        m_seq = m_clock.m_seq++;
    }
    void stop() override { m_active = false; }
    [[nodiscard]] bool isActive() const override { return m_active; }
    void setInterval(int ms) override { m_interval = ms; }
    [[nodiscard]] int interval() const override { return m_interval; }

    void fire()
    {
        if (m_kind == link::TimerKind::SingleShot) {
            // Cleared before the handler runs, so the handler can start the timer again.
            m_active = false;
        } else {
            // Counted from the due time, not from now: a 10 ms timer due at 10, stalled until 35,
            // fires three times to catch up. The minimum of 1 keeps a zero interval from looping
            // forever in advance().
            m_due += m_interval > 0 ? m_interval : 1;
            m_seq = m_clock.m_seq++;
        }
        if (onFired)
            onFired();
    }

    ManualClock& m_clock;
    int m_interval;
    link::TimerKind m_kind;
    bool m_active = false;
    std::int64_t m_due = 0;
    std::uint64_t m_seq = 0;
};

ManualClock::ManualClock() = default;
ManualClock::~ManualClock() = default;

std::unique_ptr<link::Timer> ManualClock::createTimer(int intervalMs, link::TimerKind kind,
                                                      link::TimerPrecision)
{
    auto t = std::make_unique<ManualTimer>(*this, intervalMs, kind);
    m_timers.push_back(t.get());
    return t;
}

void ManualClock::schedule(std::int64_t delayMs, std::function<void()> fn)
{
    m_scheduled.push_back({m_now + delayMs, m_seq++, std::move(fn)});
}

int ManualClock::activeTimers() const
{
    return static_cast<int>(std::count_if(m_timers.begin(), m_timers.end(),
                                          [](const ManualTimer* t) { return t->m_active; }));
}

bool ManualClock::runNextDueBy(std::int64_t limit)
{
    // Pick the earliest due event; among equal due times, the one armed first.
    ManualTimer* timer = nullptr;
    for (auto* t : m_timers) {
        if (!t->m_active || t->m_due > limit)
            continue;
        if (!timer || t->m_due < timer->m_due || (t->m_due == timer->m_due && t->m_seq < timer->m_seq))
            timer = t;
    }
    auto sched = m_scheduled.end();
    for (auto it = m_scheduled.begin(); it != m_scheduled.end(); ++it) {
        if (it->due > limit)
            continue;
        if (sched == m_scheduled.end() || it->due < sched->due
            || (it->due == sched->due && it->seq < sched->seq))
            sched = it;
    }
    const bool useSched = sched != m_scheduled.end()
        && (!timer || sched->due < timer->m_due || (sched->due == timer->m_due && sched->seq < timer->m_seq));
    if (useSched) {
        // After a stall the due time may lie in the past; time must not run backwards.
        m_now = std::max(m_now, sched->due);
        // Taken out and erased first, since the call may schedule more and invalidate the
        // iterator.
        auto fn = std::move(sched->fn);
        m_scheduled.erase(sched);
        fn();
        return true;
    }
    if (timer) {
        m_now = std::max(m_now, timer->m_due);
        timer->fire();
        return true;
    }
    return false;
}

void ManualClock::advance(std::int64_t ms)
{
    const std::int64_t target = m_now + ms;
    while (runNextDueBy(target)) {
    }
    m_now = target;
}

bool ManualClock::advanceToNext()
{
    return runNextDueBy(std::numeric_limits<std::int64_t>::max());
}

}  // namespace vorn::testing
