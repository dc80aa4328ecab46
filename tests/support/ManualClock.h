#pragma once
// Virtual time for tests: timers fire only when the test advances the clock, in the order of their
// due times (creation order breaks ties), so a test can say "nothing at 49 ms, the frame at 50 ms".

#include "link/Timer.h"
#include "model/Clock.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace vorn::testing {

class ManualClock : public link::TimerFactory, public model::Clock {
public:
    ManualClock();
    ~ManualClock() override;

    [[nodiscard]] std::unique_ptr<link::Timer> createTimer(int intervalMs, link::TimerKind kind,
                                                           link::TimerPrecision precision) override;

    [[nodiscard]] std::int64_t now() const { return m_now; }
    [[nodiscard]] std::int64_t nowMs() const override { return m_now; }
    // The calendar date stays where the test puts it: 14 December 2026 unless set.
    [[nodiscard]] model::CivilDate today() const override { return m_today; }
    void setToday(model::CivilDate date) { m_today = date; }
    // The time of day likewise: 09:30:00 unless set.
    [[nodiscard]] model::CivilTime timeOfDay() const override { return m_timeOfDay; }
    void setTimeOfDay(model::CivilTime time) { m_timeOfDay = time; }

    // Advances virtual time by ms, firing every timer that falls due on the way, and every
    // scheduled call, in time order.
    void advance(std::int64_t ms);
    // The window thread was busy: ms pass while no event runs. Timers that fell due fire at the
    // next advance, after whatever the test hands the engine in between.
    void stall(std::int64_t ms) { m_now += ms; }
    // Advances to the next due event (timer or scheduled call) and runs everything due then.
    // Returns false when nothing is due at all.
    bool advanceToNext();

    // Runs fn at now() + delayMs, interleaved with timers in time order (used by fake ports and the
    // simulated unit to deliver bytes).
    void schedule(std::int64_t delayMs, std::function<void()> fn);

    // How many timers are running now.
    [[nodiscard]] int activeTimers() const;

private:
    friend class ManualTimer;
    struct Entry;
    struct Scheduled {
        std::int64_t due;
        std::uint64_t seq;
        std::function<void()> fn;
    };
    bool runNextDueBy(std::int64_t limit);

    std::int64_t m_now = 0;
    model::CivilDate m_today{2026, 12, 14};
    model::CivilTime m_timeOfDay{9, 30, 0};
    std::uint64_t m_seq = 0;
    std::vector<class ManualTimer*> m_timers;
    std::vector<Scheduled> m_scheduled;
};

}  // namespace vorn::testing
