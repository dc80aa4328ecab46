#pragma once
// The window's style with a memory for the frames and texts it draws again and again unchanged: a
// line edit's panel (its rounded, anti-aliased base and outline), a group box's frame and a spin
// box's frame and arrows are drawn once per size, state and colours into a picture, and every
// later paint of the same copies it; so are the captions, titles and button texts, which a box
// whose colour changes would otherwise lay out and draw glyph by glyph again, whole push buttons,
// and a regime box's colour, frame, captions and resting buttons in one picture.
// Everything else, any painter that is scaled or rotated, and everything under a style other than
// Fusion (another may animate a frame by a state that a kept picture would freeze) goes to the
// style as it is. The pictures are kept under keys made of the drawing's inputs (size, state, line widths and
// colours, never a palette's serial number), so a palette set anew finds the same picture and they
// stay a handful.

#include <QFont>
#include <QPalette>
#include <QPixmap>
#include <QProxyStyle>
#include <QRect>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vorn::ui {

class PanelCacheStyle : public QProxyStyle {
    Q_OBJECT
public:
    // Takes over `base`; without one, the style the application would have had.
    explicit PanelCacheStyle(QStyle* base = nullptr);
    ~PanelCacheStyle() override;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
    // A push button without an icon: drawn straight the first time a look shows; the second time
    // drawn once per look, text, font, colours and size into a transparent picture (face, outline,
    // text and focus in one), which every later paint copies: the "zapisz" buttons of a regime box
    // turned red repaint with the box.
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    // A group box's parts: laid out once per box, title, font and size (the title's width is
    // measured by laying the title out), as a box under moving markers repaints with every block.
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget = nullptr) const override;
    // A caption, a group's title, a button's or a tab's text: drawn straight the first time; the
    // second time laid out and drawn once per text, font, colour and room into a transparent
    // picture, which every later paint copies (a text that changes with every reading is never
    // kept). On a control that repaints alone (a status word, shown again at every read) the
    // picture of a text seen the first time is made a little later, once the loop is idle, not in
    // the frame that shows it: its second showing is a copy.
    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette, bool enabled,
                      const QString& text, QPalette::ColorRole textRole = QPalette::NoRole) const override;
    // Makes the text pictures asked for later (the idle step after a frame; tests call it), and
    // how many it has made so.
    void makeTextsLater() const;
    [[nodiscard]] int textsMadeLater() const;
    // Has `make` run in the idle step after this frame, unless `owner` is gone by then.
    void makeLater(QObject* owner, std::function<void()> make) const;
    // The idle step after a frame: the text pictures asked for later, then what else was (tests
    // call it).
    void makeAskedLater() const;

    // The kept picture of a spin box's frame and arrows (with the colour under one that repaints
    // alone), made if it is not kept yet; null where the spin box is drawn straight.
    [[nodiscard]] QPixmap spinBoxPicture(const QStyleOptionComplex* option, const QPainter* painter,
                                         const QWidget* widget) const;

    // Whether this style paints the background of a spin box that repaints alone (repaintAlone),
    // with its frame and arrows in one picture, instead of the control filling it first.
    [[nodiscard]] static bool paintsBackgroundOf(const QWidget* widget);

    // Whether a widget's paints may be kept as pictures and copied: it is drawn by this style over
    // Fusion, and the painter draws pixel for pixel onto a raster surface at a picture's
    // resolution (not scaled, not into a document).
    [[nodiscard]] static bool keepsPicturesFor(const QWidget* widget, const QPainter* painter);
    // The same for a text: a text laid into a transparent picture and copied looks as it does
    // drawn straight (not where the desktop asks for coloured, subpixel edges).
    [[nodiscard]] static bool keepsTextPicturesFor(const QWidget* widget, const QPainter* painter);

    // Marks a control that repaints alone (repaintAlone); the colour under it is its parent's
    // background. Kept by the style, not as a property: a paint asks for it, and a property is
    // looked up by name through every class the control is made of.
    static void setRepaintsAlone(QWidget* widget);

    // A box whose colour is its own (keepColourToItself): the box fills itself with it, and it is
    // not handed down to its controls in a palette. Kept by the style beside the repainting marks.
    static void setOwnFill(QWidget* box, const QColor& colour);
    [[nodiscard]] static std::optional<QColor> ownFill(const QWidget* box);
    // What a control on `parent` lies on: the parent's own fill, or its palette's background.
    [[nodiscard]] static QBrush fillOf(const QWidget* parent);

    // A caption a box draws itself (drawWithItsBox), as it looks: its text in its font and
    // colour, where it lies on the box and how it is aligned there.
    struct BoxCaption {
        QString text;
        QFont font;
        QRect place;     // on the box
        QRect contents;  // on the caption
        int flags = 0;
        QRgb colour = 0;
        bool enabled = true;

        bool operator==(const BoxCaption&) const = default;
    };
    using Colours = std::array<QRgb, QPalette::NColorRoles>;
    // Every colour of the palette's current group, remembered by the palette's key: a look is
    // looked up at each paint, and a palette compared whole costs more than its picture.
    [[nodiscard]] static Colours coloursOf(const QPalette& palette);
    // A push button a box draws at rest (drawWithItsBox): its style option as the button hands it
    // the style, where it lies, and its font.
    struct BoxButton {
        QString text;
        QFont font;
        QRect place;  // on the box
        int state = 0;
        int features = 0;
        Colours colours{};
        Qt::LayoutDirection direction = Qt::LeftToRight;

        bool operator==(const BoxButton&) const = default;
    };
    // What a box's own picture is made of (keepColourToItself): its size, colour, palette, font
    // and state, whether it has a title (the frame starts below it), and the captions and buttons
    // it draws.
    // Not its title, which is drawn over the picture, nor where the box lies: the regime boxes of
    // a page look alike but for their titles, and share a picture for each colour.
    struct BoxLook {
        QSize size;
        int dprPercent = 0;
        QRgb fill = 0;
        QPalette palette;
        QFont font;
        int state = 0;
        bool titled = false;
        bool checkable = false;
        bool flat = false;
        std::vector<BoxCaption> captions;
        std::vector<BoxButton> buttons;

        bool operator==(const BoxLook&) const = default;
    };
    // The kept picture of a box's look: its fill, its frame, its captions and its resting buttons in
    // one opaque picture, laid on the box in one copy instead of a fill, the frame and each caption
    // and button over it. Null where
    // none is kept: the box draws itself straight, and has one made once the loop is idle.
    [[nodiscard]] QPixmap boxPicture(const BoxLook& look) const;
    void keepBoxPicture(const BoxLook& look, const QPixmap& picture) const;
    // How many box pictures have been made (tests).
    [[nodiscard]] int boxPicturesMade() const;

private:
    // Asks for the idle step after this frame, once.
    void askForLater() const;
    // The colour this style paints under a spin box (none unless it repaints alone).
    [[nodiscard]] static QBrush underSpinBox(const QWidget* widget);
    // Whether pictures are kept at all: under Fusion, the style the tool is drawn with.
    [[nodiscard]] bool keeps() const;
    // Whether a text drawn into a transparent picture looks as it does drawn straight onto the
    // window: not where the desktop asks for coloured (subpixel) edges, which only an opaque
    // surface gets.
    [[nodiscard]] bool keepsTexts() const;

    struct Pictures;
    std::unique_ptr<Pictures> m_pictures;
};

// Copies the part of `picture`, laid at `at`, that the paint under way was asked for (the
// bounding box of its region), pixel for pixel.
void copyWhereAsked(QPainter* painter, const QPoint& at, const QPixmap& picture);

// A box's look hashed by what tells looks apart quickest: its size, colour, and its captions' and
// buttons' texts and places.
size_t qHash(const PanelCacheStyle::BoxLook& look, size_t seed = 0);

// Puts a PanelCacheStyle over the application's style, before any widget is made.
void useCachedPanels();

}  // namespace vorn::ui
