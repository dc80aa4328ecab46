#include "ui/PageTabs.h"

#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionTabWidgetFrame>

namespace vorn::ui {

// Paints the pane's fill under its page before the page paints, where the pane is one colour
// there; the page is then opaque.
class FillUnderPage : public QObject {
public:
    FillUnderPage(const PageTabs* tabs, QWidget* page) : QObject(page), m_tabs(tabs), m_page(page)
    {
        page->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_page)
            return false;
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Resize:
        case QEvent::Move:
        case QEvent::PaletteChange:
        case QEvent::StyleChange: {
            // Whether the page may be opaque is known before it paints.
            const QColor fill = m_tabs->fillUnder(m_page);
            m_tabs->m_kept.insert(m_page, {fill, m_page->palette().currentColorGroup()});
            m_page->setAttribute(Qt::WA_OpaquePaintEvent, fill.isValid());
            break;
        }
        case QEvent::Paint: {
            // A page first shown before the tab widget placed it becomes opaque from its next
            // paint on; painting the fill onto the pane drawn under it changes no pixel.
            const QColor fill = m_tabs->keptFillUnder(m_page);
            if (fill.isValid())
                QPainter(m_page).fillRect(m_page->rect(), fill);
            if (fill.isValid() != m_page->testAttribute(Qt::WA_OpaquePaintEvent))
                m_page->setAttribute(Qt::WA_OpaquePaintEvent, fill.isValid());
            break;
        }
        default:
            break;
        }
        return false;
    }

private:
    const PageTabs* m_tabs;
    QWidget* m_page;
};

PageTabs::PageTabs(QWidget* parent) : QTabWidget(parent) {}

void PageTabs::tabInserted(int index)
{
    QTabWidget::tabInserted(index);
    QWidget* page = widget(index);
    if (!page)
        return;
    // A page taken out and put back keeps the one it has.
    for (QObject* child : page->children())
        if (dynamic_cast<FillUnderPage*>(child))
            return;
    new FillUnderPage(this, page);
}

void PageTabs::tabRemoved(int index)
{
    QTabWidget::tabRemoved(index);
    // A page taken out is looked up afresh if it comes back, and a destroyed one is not kept.
    for (auto it = m_kept.begin(); it != m_kept.end();)
        it = indexOf(const_cast<QWidget*>(it.key())) < 0 ? m_kept.erase(it) : std::next(it);
}

QColor PageTabs::keptFillUnder(const QWidget* page) const
{
    const int group = page->palette().currentColorGroup();
    const auto kept = m_kept.constFind(page);
    if (kept != m_kept.cend() && kept->group == group)
        return kept->fill;
    const QColor fill = fillUnder(page);
    m_kept.insert(page, {fill, group});
    return fill;
}

const PageTabs* PageTabs::holding(const QWidget* page)
{
    const QWidget* stack = page ? page->parentWidget() : nullptr;
    const auto* tabs = qobject_cast<const PageTabs*>(stack ? stack->parentWidget() : nullptr);
    return tabs && tabs->indexOf(const_cast<QWidget*>(page)) >= 0 ? tabs : nullptr;
}

QColor PageTabs::fillUnder(const QWidget* page) const
{
    QStyleOptionTabWidgetFrame option;
    initStyleOption(&option);
    option.palette.setCurrentColorGroup(page->palette().currentColorGroup());
    const QRect pane = style()->subElementRect(QStyle::SE_TabWidgetTabPane, &option, this);
    const QRect under(page->mapTo(this, QPoint(0, 0)), page->size());
    if (pane.isEmpty() || !pane.contains(under) || under.isEmpty())
        return {};
    if (m_sample.palette == option.palette.cacheKey() && m_sample.group == option.palette.currentColorGroup()
        && m_sample.pane == pane.size() && m_sample.page == under.translated(-pane.topLeft())
        && m_sample.style == style())
        return m_sample.fill;
    // The pane drawn as the tab widget draws it, its fill taken where the page lies: at the page's
    // corners, the middle of each side and its centre, all one opaque colour, or none.
    m_sample = {option.palette.cacheKey(), option.palette.currentColorGroup(), pane.size(),
                under.translated(-pane.topLeft()), style(), QColor()};
    const QRect r = m_sample.page;
    const QPoint points[] = {r.topLeft(),    r.topRight(), r.bottomLeft(), r.bottomRight(),  r.center(),
                             {r.center().x(), r.top()},    {r.center().x(), r.bottom()},
                             {r.left(), r.center().y()},   {r.right(), r.center().y()}};
    // Each pixel drawn alone: a picture of one pixel, the pane drawn round it.
    option.rect = QRect(QPoint(0, 0), pane.size());
    const auto pixelAt = [&](const QPoint& at) {
        QImage pixel(1, 1, QImage::Format_ARGB32_Premultiplied);
        pixel.fill(Qt::transparent);
        QPainter p(&pixel);
        p.translate(-at);
        style()->drawPrimitive(QStyle::PE_FrameTabWidget, &option, &p, this);
        p.end();
        return pixel.pixel(0, 0);
    };
    const QRgb first = pixelAt(points[0]);
    if (qAlpha(first) != 255)
        return {};
    for (const QPoint& at : points)
        if (pixelAt(at) != first)
            return {};
    m_sample.fill = QColor::fromRgba(first);
    return m_sample.fill;
}

}  // namespace vorn::ui
