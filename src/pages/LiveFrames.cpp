#include "pages/LiveFrames.h"

namespace vorn::pages {

LiveFrames::LiveFrames(const model::ConfigDocument& document, link::TimerFactory& timers, const link::Clock& clock)
    : m_clock(clock)
{
    m_endOfFrame = timers.createTimer(kFrameMs, link::TimerKind::SingleShot, link::TimerPrecision::Precise);
    m_endOfFrame->onFired = [this] { show(); };
    connect(&document, &model::ConfigDocument::liveChanged, this, &LiveFrames::onReading);
}

LiveFrames::~LiveFrames()
{
    m_endOfFrame->onFired = nullptr;
}

void LiveFrames::onReading()
{
    if (m_endOfFrame->isActive())
        return;  // shown with the frame already waiting
    const std::int64_t now = m_clock.nowMs();
    const std::int64_t sinceShown = m_lastShownMs ? now - *m_lastShownMs : kFrameMs;
    if (sinceShown >= kFrameMs) {
        show();
        return;
    }
    m_endOfFrame->setInterval(static_cast<int>(kFrameMs - sinceShown));
    m_endOfFrame->start();
}

void LiveFrames::show()
{
    m_endOfFrame->stop();
    m_lastShownMs = m_clock.nowMs();
    emit frame();
}

}  // namespace vorn::pages
