#pragma once
// A register's spin editor: a whole number in a range, with arrows, typed like a spin box's text
// and stepped by the arrows, the keys and the wheel, as a QSpinBox is.
//
// The difference is in what a new value costs while the technician is elsewhere. A spin box hands
// every value to its text field at once, which lays the text out anew and repaints the field as a
// widget of its own; a block read or a file loaded sets some twenty of them in one go. This editor
// keeps the value, draws its number itself with its frame while it has no focus (the field is
// hidden then) and hands the number to the field only when it takes the focus, or when someone
// asks for the text. What it draws is what the field would show: the field's font, colours and
// background (a mark against the unit tints the field) and the field's place for the number.

#include <QAbstractSpinBox>
#include <QColor>
#include <QList>
#include <QPixmap>
#include <QStyleOptionFrame>

#include <array>
#include <cstddef>

class QPainter;

namespace vorn::ui {

class RegisterSpin : public QAbstractSpinBox {
    Q_OBJECT
    Q_PROPERTY(int minimum READ minimum WRITE setMinimum)
    Q_PROPERTY(int maximum READ maximum WRITE setMaximum)
    Q_PROPERTY(int singleStep READ singleStep WRITE setSingleStep)
    Q_PROPERTY(int value READ value WRITE setValue NOTIFY valueChanged USER true)
public:
    explicit RegisterSpin(QWidget* parent = nullptr);

    [[nodiscard]] int value() const { return m_value; }
    [[nodiscard]] int minimum() const { return m_minimum; }
    [[nodiscard]] int maximum() const { return m_maximum; }
    [[nodiscard]] int singleStep() const { return m_singleStep; }
    void setMinimum(int minimum);
    void setMaximum(int maximum);
    void setRange(int minimum, int maximum);
    void setSingleStep(int step);

    // The field's text as it stands (a number typed and not yet finished included), and the same
    // without surrounding blanks.
    [[nodiscard]] QString text() const;
    [[nodiscard]] QString cleanText() const;

    // Finishes what was typed as Enter or leaving the editor would (QAbstractSpinBox's own is not
    // virtual and knows no value of this editor's).
    void interpretText();
    // Selects the number, the field brought up to date first.
    void selectAll();

    // Has the window's style make the picture of this editor's frame for a value inside its range
    // (both arrows enabled), which a block read will need, and makes the picture of its field
    // without a number on each of `bases` (none: as it is now), drawing nothing on the editor.
    void prepareFrame(const QList<QColor>& bases = {}) const;
    // Lays out the numbers from..to of its range in its font and makes their pictures in its text
    // colour ahead, as the window's idle time allows (a new block shows numbers the editors have
    // not shown yet).
    void prepareNumbers(int from, int to) const;
    // Whether its last paint laid a kept face (its field with the number on it) in one copy.
    [[nodiscard]] bool laidAFace() const { return m_laidAFace; }

    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
    void stepBy(int steps) override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public slots:
    void setValue(int value);

signals:
    void valueChanged(int value);
    void textChanged(const QString& text);

protected:
    [[nodiscard]] virtual QString textFromValue(int value) const;
    [[nodiscard]] virtual int valueFromText(const QString& text) const;
    StepEnabled stepEnabled() const override;

    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    enum class Emit { Never, IfChanged, Always };

    // The value bounded, stored and (doUpdate) shown in the field; the signals as `emit` says.
    void store(int value, Emit emit, bool doUpdate = true);
    // Reads the field's text into the value, a text that is not a number falling back on the value.
    void interpret(Emit emit);
    // Hands the value's text to the field if it does not have it yet, the cursor and selection
    // kept where they fit, as a spin box updates its field.
    void showValueInField() const;
    void fieldTextChanged(const QString& text);
    // Whether the editor draws its number itself: it has no focus and its field is hidden.
    [[nodiscard]] bool drawsItsNumber() const;
    void showField(bool shown);
    // The field's frame option, its panel, and its number, drawn at the field's origin.
    [[nodiscard]] QStyleOptionFrame panelOption(const QPalette& colours) const;
    void drawPanel(QPainter& p, const QPalette& colours) const;
    void drawNumber(QPainter& p, const QPalette& colours, const QString& shown) const;
    // The style's kept picture of the frame and arrows, where the field fills itself (null where
    // the editor is drawn straight), and the kept picture of the whole editor with its field
    // without a number, made if it is not kept yet.
    [[nodiscard]] QPixmap keptFrame(const QStyleOptionSpinBox& frame, const QPainter& p, const QPalette& colours) const;
    [[nodiscard]] QPixmap keptField(const QPixmap& framePicture, const QPalette& colours) const;
    [[nodiscard]] const QString& valueText() const;
    [[nodiscard]] int parseNumber(const QString& text, bool* ok) const;
    [[nodiscard]] const QString& fontKey() const;
    // Hands a mouse event that fell on the field while it was hidden on to the field.
    bool forwardToField(QMouseEvent* event);
    // A press that fell on the field while it was hidden, handed on to the field; false for any other.
    bool pressOnHiddenField(QMouseEvent* event);

    int m_value = 0;
    int m_minimum = 0;
    int m_maximum = 99;
    int m_singleStep = 1;
    bool m_pendingEmit = false;        // the field holds typed text the value has not taken yet
    mutable bool m_fieldBehind = false;  // the field does not show the value yet
    bool m_forwardingMouse = false;    // a press on the hidden field goes on to the field
    struct Room {
        QSize size;
        bool framed = false;
        const QStyle* style = nullptr;
        QMargins margins;
        QRect room;
    };
    mutable Room m_room;  // where the field's text goes, for the field's size, frame and style
    // The field picture of the last paint and what it was looked up by: a block read repaints
    // every editor with a new number in the look it had.
    struct LastLook {
        int state = 0;
        int stepEnabled = 0;
        int subControls = 0;
        int activeSubControls = 0;
        int buttonSymbols = 0;
        bool frame = false;
        int direction = 0;
        QRect rect;
        QRect area;
        int alignment = 0;
        int fieldDirection = 0;
        qint64 palette = 0;
        qint64 fieldPalette = 0;
        int group = -1;
        const QWidget* parent = nullptr;
        qint64 parentPalette = 0;
        int parentRole = -1;
        QRgb parentFill = 0;  // a box's own colour is in no palette
        bool fillsUnder = false;
        bool fieldFills = false;
        int fieldRole = -1;
        const QStyle* style = nullptr;
        qreal dpr = 0;
        QString fontKey;
        bool operator==(const LastLook&) const = default;
    };
    mutable LastLook m_lastLook;
    mutable QPixmap m_lastField;  // null: none yet
    // The last few faces: a field picture with a number on it, laid in one copy where the field
    // and the number's picture were two (a read after a file load shows the unit's numbers again,
    // a regime box turns red and back). A face is made the second time a number is shown on a
    // field without one, a little later, when the loop is idle: not in the frame that shows it.
    struct FaceKey {
        qint64 field = 0;  // the field picture's key
        QMargins margins;  // and where the number lies on it
        bool framed = false;
        QString text;
        bool operator==(const FaceKey&) const = default;
    };
    struct Face {
        FaceKey key;
        QPixmap picture;
    };
    mutable std::array<Face, 4> m_faces;
    mutable std::size_t m_nextFace = 0;
    mutable std::array<FaceKey, 6> m_shownOnce;  // shown without a face, once
    mutable std::size_t m_nextShownOnce = 0;
    mutable FaceKey m_faceWanted;  // text empty: none
    mutable QPalette m_faceColours;
    bool m_laidAFace = false;
    [[nodiscard]] FaceKey faceKey(const QString& shown) const;
    [[nodiscard]] const QPixmap* faceFor(const FaceKey& key) const;
    void shownWithoutFace(const FaceKey& key, const QPalette& colours) const;

public:
    // Makes the faces the editors asked for (the idle step after a frame; tests call it).
    static void makeWantedFaces();

private:
    void makeWantedFace() const;
    [[nodiscard]] LastLook lastLook(const QStyleOptionSpinBox& frame, const QPalette& colours) const;
    mutable QString m_fontKey;  // the field's font as a key of the kept pictures, found on first use
    mutable QString m_valueText;  // the value's text, made when first asked for
    mutable int m_valueTextOf = 0;

public:
    struct FieldKey;  // what a kept picture of the field without a number was drawn from
};

size_t qHash(const RegisterSpin::FieldKey& key, size_t seed = 0);

}  // namespace vorn::ui
