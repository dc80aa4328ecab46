#pragma once
// The window's line edit. While it has no focus and shows a number that fits it (a live reading,
// a register's value), it draws the number itself from a layout kept per number and font, in the
// place and colours the line edit would use; every other time (focus, a selection, a text that is
// not a number or is wider than the field, a control of its own in it) it paints as a QLineEdit.
// A line edit lays its text out again and draws it glyph by glyph on every paint; the three live
// readings repaint with every poll.

#include <QColor>
#include <QLineEdit>
#include <QList>

namespace vorn::ui {

class ValueEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit ValueEdit(const QString& text, QWidget* parent = nullptr);

    // Lays out the numbers from..to in its font and makes their pictures in its text colour ahead,
    // as the window's idle time allows (the live readings and a new block show numbers the edit
    // has not shown yet).
    void prepareNumbers(int from, int to) const;
    // Makes the style's picture of its panel ahead for each of `bases` (the marks' colours under
    // it): the first block read marks every register edit at once.
    void preparePanels(const QList<QColor>& bases) const;
    // Whether its last paint drew the number itself rather than as a line edit.
    [[nodiscard]] bool drewItsNumber() const { return m_drewItself; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    [[nodiscard]] bool drawsItself(const QString& shown) const;
    // A line edit finds the character under the mouse by where its last paint put the text: after
    // a paint of its own, the edit paints once as a line edit first.
    void placeTextAsLineEdit();

    [[nodiscard]] const QString& fontKey() const;

    mutable QString m_fontKey;
    bool m_drewItself = false;
    bool m_asLineEdit = false;
};

}  // namespace vorn::ui
