#pragma once
// A notice that shows for a while ("dane naczytane" after a reply, two seconds): show() makes the
// label visible and starts its timer, the timer's expiry stops it and hides the label. Shown again
// while the timer runs, the notice keeps its first period, so a second reply within the two
// seconds does not make it stay longer.

#include "link/Timer.h"

#include <memory>

class QWidget;

namespace vorn::pages {

class TimedNotice {
public:
    static constexpr int kShowMs = 2000;

    // The label may still be missing here (a page checks its controls after); show() needs it.
    TimedNotice(link::TimerFactory& timers, QWidget* label, int showMs = kShowMs);
    ~TimedNotice();
    TimedNotice(const TimedNotice&) = delete;
    TimedNotice& operator=(const TimedNotice&) = delete;

    void show();
    // The timer's expiry: the timer stopped, the label hidden.
    void expire();
    [[nodiscard]] bool running() const { return m_timer->isActive(); }

private:
    QWidget* m_label;
    std::unique_ptr<link::Timer> m_timer;
};

}  // namespace vorn::pages
