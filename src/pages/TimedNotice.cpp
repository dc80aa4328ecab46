/*
 * Shows a label and hides it again through a coarse single-shot timer, whose handler captures this
 * and is therefore cleared in the destructor before the timer member goes.
 */
#include "pages/TimedNotice.h"

#include <QWidget>

namespace vorn::pages {

TimedNotice::TimedNotice(link::TimerFactory& timers, QWidget* label, int showMs)
    : m_label(label),
      m_timer(timers.createTimer(showMs, link::TimerKind::SingleShot, link::TimerPrecision::Coarse))
{
    m_timer->onFired = [this] { expire(); };
}

TimedNotice::~TimedNotice() { m_timer->onFired = nullptr; }

void TimedNotice::show()
{
    m_label->setVisible(true);
    // Started while it runs, it keeps its first interval.
    m_timer->start();
}

void TimedNotice::expire()
{
    m_timer->stop();
    m_label->setVisible(false);
}

}  // namespace vorn::pages
