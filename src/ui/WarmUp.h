#pragma once
// What the window's first block would otherwise make in one frame, made ahead while the loop is
// idle after the window's first frame: the glyphs of the digits and of every caption's and
// notice's characters in every font the window shows (a glyph is loaded and rendered on its first
// use, once for each quarter of a pixel it may start at), the register editors' numbers laid out in
// their font, and the frames the editors take once a value lies inside their range (both arrows
// enabled). A dozen glyphs, sixteen numbers or one editor per turn of the loop, so no turn takes
// long; nothing is drawn on the window.

class QWidget;

namespace vorn::ui {

void warmUpAfterFirstFrame(QWidget* window);

}  // namespace vorn::ui
