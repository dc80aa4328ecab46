#include "ui/SingleLine.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHash>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vorn::ui {

namespace {

// The room a line edit leaves round its text (QLineEdit's own margins, which it does not publish).
constexpr int kHorizontalMargin = 2;
constexpr int kVerticalMargin = 1;

// The smallest rectangle holding every pixel of `image` that is not fully transparent; null for
// none.
QRect touched(const QImage& image)
{
    int left = image.width(), right = -1, top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (row[x] == 0)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

LinePicture makePicture(const LaidOutLine& laid, const QFont& font, const QColor& colour, qreal pixelRatio)
{
    LinePicture made{colour.rgba(), pixelRatio, QImage(), QPoint()};
    // Room round the line for what a glyph draws past its advance, above and below.
    const int side = QFontMetrics(font).height() / 4 + 2;
    const QSize room(static_cast<int>(std::ceil(laid.advance)) + 2 * side, laid.height + 2 * side);
    const QPointF at(side, side);
    const auto surface = [&](QImage::Format format, const QColor& under) {
        QImage image(room * pixelRatio, format);
        image.setDevicePixelRatio(pixelRatio);
        image.fill(under);
        return image;
    };
    const auto drawOn = [&](QImage& image) {
        QPainter into(&image);
        into.setFont(font);
        into.setPen(colour);
        into.drawStaticText(at, laid.text);
    };
    QImage picture = surface(QImage::Format_ARGB32_Premultiplied, Qt::transparent);
    drawOn(picture);
    // A line reaching the edge of its room would lose what lies beyond it.
    const QRect inked = touched(picture);
    if (inked.isEmpty() || inked.left() == 0 || inked.top() == 0 || inked.right() == picture.width() - 1
        || inked.bottom() == picture.height() - 1)
        return made;
    // Cut to its pixels where they map onto whole pixels of the surface.
    QPoint offset(-side, -side);
    if (pixelRatio == 1.0) {
        picture = picture.copy(inked);
        offset += inked.topLeft();
    }
    // Laid on a surface, a picture drawn on transparency gives what the glyphs drawn there give,
    // unless the desktop blends text with a gamma (or in colours per subpixel): checked with the
    // first line of each font, colour and pixel ratio on light and mid grounds, opaque and not.
    static QHash<QString, bool> alike;
    QString look = QFontInfo(font).family() + font.key();
    look += QChar(0x1f) + QString::number(made.colour, 16) + QChar(0x1f) + QString::number(pixelRatio);
    auto known = alike.constFind(look);
    if (known == alike.constEnd()) {
        bool same = true;
        for (const auto& [format, under] : {std::pair{QImage::Format_ARGB32_Premultiplied, QColor(Qt::white)},
                                            std::pair{QImage::Format_RGB32, QColor(128, 128, 128)}}) {
            QImage direct = surface(format, under);
            drawOn(direct);
            QImage copied = surface(format, under);
            QPainter(&copied).drawImage(at + QPointF(offset), picture);
            same = same && direct == copied;
        }
        if (alike.size() >= 256)
            alike.clear();
        known = alike.insert(look, same);
    }
    if (!*known)
        return made;
    made.picture = picture;
    made.offset = offset;
    return made;
}

const LinePicture* pictureOf(const LaidOutLine& laid, QRgb colour, qreal pixelRatio)
{
    for (const LinePicture& kept : laid.pictures)
        if (kept.colour == colour && kept.pixelRatio == pixelRatio)
            return &kept;
    return nullptr;
}

}  // namespace

void prepareLine(const LaidOutLine& laid, const QFont& font, const QColor& colour, qreal pixelRatio)
{
    if (!pictureOf(laid, colour.rgba(), pixelRatio))
        laid.pictures.push_back(makePicture(laid, font, colour, pixelRatio));
}

void drawLine(QPainter& p, const QPoint& origin, const LaidOutLine& laid, const QFont& font, const QColor& colour,
              const QRect& clip, bool mayCopy)
{
    if (mayCopy) {
        const qreal pixelRatio = p.device()->devicePixelRatio();
        const LinePicture* kept = pictureOf(laid, colour.rgba(), pixelRatio);
        if (!kept && laid.drawnStraight++ > 0) {
            prepareLine(laid, font, colour, pixelRatio);
            kept = &laid.pictures.back();
        }
        if (kept && !kept->picture.isNull()) {
            const QPoint at = origin + kept->offset;
            // A clip the picture lies within changes nothing (a painter's clip on a window is
            // its paint region, and narrowing that costs more than the copy).
            if (clip.contains(QRect(at, kept->picture.deviceIndependentSize().toSize()))) {
                p.drawImage(at, kept->picture);
            } else {
                p.save();
                p.setClipRect(clip, Qt::IntersectClip);
                p.drawImage(at, kept->picture);
                p.restore();
            }
            return;
        }
    }
    p.save();
    p.setClipRect(clip, Qt::IntersectClip);
    p.setFont(font);
    p.setPen(colour);
    p.drawStaticText(origin, laid.text);
    p.restore();
}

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
        LaidOutLine laid;
        laid.text = QStaticText(text);
        laid.advance = QFontMetricsF(font).horizontalAdvance(text);
        laid.height = std::max(metrics.boundingRect(text).height(), metrics.height());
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
