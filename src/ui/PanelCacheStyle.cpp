#include "ui/PanelCacheStyle.h"

#include <QApplication>
#include <QGroupBox>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyleOption>

#include <cmath>

namespace vorn::ui {

namespace {

// A copy lands on the very pixels the style would have drawn only under a whole-pixel shift.
bool copiesExactly(const QPainter* painter)
{
    const QTransform& t = painter->transform();
    return t.type() <= QTransform::TxTranslate && t.dx() == std::floor(t.dx()) && t.dy() == std::floor(t.dy())
        && painter->opacity() == 1.0 && painter->compositionMode() == QPainter::CompositionMode_SourceOver
        && painter->device() != nullptr;
}

QString colourKey(const QPalette& palette, std::initializer_list<QPalette::ColorRole> roles)
{
    QString key;
    for (const QPalette::ColorRole role : roles)
        key += QString::number(palette.color(role).rgba(), 16) + QLatin1Char(',');
    return key;
}

constexpr QStyle::State kStateThatShows = QStyle::State_Enabled | QStyle::State_HasFocus | QStyle::State_Sunken
    | QStyle::State_ReadOnly | QStyle::State_MouseOver | QStyle::State_Active;

// What the drawing depends on; empty when this element is not kept.
QString keyFor(QStyle::PrimitiveElement element, const QStyleOption* option, const QWidget* widget, qreal dpr)
{
    const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
    if (!frame)
        return {};
    const QString common = QStringLiteral("%1x%2@%3/%4/%5/%6/")
                               .arg(option->rect.width())
                               .arg(option->rect.height())
                               .arg(dpr)
                               .arg(static_cast<int>(option->state & kStateThatShows), 0, 16)
                               .arg(frame->lineWidth)
                               .arg(frame->midLineWidth);
    switch (element) {
    case QStyle::PE_PanelLineEdit:
        return QStringLiteral("vorn-lineedit/") + common
            + colourKey(option->palette, {QPalette::Base, QPalette::Window, QPalette::Highlight, QPalette::Shadow,
                                          QPalette::Dark, QPalette::Light, QPalette::Button, QPalette::Mid});
    case QStyle::PE_FrameGroupBox: {
        // The frame starts below the title's line, whose height the font and the title decide.
        const auto* box = qobject_cast<const QGroupBox*>(widget);
        const bool titled = !box || box->isCheckable() || !box->title().isEmpty();
        return QStringLiteral("vorn-groupframe/") + common + QString::number(option->fontMetrics.height())
            + (titled ? QStringLiteral("/t/") : QStringLiteral("/u/"))
            + colourKey(option->palette, {QPalette::Window, QPalette::Shadow, QPalette::Dark, QPalette::Light,
                                          QPalette::Mid});
    }
    default:
        return {};
    }
}

}  // namespace

PanelCacheStyle::PanelCacheStyle(QStyle* base) : QProxyStyle(base) {}

void PanelCacheStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                    const QWidget* widget) const
{
    if ((element != PE_PanelLineEdit && element != PE_FrameGroupBox) || option->rect.isEmpty()
        || !copiesExactly(painter)) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    const qreal dpr = painter->device()->devicePixelRatio();
    const QString key = keyFor(element, option, widget, dpr);
    if (key.isEmpty()) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    QPixmap picture;
    if (!QPixmapCache::find(key, &picture)) {
        picture = QPixmap(option->rect.size() * dpr);
        picture.setDevicePixelRatio(dpr);
        picture.fill(Qt::transparent);
        QPainter into(&picture);
        into.setFont(painter->font());
        into.translate(-option->rect.topLeft());
        QProxyStyle::drawPrimitive(element, option, &into, widget);
        into.end();
        QPixmapCache::insert(key, picture);
    }
    painter->drawPixmap(option->rect.topLeft(), picture);
}

void useCachedPanels()
{
    // Without a base, the proxy makes the style the application would have had (the one a -style
    // argument names, or the desktop's).
    QApplication::setStyle(new PanelCacheStyle);
}

}  // namespace vorn::ui
