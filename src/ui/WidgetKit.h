#pragma once
// Small helpers that make the window's controls the way the layout draws them: at a fixed place,
// with a pixel font, an object name and a caption. Also the background colour of a group, which
// the live monitor reads and changes.

#include "model/UnitSync.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QRect>
#include <QString>

#include <string_view>
#include <vector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace vorn::ui {

class RegisterSpin;

// A UTF-8 text of the layout tables as a QString.
[[nodiscard]] QString text(std::string_view utf8);

// Fills the widget's own area with the colour (children keep their own backgrounds).
void setBackground(QWidget* widget, const QColor& color);
[[nodiscard]] QColor background(const QWidget* widget);
// Makes the widget's present colours its own (with the application's window colour, not the
// parent's), so that a later background change of its parent leaves it alone. For the controls inside a box whose colour changes while the tool runs: every
// palette a change hands down is new to the style, which keeps the controls' drawn pictures by
// palette, so each change would add a set of pictures that are never used again.
void keepOwnPalette(QWidget* widget);
// A control on a coloured group whose content changes (a live value, an editor that a new block
// fills) repaints alone: it fills its own rectangle with the group's colour of the moment before it
// draws itself, so a new value does not repaint the group box under it as well (a styled group box
// looks up and draws its frame on every paint). Only for a control whose parent fills its own
// background (setBackground).
void repaintAlone(QWidget* widget);

// The box's colour is its own from now on: the box fills itself with it, and setBackground no
// longer hands it down to its controls in a new palette (which each control resolves and
// compares, and which repaints each of them). For a box whose colour changes while the tool runs
// (a regime box) and whose controls keep their own palettes; a control that repaints alone on it
// takes the box's colour as before, and background() says it. Under the window's style a group box
// so is laid from one kept picture of its colour, frame, captions and resting buttons (shared by boxes that look
// alike but for their titles; made in the idle step after a look first shows, which is drawn
// straight), with its title drawn over it.
void keepColourToItself(QWidget* box);

// Whether a label shows its text alone, as drawItemText draws it: plain text, with no frame,
// margin, indent, buddy or picture.
[[nodiscard]] bool isPlainTextLabel(const QLabel* label);

// A fixed caption on a box (plain text, no frame) is drawn by the box, as part of the box's own
// paint: the label keeps its place, text, font and name, but never paints itself. A box whose
// colour changes (a regime box turning red) repaints its captions without a paint of each label,
// which costs more than its text. A caption moved, resized, shown, hidden or given a new text,
// font or palette is repainted. Returns false, leaving the
// label to paint itself, for a label it cannot draw so (rich text, a frame, a margin, an indent, a
// buddy or a picture).
bool drawWithItsBox(QLabel* caption);
// A push button on a box is drawn by the box while it rests, as part of the box's own paint and
// picture: a regime box turning red repaints its "zapisz" buttons without a paint of each. The
// mouse over it, a press or the focus make it paint itself until it rests again. Returns false,
// leaving the button to paint itself, for a button with an icon or a menu.
bool drawWithItsBox(QPushButton* button);

// Asks each of `widgets` to be repainted, top to bottom and left to right in the window. The window
// gathers what is to be repainted in one region, area by area in the order the widgets first ask:
// in this order each area joins the region at its end, in any other order it is merged with all
// the areas before it, which for a page's editors costs more than painting some of them. For the
// controls a block is about to change, before it changes them.
void updateInScreenOrder(std::vector<QWidget*> widgets);

// A focused push button clicks on Return and on the keypad's Enter, as on the system the
// technicians come from (Enter in an editor leads to its "zapisz", a second Enter writes).
void takeEnter(QPushButton* button);

// Tints an editor by how its register stands to the unit's (nothing when it matches) and says the
// unit's value (as the editor would show it) in its tip. Touches the palette only when the mark
// changes.
void markAgainstUnit(QWidget* editor, model::RegisterMark mark, const QString& unitText = {});
// The bases an editor's field shows under the marks: its own, and the tints for a register that
// differs from the unit's and one not known there.
[[nodiscard]] QList<QColor> unitMarkBases(QWidget* editor);
// Whether the editor has been marked against the unit (and will be again at each read).
[[nodiscard]] bool marksAgainstUnit(const QWidget* editor);
// Where an editor's mark shows: a spin box's text field (whose palette, unlike the spin box's own,
// the style does not cache pictures by), any other editor itself.
[[nodiscard]] QWidget* markShownIn(QWidget* editor);

// Texts a label will be given later, each in the colour it will show it in (its foreground role):
// the warm-up draws each where and as the label will, so that the window's style has its glyphs and
// its picture before the label first shows it (a new text is otherwise laid out and its glyphs
// made in the frame it first shows in).
struct LaterText {
    QString text;
    QColor colour;
};
void mayShowLater(QLabel* label, const QList<LaterText>& texts);
[[nodiscard]] QList<LaterText> textsShownLater(const QLabel* label);

// The "dane naczytane" notice: hidden until data has come, black whatever the desktop's colours.
QLabel* makeNotice(QWidget* parent, std::string_view name, const QRect& geometry, const QFont& font,
                   Qt::Alignment alignment = Qt::AlignCenter);
QLabel* makeLabel(QWidget* parent, std::string_view name, std::string_view caption, const QRect& geometry,
                  const QFont& font, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
QPushButton* makeButton(QWidget* parent, std::string_view name, std::string_view caption,
                        const QRect& geometry, const QFont& font);
QLineEdit* makeEdit(QWidget* parent, std::string_view name, std::string_view content, const QRect& geometry,
                    const QFont& font);
// A spin editor over 0..255, step 1, showing 0.
RegisterSpin* makeSpin(QWidget* parent, std::string_view name, const QRect& geometry, const QFont& font);
QGroupBox* makeGroup(QWidget* parent, std::string_view name, std::string_view caption, const QRect& geometry,
                     const QFont& font);
QRadioButton* makeRadio(QWidget* parent, std::string_view name, std::string_view caption,
                        const QRect& geometry, const QFont& font);

}  // namespace vorn::ui
