#pragma once
// A single line of text as a line edit lays it out and places it, for a control that draws the
// text of a line edit itself (a spin editor's hidden field, a value field without focus): laid out
// once per text and font, and placed by the line edit's own rules, so that the pixels are the same.

#include <QFont>
#include <QPointF>
#include <QRect>
#include <QStaticText>
#include <QString>

namespace vorn::ui {

struct LaidOutLine {
    QStaticText text;
    qreal advance = 0;
    // The height a line edit gives the line: its font's, or the text's own where that is taller
    // (a glyph reaching further than the font's ascent or descent under the desktop's hinting).
    int height = 0;
};

// `text` laid out in `font` (whose QFont::key() is `fontKey`): kept, as the controls show the same
// few hundred numbers again and again. Bounded by clearing, which only costs the next few texts a
// new layout. The key names the font asked for, not the face it resolves to: the window installs
// its font substitutes before it makes any control.
[[nodiscard]] const LaidOutLine& laidOutLine(const QString& text, const QFont& font, const QString& fontKey);

// Where a line edit puts the top left of a single line `advance` wide and `lineHeight` high (a
// LaidOutLine's height) in
// `room` (its contents less its text margins), aligned by `visual` (a visual alignment). A line
// wider than its room (`fits` false) is scrolled as with the cursor at its end.
struct LinePlace {
    QPointF origin;
    bool fits = true;
};
[[nodiscard]] LinePlace placeLine(const QRect& room, Qt::Alignment visual, int lineHeight, qreal advance);

}  // namespace vorn::ui
