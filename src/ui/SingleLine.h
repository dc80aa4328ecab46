#pragma once
// A single line of text as a line edit lays it out and places it, for a control that draws the
// text of a line edit itself (a spin editor's hidden field, a value field without focus): laid out
// once per text and font, and placed by the line edit's own rules, so that the pixels are the same.

#include <QFont>
#include <QImage>
#include <QPointF>
#include <QRect>
#include <QStaticText>
#include <QString>

#include <vector>

class QPainter;

namespace vorn::ui {

// The line drawn in one colour into a transparent picture, cut to the pixels it touches; null
// where laying it on a surface would not give what drawing the line there gives.
struct LinePicture {
    QRgb colour = 0;
    qreal pixelRatio = 1;
    QImage picture;
    QPoint offset;  // of the picture's top left from the line's
};

struct LaidOutLine {
    QStaticText text;
    qreal advance = 0;
    // The height a line edit gives the line: its font's, or the text's own where that is taller
    // (a glyph reaching further than the font's ascent or descent under the desktop's hinting).
    int height = 0;
    // Its pictures (drawLine), and how often it was drawn without one in a colour not kept yet.
    mutable std::vector<LinePicture> pictures;
    mutable int drawnStraight = 0;
};

// `text` laid out in `font` (whose QFont::key() is `fontKey`): kept, as the controls show the same
// few hundred numbers again and again. Bounded by clearing, which only costs the next few texts a
// new layout. The key names the font asked for, not the face it resolves to: the window installs
// its font substitutes before it makes any control.
[[nodiscard]] const LaidOutLine& laidOutLine(const QString& text, const QFont& font, const QString& fontKey);

// Draws `laid` (laid out in `font`) in `colour` with its top left at `origin`, within `clip`, as
// QPainter::drawStaticText does: from its kept picture in that colour where `mayCopy` (the
// painter draws pixel for pixel onto a raster surface: PanelCacheStyle::keepsPicturesFor), and
// straight otherwise. The painter's clip is left as it was (a picture inside `clip` needs none).
// A picture is made the second time the line is drawn in a colour (the first time a line is seen
// it costs no more than before), or ahead by prepareLine. Laying a picture of glyphs on a surface
// is one blend of a few hundred pixels; drawing them is a layout's glyph look-ups, a blend per
// glyph and the painter's text state.
void drawLine(QPainter& p, const QPoint& origin, const LaidOutLine& laid, const QFont& font, const QColor& colour,
              const QRect& clip, bool mayCopy);
// Makes the picture of `laid` in `colour` at `pixelRatio` if it is not kept yet.
void prepareLine(const LaidOutLine& laid, const QFont& font, const QColor& colour, qreal pixelRatio);

// Where a line edit puts the top left of a single line `advance` wide and `lineHeight` high (a
// LaidOutLine's height) in `room` (its contents less its text margins), aligned by `visual` (a
// visual alignment). A line wider than its room (`fits` false) is scrolled as with the cursor at
// its end.
struct LinePlace {
    QPointF origin;
    bool fits = true;
};
[[nodiscard]] LinePlace placeLine(const QRect& room, Qt::Alignment visual, int lineHeight, qreal advance);

}  // namespace vorn::ui
