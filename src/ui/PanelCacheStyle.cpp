#include "ui/PanelCacheStyle.h"

#include <QApplication>
#include <QGroupBox>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QStyleOption>

#include <array>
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

constexpr QStyle::State kStateThatShows = QStyle::State_Enabled | QStyle::State_HasFocus | QStyle::State_Sunken
    | QStyle::State_ReadOnly | QStyle::State_MouseOver | QStyle::State_Active;

// The colours the two frames are drawn from (their outline is the window's colour darkened).
constexpr std::array<QPalette::ColorRole, 9> kRoles{QPalette::Base,  QPalette::Window, QPalette::Highlight,
                                                    QPalette::Shadow, QPalette::Dark,  QPalette::Light,
                                                    QPalette::Button, QPalette::Mid,   QPalette::Midlight};

// What a frame's drawing depends on.
struct PanelKey {
    int element = 0;
    int width = 0;
    int height = 0;
    int dprPercent = 0;
    int state = 0;
    int lineWidth = 0;
    int midLineWidth = 0;
    int titleHeight = 0;  // group boxes: the frame starts below the title's line
    std::array<QRgb, kRoles.size()> colours{};

    bool operator==(const PanelKey&) const = default;
};

size_t qHash(const PanelKey& k, size_t seed = 0)
{
    seed = qHashMulti(seed, k.element, k.width, k.height, k.dprPercent, k.state, k.lineWidth, k.midLineWidth,
                      k.titleHeight);
    for (const QRgb c : k.colours)
        seed = qHashMulti(seed, c);
    return seed;
}

bool keyFor(QStyle::PrimitiveElement element, const QStyleOption* option, const QWidget* widget, qreal dpr,
            PanelKey& key)
{
    const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
    if (!frame)
        return false;
    key.element = element;
    key.width = option->rect.width();
    key.height = option->rect.height();
    key.dprPercent = qRound(dpr * 100);
    key.state = static_cast<int>(option->state & kStateThatShows);
    key.lineWidth = frame->lineWidth;
    key.midLineWidth = frame->midLineWidth;
    if (element == QStyle::PE_FrameGroupBox) {
        const auto* box = qobject_cast<const QGroupBox*>(widget);
        const bool titled = !box || box->isCheckable() || !box->title().isEmpty();
        key.titleHeight = titled ? option->fontMetrics.height() : -1;
    }
    for (std::size_t i = 0; i < kRoles.size(); ++i)
        key.colours[i] = option->palette.color(kRoles[i]).rgba();
    return true;
}

// Sizes times states times colours stay a few dozen in this window; the bound only keeps a window
// that keeps inventing new ones from growing without end.
constexpr qsizetype kPicturesKept = 256;

}  // namespace

struct PanelCacheStyle::Pictures {
    QHash<PanelKey, QPixmap> kept;
};

PanelCacheStyle::PanelCacheStyle(QStyle* base) : QProxyStyle(base), m_pictures(std::make_unique<Pictures>()) {}

PanelCacheStyle::~PanelCacheStyle() = default;

void PanelCacheStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                    const QWidget* widget) const
{
    PanelKey key;
    if ((element != PE_PanelLineEdit && element != PE_FrameGroupBox) || option->rect.isEmpty()
        || !copiesExactly(painter) || !keyFor(element, option, widget, painter->device()->devicePixelRatio(), key)) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    auto& kept = m_pictures->kept;
    auto found = kept.constFind(key);
    if (found == kept.constEnd()) {
        const qreal dpr = painter->device()->devicePixelRatio();
        QPixmap picture(option->rect.size() * dpr);
        picture.setDevicePixelRatio(dpr);
        picture.fill(Qt::transparent);
        QPainter into(&picture);
        into.setFont(painter->font());
        into.translate(-option->rect.topLeft());
        QProxyStyle::drawPrimitive(element, option, &into, widget);
        into.end();
        if (kept.size() >= kPicturesKept)
            kept.clear();
        found = kept.insert(key, picture);
    }
    painter->drawPixmap(option->rect.topLeft(), *found);
}

void useCachedPanels()
{
    // Without a base, the proxy makes the style the application would have had (the one a -style
    // argument names, or the desktop's).
    QApplication::setStyle(new PanelCacheStyle);
}

}  // namespace vorn::ui
