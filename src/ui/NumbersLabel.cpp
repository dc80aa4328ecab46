/*
 * Paints a label's text run by run: the digits are drawn as text at every paint, the words between
 * them copied from kept pictures. The paint handler first checks that the label's settings and the
 * painter allow this, and otherwise leaves the whole job to QLabel. Painting and measuring split
 * the text and add up run widths the same way, so the measured width agrees with where the runs
 * land. Widths and pictures are filled in on demand and dropped when the font changes, the
 * pictures also on a change of palette or style.
 */
#include "ui/NumbersLabel.h"

#include "ui/PanelCacheStyle.h"
#include "ui/WidgetKit.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QStyleOption>

#include <cmath>

namespace vorn::ui {

namespace {

constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextExpandTabs | Qt::TextForceLeftToRight;
constexpr int kPicturesKept = 32;

// ASCII digits only: a digit of another script counts as part of the words.
bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Calls `take(start, length, digits)` for each run of digits and of anything else, in order.
template <typename Take>
void forEachRun(const QString& text, Take take)
{
    // "Sent 120/7" gives (0, 5, false), (5, 3, true), (8, 1, false) and (9, 1, true); an empty
    // text gives no call.
    qsizetype start = 0;
    while (start < text.size()) {
        const bool digits = isDigit(text.at(start));
        qsizetype end = start + 1;
        while (end < text.size() && isDigit(text.at(end)) == digits)
            ++end;
        take(start, end - start, digits);
        start = end;
    }
}

}  // namespace

qreal NumbersLabel::runWidth(const QString& run) const
{
    // Kept by the run's text alone, so a width holds only for the font it was measured in.
    auto found = m_widths.constFind(run);
    if (found == m_widths.constEnd())
        found = m_widths.insert(run, QFontMetricsF(font()).horizontalAdvance(run));
    return *found;
}

qreal NumbersLabel::runWidth(const QString& text, qsizetype start, qsizetype length, bool digits) const
{
    if (!digits)
        return runWidth(text.mid(start, length));
    // A digit is as wide wherever it stands (the figures are tabular, with no kerning), and a
    // number is kept by its digits, not whole: every number is new.
    qreal width = 0;
    for (qsizetype i = start; i < start + length; ++i)
        width += runWidth(QString(text.at(i)));
    return width;
}

qreal NumbersLabel::textWidth() const
{
    qreal width = 0;
    const QString& all = text();
    forEachRun(all, [&](qsizetype start, qsizetype length, bool digits) { width += runWidth(all, start, length, digits); });
    return width;
}

bool NumbersLabel::drawsInRuns(const QPainter& painter) const
{
    const Qt::Alignment horizontal = alignment() & Qt::AlignHorizontal_Mask;
    return isEnabled() && isPlainTextLabel(this) && !wordWrap()
        && (horizontal == Qt::AlignLeft || horizontal == Qt::AlignLeading) && !text().isRightToLeft()
        && layoutDirection() == Qt::LeftToRight && PanelCacheStyle::keepsTextPicturesFor(this, &painter);
}

const QPixmap& NumbersLabel::wordsPicture(const QString& run, int phase, const QColor& colour, const QRect& area) const
{
    const qreal dpr = devicePixelRatioF();
    // The height is part of the key because the text is centred vertically in it.
    const PictureKey key{run, phase, colour.rgba(), area.height(), dpr};
    auto found = m_pictures.constFind(key);
    if (found == m_pictures.constEnd()) {
        // Room round the run for a glyph that reaches past its advance.
        const int room = fontMetrics().height();
        // The last pixel takes up the phase, which shifts the run by up to 63/64.
        const int width = 2 * room + static_cast<int>(std::ceil(runWidth(run))) + 1;
        QPixmap picture(QSize(width, area.height()) * dpr);
        picture.setDevicePixelRatio(dpr);
        picture.fill(Qt::transparent);
        {
            // This painter has to end before the picture is copied into the hash.
            QPainter into(&picture);
            into.setFont(font());
            into.setPen(colour);
            const qreal left = room + phase / 64.0;
            into.drawText(QRectF(left, 0, width - left, area.height()), kTextFlags, run);
        }
        // Emptied before the insertion, so the reference returned stays good until the next call.
        if (m_pictures.size() >= kPicturesKept)
            m_pictures.clear();
        found = m_pictures.insert(key, picture);
    }
    return *found;
}

void NumbersLabel::paintEvent(QPaintEvent* event)
{
    {
        // The inner scope ends this painter before QLabel opens its own on the same widget.
        QPainter painter(this);
        QStyleOption option;
        option.initFrom(this);
        const QBrush brush = option.palette.brush(foregroundRole());
        if (drawsInRuns(painter) && brush.style() == Qt::SolidPattern) {
            const QRect area = contentsRect();
            const QColor colour = brush.color();
            const int room = fontMetrics().height();
            painter.setPen(colour);
            // Each run where the whole text laid out from the left edge puts it: the numbers as
            // text, the words from their pictures at the same fraction of a pixel.
            qreal x = area.left();
            const QString& all = text();
            forEachRun(all, [&](qsizetype start, qsizetype length, bool digits) {
                const QString run = all.mid(start, length);
                if (digits) {
                    painter.drawText(QRectF(x, area.top(), area.right() + 1 - x, area.height()), kTextFlags, run);
                } else {
                    int whole = static_cast<int>(std::floor(x));
                    // x = 37.25 gives pixel 37 and phase 16; x = 37.999 rounds to phase 64, which
                    // is pixel 38 at phase 0.
                    int phase = qRound((x - whole) * 64);
                    if (phase == 64) {
                        ++whole;
                        phase = 0;
                    }
                    // Moving left by the room puts the run's origin back at x.
                    painter.drawPixmap(whole - room, area.top(), wordsPicture(run, phase, colour, area));
                }
                // x itself is never rounded, so the rounding to 64ths does not add up over the
                // runs.
                x += runWidth(all, start, length, digits);
            });
            return;
        }
    }
    QLabel::paintEvent(event);
}

void NumbersLabel::changeEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::FontChange:
        m_widths.clear();
        m_pictures.clear();
        break;
    // The widths stay, as they depend on the font and not on colours.
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
        m_pictures.clear();
        break;
    default:
        break;
    }
    QLabel::changeEvent(event);
}

}  // namespace vorn::ui
