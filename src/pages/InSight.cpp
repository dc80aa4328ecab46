#include "pages/InSight.h"

#include <QEvent>

namespace vorn::pages {

InSight::InSight(QWidget& page, QObject& owner, std::function<void()> refresh)
    : QObject(&owner), m_page(&page), m_refresh(std::move(refresh))
{
    page.installEventFilter(this);
}

bool InSight::inSight() const
{
    // A window not shown yet (or never, as in a test) has no page in front: its pages follow the
    // block as it changes.
    return m_page && (m_page->isVisible() || !m_page->window()->isVisible());
}

void InSight::request()
{
    if (!m_page)
        return;
    if (inSight()) {
        m_pending = false;
        m_refresh();
    } else {
        m_pending = true;
    }
}

bool InSight::eventFilter(QObject* watched, QEvent* event)
{
    // Shown before it paints: the page comes into sight with what it shows up to date.
    if (watched == m_page && event->type() == QEvent::Show && m_pending) {
        m_pending = false;
        m_refresh();
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace vorn::pages
