#include "ui/SingleLine.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHash>

#include <algorithm>

namespace vorn::ui {

namespace {

// The room a line edit leaves round its text (QLineEdit's own margins, which it does not publish).
constexpr int kHorizontalMargin = 2;
constexpr int kVerticalMargin = 1;

}  // namespace

const LaidOutLine& laidOutLine(const QString& text, const QFont& font, const QString& fontKey)
{
    static QHash<QString, LaidOutLine> kept;
    QString key = fontKey;
    key += QChar(0x1f);
    key += text;
    auto it = kept.find(key);
    if (it == kept.end()) {
        if (kept.size() >= 1024)
            kept.clear();
        const QFontMetrics metrics(font);
        LaidOutLine laid{QStaticText(text), QFontMetricsF(font).horizontalAdvance(text),
                         std::max(metrics.boundingRect(text).height(), metrics.height())};
        laid.text.setTextFormat(Qt::PlainText);
        laid.text.prepare(QTransform(), font);
        it = kept.insert(key, laid);
    }
    return *it;
}

LinePlace placeLine(const QRect& room, Qt::Alignment visual, int lineHeight, qreal advance)
{
    int top = 0;
    switch (visual & Qt::AlignVertical_Mask) {
    case Qt::AlignBottom: top = room.y() + room.height() - lineHeight - kVerticalMargin; break;
    case Qt::AlignTop: top = room.y() + kVerticalMargin; break;
    default: top = room.y() + (room.height() - lineHeight + 1) / 2; break;
    }
    const QRect line(room.x() + kHorizontalMargin, top, room.width() - 2 * kHorizontalMargin, lineHeight);
    const int used = qRound(advance) + 1;
    const bool fits = used <= line.width();
    int scroll = 0;
    switch (visual & Qt::AlignHorizontal_Mask & ~Qt::AlignAbsolute) {
    case Qt::AlignRight: scroll = used - line.width() + 1; break;
    case Qt::AlignHCenter: scroll = (used - line.width()) / 2; break;
    default: scroll = fits ? 0 : used - line.width() + 1; break;
    }
    return {QPointF(line.x() - scroll, line.y()), fits};
}

}  // namespace vorn::ui
