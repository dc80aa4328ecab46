#pragma once
// What the window's first block would otherwise make in one frame, made ahead while the loop is
// idle after the window's first frame: the glyphs of the digits in every font the window shows
// and of the notices' characters, hidden until a block is read (a glyph is loaded and rendered on
// its first use, once for each quarter of a pixel it may start at), the register editors' numbers
// laid out in their font and 0..255 in the fonts of the number fields in sight, the frames the
// editors take once a value lies inside their range (both arrows enabled), the register edits'
// panels in each mark's colour, and the texts labels are told they will show later (mayShowLater).
// A few glyphs, six numbers, one editor or one text per turn of the loop, so no turn takes long;
// nothing is drawn on the window.

class QWidget;

namespace vorn::ui {

void warmUpAfterFirstFrame(QWidget* window);

}  // namespace vorn::ui
