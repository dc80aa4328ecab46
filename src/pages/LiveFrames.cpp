/*
 * Thins the document's liveChanged signals into frame signals, using a single-shot timer and the
 * time of the last frame. A reading either leads straight to show or arms the timer, whose expiry
 * calls show as well. followWhileInFront connects a page's drawing to those frames, or to the
 * document itself, through a follower that holds back while the page is behind another tab.
 */
#include "pages/LiveFrames.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace vorn::pages {

LiveFrames::LiveFrames(const model::ConfigDocument& document, link::TimerFactory& timers, const model::Clock& clock)
    : m_clock(clock)
{
    m_endOfFrame = timers.createTimer(kFrameMs, link::TimerKind::SingleShot, link::TimerPrecision::Precise);
    m_endOfFrame->onFired = [this] { show(); };
    connect(&document, &model::ConfigDocument::liveChanged, this, &LiveFrames::onReading);
}

LiveFrames::~LiveFrames()
{
    // The handler captures this, so it is dropped before the object goes.
    m_endOfFrame->onFired = nullptr;
}

void LiveFrames::onReading()
{
    if (m_endOfFrame->isActive())
        return;  // shown with the frame already waiting
    const std::int64_t now = m_clock.nowMs();
    // Before the first frame the gap counts as a whole kFrameMs, so the first reading is shown at
    // once.
    const std::int64_t sinceShown = m_lastShownMs ? now - *m_lastShownMs : kFrameMs;
    if (sinceShown >= kFrameMs) {
        show();
        return;
    }
    // Waits only for the rest of the frame: a reading 5 ms after the last one shown sets 16 - 5 =
    // 11 ms.
    m_endOfFrame->setInterval(static_cast<int>(kFrameMs - sinceShown));
    m_endOfFrame->start();
}

void LiveFrames::show()
{
    // onReading returns early while the timer is active, so it must be stopped for the next
    // reading to count.
    m_endOfFrame->stop();
    m_lastShownMs = m_clock.nowMs();
    emit frame();
}

namespace {

// The tab brought to the front gets ShowToParent as the tab widget shows it, whether or not the
// window itself is on screen yet.
class FrontPageFollower : public QObject {
public:
    FrontPageFollower(QWidget* page, QObject* context, std::function<void()> show)
        : QObject(context), m_page(page), m_show(std::move(show))
    {
        m_page->installEventFilter(this);
    }

    void onReading()
    {
        if (m_page && behindAnotherTab(m_page)) {
            m_missed = true;
            return;
        }
        m_missed = false;
        m_show();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Draws only if a reading came while the page was behind.
        if (watched == m_page && event->type() == QEvent::ShowToParent && m_missed) {
            m_missed = false;
            m_show();
        }
        return false;
    }

private:
    QPointer<QWidget> m_page;
    std::function<void()> m_show;
    bool m_missed = false;
};

}  // namespace

bool behindAnotherTab(const QWidget* page)
{
    // The tab widget hides every tab but the one in front.
    return page->testAttribute(Qt::WA_WState_ExplicitShowHide) && page->isHidden();
}

void followWhileInFront(const LiveFrames* frames, const model::ConfigDocument& document, QWidget* page,
                        QObject* context, std::function<void()> show)
{
    auto* follower = new FrontPageFollower(page, context, std::move(show));
    if (frames)
        QObject::connect(frames, &LiveFrames::frame, follower, &FrontPageFollower::onReading);
    else
        QObject::connect(&document, &model::ConfigDocument::liveChanged, follower, &FrontPageFollower::onReading);
}

}  // namespace vorn::pages
