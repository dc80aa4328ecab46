// The yardstick for the tool's first frame that does the same visible work: the tool's first window
// as it shows at start, built with straight Qt code and nothing of src/. The same window (its
// fonts with the same substitutes, the tab widget with the settings page as its one tab, the
// hidden menu and the two-line status bar with the vehicle's button) and on the page the same controls in the same places,
// fonts, colours, captions and tips, the bar gauges and markers as small painted widgets. No
// register tables, controllers, document, settings file, lock or link. It ends on its first
// frame, with the same hook as the tool's start-up probe.
//
// The page's statements were written out from the tool's own first page (each control's class,
// geometry, font, palette, text and tip as the tool had set them before showing its window); the
// window and the status bar are written by hand.

#include "FirstFrame.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>

namespace {

// Builds the QFont behind the explicit setFont calls below, for the page, the tabs and the window.
// The unnamed points parameter is ignored, and the callers here pass -1 for it. Family, size,
// weight and slant are all set explicitly, so a widget given this font does not pick up those four
// from its parent.
QFont font(const QString& family, int pixels, double /*points*/, int weight, bool italic)
{
    QFont f(family);
    // A size in pixels replaces the point size the QFont started with, so text keeps its height
    // inside the fixed pixel geometry whatever the screen's DPI. Qt rejects a size of zero or
    // less; the callers pass 11 to 21.
    f.setPixelSize(pixels);
    // The cast takes numbers on Qt 6's weight scale, where 400 is QFont::Normal and 700 is
    // QFont::Bold, the two values used in this probe.
    f.setWeight(QFont::Weight(weight));
    f.setItalic(italic);
    return f;
}

// A bar gauge: a frame in the box's colour, a white inside with a thin outline.
class Bar : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // Paints in layers, from the outside in: the whole widget in the palette's Window colour, then
    // a white area one pixel smaller on every side, then the outline. For a 100 x 22 bar the white
    // area is 98 x 20, starting at (1, 1), which leaves a one-pixel frame in the Window colour.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().window());
        const QRect inner = rect().adjusted(1, 1, -1, -1);
        p.fillRect(inner, Qt::white);
        p.setPen(Qt::black);
        // With a one-pixel pen drawRect covers one pixel more than the rectangle's width and
        // height. Taking one off both makes a 97 x 19 rectangle cover exactly the 98 x 20 white
        // area; without it the right and bottom lines would land on the coloured frame.
        p.drawRect(inner.adjusted(0, 0, -1, -1));
    }
};

// A blue triangle pointing down, anti-aliased, with a dark outline.
class Triangle : public QWidget {
public:
    // The marker lies over other widgets, so it lets mouse events through to whatever is beneath
    // it instead of taking them itself.
    explicit Triangle(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
    // Fits the triangle to the widget's current size and fills nothing else, so the parent and the
    // bar beneath show through around it. The shape comes from the geometry alone; there is no
    // value or state to set.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset puts the straight top edge on pixel centres, so a one-pixel
        // antialiased pen covers one row instead of smearing over two, and the stroke is not
        // clipped at the border. A 10 x 30 widget gives a box from (0.5, 0.5) to (9.5, 29.5), with
        // the tip at (5, 29.5).
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath path;
        path.moveTo(box.left(), box.top());
        path.lineTo(box.right(), box.top());
        path.lineTo(box.center().x(), box.bottom());
        // Closing adds the side from the tip back to the top left corner. fillPath would close the
        // shape by itself, but drawPath strokes just what the path holds and would leave that side
        // open.
        path.closeSubpath();
        const QColor blue(0, 0, 255);
        p.fillPath(path, blue);
        // darker(250) divides the brightness by 2.5, so blue 255 becomes 102. The outline is drawn
        // after the fill because half of its width lies inside the shape and would otherwise be
        // covered.
        p.setPen(QPen(blue.darker(250), 1));
        p.drawPath(path);
    }
};

// Builds the whole page as one flat run of statements and returns its root without a parent, so
// the caller must take ownership; main does so through addTab. The other widgets descend from w1
// and are deleted with it. Nothing is connected to a signal, so the controls react on their own
// but trigger no action. Creation order matters: among overlapping siblings the later one is
// painted on top, and the Tab key follows the same order.
QWidget* settingsPage()
{
    auto* w1 = new QWidget;
    // The tab widget resizes the page to its own pane once it is added. There is no layout here,
    // so the children keep the coordinates given below whatever size the page ends up with.
    w1->setGeometry(0, 0, 640, 480);
    // The first of three caption and field rows at y 8, 42 and 76, a step of 34 with 28-pixel
    // controls. The caption covers x 4 to 104 and the field starts at 104, so the two touch.
    auto* w2 = new QLabel(QStringLiteral("granica lambdy"), w1);
    // Alignment values are written as the sum of Qt's flags: 132 is AlignVCenter (128) plus
    // AlignHCenter (4), so the caption is centred both ways.
    w2->setAlignment(Qt::Alignment(132));
    // Shape 2 is QFrame::Panel. Setting the shape alone leaves the label's default Plain shadow,
    // so the frame is a flat line, neither raised nor sunken.
    w2->setFrameShape(QFrame::Shape(2));
    w2->setGeometry(4, 8, 100, 28);
    w2->setFont(font(QStringLiteral("MS Sans Serif"), 12, -1, 400, false));
    auto* w3 = new QLineEdit(QStringLiteral("0"), w1);
    // 129 is AlignVCenter (128) plus AlignLeft (1). The same value is used for the left-aligned
    // labels further down.
    w3->setAlignment(Qt::Alignment(129));
    w3->setGeometry(104, 8, 55, 28);
    // The field's pale yellow goes into the Base role, which a line edit uses for its background;
    // Window would not colour it. The palette is copied, changed and set back, as palette() gives
    // read access only, and the braces keep the name p free for the next widget.
    w3->setFont(font(QStringLiteral("MS Sans Serif"), 16, -1, 700, false));
    { QPalette p = w3->palette(); p.setColor(QPalette::Base, QColor(255, 248, 196)); w3->setPalette(p); }
    w3->setToolTip(QStringLiteral("Hodnota v ŘJ není známa"));
    auto* w4 = new QLabel(QStringLiteral("czas ignor lambgy"), w1);
    w4->setAlignment(Qt::Alignment(132));
    w4->setFrameShape(QFrame::Shape(2));
    w4->setGeometry(4, 42, 100, 28);
    w4->setFont(font(QStringLiteral("MS Sans Serif"), 12, -1, 400, false));
    auto* w5 = new QLineEdit(QStringLiteral("0"), w1);
    w5->setAlignment(Qt::Alignment(129));
    w5->setGeometry(104, 42, 55, 28);
    w5->setFont(font(QStringLiteral("MS Sans Serif"), 16, -1, 700, false));
    { QPalette p = w5->palette(); p.setColor(QPalette::Base, QColor(255, 248, 196)); w5->setPalette(p); }
    w5->setToolTip(QStringLiteral("Hodnota v ŘJ není známa"));
    auto* w6 = new QLabel(QStringLiteral("pozycja wyjśćiowa"), w1);
    w6->setAlignment(Qt::Alignment(132));
    w6->setFrameShape(QFrame::Shape(2));
    w6->setGeometry(4, 76, 100, 28);
    w6->setFont(font(QStringLiteral("MS Sans Serif"), 12, -1, 400, false));
    auto* w7 = new QLineEdit(QStringLiteral("0"), w1);
    w7->setAlignment(Qt::Alignment(129));
    w7->setGeometry(104, 76, 55, 28);
    w7->setFont(font(QStringLiteral("MS Sans Serif"), 16, -1, 700, false));
    { QPalette p = w7->palette(); p.setColor(QPalette::Base, QColor(255, 248, 196)); w7->setPalette(p); }
    w7->setToolTip(QStringLiteral("Hodnota v ŘJ není známa"));
    // The green box that holds the read-only values, the bars and the markers. Children are placed
    // relative to the box, so the field at (66, 20) inside it appears at (230, 22) on the page.
    // The box ends at y 118, four pixels above the row of tall boxes.
    auto* w8 = new QGroupBox(QStringLiteral(" Aktualní "), w1);
    w8->setGeometry(164, 2, 242, 116);
    w8->setFont(font(QStringLiteral("MS Sans Serif"), 16, -1, 400, false));
    { QPalette p = w8->palette(); p.setColor(QPalette::Window, QColor(0, 128, 0)); w8->setPalette(p); }
    // A plain child widget does not paint its Window colour unless it is told to. Without this
    // flag the green set in the palette would not fill the box's background. The other coloured
    // group boxes need it for the same reason.
    w8->setAutoFillBackground(true);
    // Three rows at y 20, 51 and 82, a step of 31, with the caption at x 5 and its value at x 66.
    // The labels have no background fill of their own, so the green shows behind their text.
    auto* w9 = new QLabel(QStringLiteral("Poloha"), w8);
    w9->setAlignment(Qt::Alignment(129));
    w9->setGeometry(5, 20, 58, 24);
    w9->setFont(font(QStringLiteral("MS Sans Serif"), 16, -1, 400, false));
    auto* w10 = new QLineEdit(QStringLiteral("0"), w8);
    w10->setAlignment(Qt::Alignment(129));
    // The three values in this box can be selected and copied but not typed over, unlike the three
    // yellow fields to the left.
    w10->setReadOnly(true);
    w10->setGeometry(66, 20, 56, 24);
    w10->setFont(font(QStringLiteral("MS Sans Serif"), 16, -1, 700, false));
    auto* w11 = new QLabel(QStringLiteral("Lambda"), w8);
    w11->setAlignment(Qt::Alignment(129));
    w11->setGeometry(5, 51, 58, 24);
    w11->setFont(font(QStringLiteral("MS Sans Serif"), 16, -1, 400, false));
    auto* w12 = new QLineEdit(QStringLiteral("0"), w8);
    w12->setAlignment(Qt::Alignment(129));
    w12->setReadOnly(true);
    w12->setGeometry(66, 51, 56, 24);
    w12->setFont(font(QStringLiteral("MS Sans Serif"), 16, -1, 700, false));
    auto* w13 = new QLabel(QStringLiteral("TPS"), w8);
    w13->setAlignment(Qt::Alignment(129));
    w13->setGeometry(5, 82, 58, 24);
    w13->setFont(font(QStringLiteral("MS Sans Serif"), 16, -1, 400, false));
    auto* w14 = new QLineEdit(QStringLiteral("0"), w8);
    w14->setAlignment(Qt::Alignment(129));
    w14->setReadOnly(true);
    w14->setGeometry(66, 82, 56, 24);
    w14->setFont(font(QStringLiteral("MS Sans Serif"), 16, -1, 700, false));
    auto* w15 = new QLabel(QStringLiteral("bohatá/chudá"), w8);
    // 68 is AlignBottom (64) plus AlignHCenter (4). The label ends at y 47, so the text sits close
    // above the first bar, which starts at y 51.
    w15->setAlignment(Qt::Alignment(68));
    w15->setGeometry(130, 30, 100, 17);
    w15->setFont(font(QStringLiteral("MS Sans Serif"), 15, -1, 400, false));
    // The bars get no palette of their own and inherit the box's green Window colour, which
    // Bar::paintEvent uses for its frame. Recolouring the box therefore recolours the frames too.
    // Their y positions, 51 and 82, match the Lambda and TPS rows on the left.
    auto* w16 = new Bar(w8);
    w16->setGeometry(130, 51, 100, 22);
    auto* w17 = new Bar(w8);
    w17->setGeometry(130, 82, 100, 22);
    // The markers must be created after the bars, or the bars would cover them. This one is 10
    // wide at x 125, so its tip is at x 130, exactly the left end of the bar. It stands out above
    // and below the bar: y 47 to 77 against 51 to 73.
    auto* w18 = new Triangle(w8);
    w18->setGeometry(125, 47, 10, 30);
    auto* w19 = new Triangle(w8);
    w19->setGeometry(125, 80, 10, 30);
    // The three markers on the second bar nearly coincide: this one is a pixel higher than the
    // ones before and after it, which share the same geometry. All three are still created and
    // painted, with the last one on top, so the paint work is that of three widgets though they
    // look like one.
    auto* w20 = new Triangle(w8);
    w20->setGeometry(125, 79, 10, 30);
    auto* w21 = new Triangle(w8);
    w21->setGeometry(125, 80, 10, 30);
    // Six buttons in two columns at x 414 and 518, with rows at y 10, 37 and 64. Buttons are 100 x
    // 23, which leaves gaps of 4 pixels both ways, and the right column ends at x 618, in line
    // with the tall boxes below.
    auto* w22 = new QPushButton(QStringLiteral("Odeslat do ŘJ"), w1);
    // Qt turns autoDefault on by itself only for buttons inside a QDialog. This page lives in a
    // QMainWindow, so it has to be set by hand. It can affect the drawing, since some styles keep
    // room for a default frame around such buttons.
    w22->setAutoDefault(true);
    w22->setGeometry(414, 10, 100, 23);
    w22->setFont(font(QStringLiteral("MS Sans Serif"), 12, -1, 700, false));
    auto* w23 = new QPushButton(QStringLiteral("Načíst z ŘJ"), w1);
    w23->setAutoDefault(true);
    w23->setGeometry(414, 37, 100, 23);
    w23->setFont(font(QStringLiteral("MS Sans Serif"), 12, -1, 700, false));
    auto* w24 = new QPushButton(QStringLiteral("Konec"), w1);
    w24->setAutoDefault(true);
    w24->setGeometry(414, 64, 100, 23);
    w24->setFont(font(QStringLiteral("MS Sans Serif"), 12, -1, 700, false));
    auto* w25 = new QPushButton(QStringLiteral("RAM->EEPROM"), w1);
    w25->setAutoDefault(true);
    w25->setGeometry(518, 10, 100, 23);
    w25->setFont(font(QStringLiteral("MS Sans Serif"), 12, -1, 700, false));
    auto* w26 = new QPushButton(QStringLiteral("Tovární reset"), w1);
    w26->setAutoDefault(true);
    w26->setGeometry(518, 37, 100, 23);
    w26->setFont(font(QStringLiteral("MS Sans Serif"), 12, -1, 700, false));
    auto* w27 = new QPushButton(QStringLiteral("EEPROM -> RAM"), w1);
    w27->setAutoDefault(true);
    w27->setGeometry(518, 64, 100, 23);
    w27->setFont(font(QStringLiteral("MS Sans Serif"), 12, -1, 700, false));
    auto* w28 = new QLabel(QStringLiteral("dane naczytane"), w1);
    w28->setAlignment(Qt::Alignment(132));
    w28->setGeometry(414, 95, 204, 18);
    w28->setFont(font(QStringLiteral("Arial"), 13, -1, 700, false));
    // An explicit hide() before the window is shown keeps the label hidden when its parents
    // appear. It still costs its construction and font, but takes no part in the first frame's
    // painting.
    w28->hide();
    // The first of four tall boxes at x 6, 160, 314 and 468: 150 wide with a gap of 4. Their
    // contents use the same coordinates relative to the box, so a change to one row has to be
    // repeated in the other three. This box is red, the others green.
    auto* w29 = new QGroupBox(QStringLiteral("bieg jałowy"), w1);
    w29->setGeometry(6, 122, 150, 250);
    w29->setFont(font(QStringLiteral("Arial"), 16, -1, 700, false));
    { QPalette p = w29->palette(); p.setColor(QPalette::Window, QColor(255, 0, 0)); w29->setPalette(p); }
    w29->setAutoFillBackground(true);
    // The labels, spin boxes and buttons in the tall boxes set their own grey Window colour, which
    // stops them inheriting the box's red or green; a style that derives a shade from Window then
    // uses the grey. On the labels the grey is not painted as a background, because autofill stays
    // off, and the box colour shows behind the text.
    auto* w30 = new QLabel(QStringLiteral("pozycia silnika krok."), w29);
    w30->setAlignment(Qt::Alignment(129));
    w30->setGeometry(4, 76, 142, 16);
    w30->setFont(font(QStringLiteral("Arial"), 12, -1, 700, false));
    { QPalette p = w30->palette(); p.setColor(QPalette::Window, QColor(239, 239, 239)); w30->setPalette(p); }
    auto* w31 = new QLabel(QStringLiteral("szybkość silnika krok."), w29);
    w31->setAlignment(Qt::Alignment(129));
    w31->setGeometry(4, 162, 142, 16);
    w31->setFont(font(QStringLiteral("Arial"), 12, -1, 700, false));
    { QPalette p = w31->palette(); p.setColor(QPalette::Window, QColor(239, 239, 239)); w31->setPalette(p); }
    // A row fills the box's width without gaps: caption from 4 to 34, spin box from 34 to 98,
    // button from 98 to 148 of 150. The rows start at y 94 and 128 under the first heading, and at
    // 180 and 214 under the second.
    auto* w32 = new QLabel(QStringLiteral("MAX"), w29);
    w32->setAlignment(Qt::Alignment(129));
    w32->setGeometry(4, 94, 30, 30);
    w32->setFont(font(QStringLiteral("Arial"), 13, -1, 700, false));
    { QPalette p = w32->palette(); p.setColor(QPalette::Window, QColor(239, 239, 239)); w32->setPalette(p); }
    auto* w33 = new QSpinBox(w29);
    // The range has to be widened because a QSpinBox stops at 99 by default. Zero is already the
    // starting value, so setValue changes nothing and just states it. Alignment 130 is
    // AlignVCenter (128) plus AlignRight (2), which keeps the digits at the arrows' side.
    w33->setRange(0, 255); w33->setValue(0); w33->setAlignment(Qt::Alignment(130));
    w33->setGeometry(34, 94, 64, 30);
    w33->setFont(font(QStringLiteral("Arial"), 21, -1, 700, false));
    { QPalette p = w33->palette(); p.setColor(QPalette::Window, QColor(239, 239, 239)); w33->setPalette(p); }
    // The tip says in Czech that the value in the ŘJ is not known: the 0 on show is a starting
    // value, not one that was read. The yellow fields and the other spin boxes carry the same tip.
    w33->setToolTip(QStringLiteral("Hodnota v ŘJ není známa"));
    auto* w34 = new QPushButton(QStringLiteral("zapisz"), w29);
    w34->setAutoDefault(true);
    w34->setGeometry(98, 94, 50, 30);
    w34->setFont(font(QStringLiteral("Arial"), 15, -1, 700, false));
    { QPalette p = w34->palette(); p.setColor(QPalette::Window, QColor(239, 239, 239)); w34->setPalette(p); }
    auto* w35 = new QLabel(QStringLiteral("MIN"), w29);
    w35->setAlignment(Qt::Alignment(129));
    w35->setGeometry(4, 128, 30, 30);
    w35->setFont(font(QStringLiteral("Arial"), 13, -1, 700, false));
    { QPalette p = w35->palette(); p.setColor(QPalette::Window, QColor(239, 239, 239)); w35->setPalette(p); }
    auto* w36 = new QSpinBox(w29);
    w36->setRange(0, 255); w36->setValue(0); w36->setAlignment(Qt::Alignment(130));
    w36->setGeometry(34, 128, 64, 30);
    w36->setFont(font(QStringLiteral("Arial"), 21, -1, 700, false));
    { QPalette p = w36->palette(); p.setColor(QPalette::Window, QColor(239, 239, 239)); w36->setPalette(p); }
    w36->setToolTip(QStringLiteral("Hodnota v ŘJ není známa"));
    auto* w37 = new QPushButton(QStringLiteral("zapisz"), w29);
    w37->setAutoDefault(true);
    w37->setGeometry(98, 128, 50, 30);
    w37->setFont(font(QStringLiteral("Arial"), 15, -1, 700, false));
    { QPalette p = w37->palette(); p.setColor(QPalette::Window, QColor(239, 239, 239)); w37->setPalette(p); }
    // The second pair of rows, under the heading at y 162. The last row ends at y 244, which
    // leaves 6 pixels to the bottom of the 250-pixel box.
    auto* w38 = new QLabel(QStringLiteral("góra"), w29);
    w38->setAlignment(Qt::Alignment(129));
    w38->setGeometry(4, 180, 30, 30);
    w38->setFont(font(QStringLiteral("Arial"), 13, -1, 700, false));
    { QPalette p = w38->palette(); p.setColor(QPalette::Window, QColor(239, 239, 239)); w38->setPalette(p); }
    auto* w39 = new QSpinBox(w29);
    w39->setRange(0, 255); w39->setValue(0); w39->setAlignment(Qt::Alignment(130));
    w39->setGeometry(34, 180, 64, 30);
    w39->setFont(font(QStringLiteral("Arial"), 21, -1, 700, false));
    { QPalette p = w39->palette(); p.setColor(QPalette::Window, QColor(239, 239, 239)); w39->setPalette(p); }
    w39->setToolTip(QStringLiteral("Hodnota v ŘJ není známa"));
    auto* w40 = new QPushButton(QStringLiteral("zapisz"), w29);
    w40->setAutoDefault(true);
    w40->setGeometry(98, 180, 50, 30);
    w40->setFont(font(QStringLiteral("Arial"), 15, -1, 700, false));
    { QPalette p = w40->palette(); p.setColor(QPalette::Window, QColor(239, 239, 239)); w40->setPalette(p); }
    auto* w41 = new QLabel(QStringLiteral("dół"), w29);
    w41->setAlignment(Qt::Alignment(129));
    w41->setGeometry(4, 214, 30, 30);
    w41->setFont(font(QStringLiteral("Arial"), 13, -1, 700, false));
    { QPalette p = w41->palette(); p.setColor(QPalette::Window, QColor(239, 239, 239)); w41->setPalette(p); }
    auto* w42 = new QSpinBox(w29);
    w42->setRange(0, 255); w42->setValue(0); w42->setAlignment(Qt::Alignment(130));
    w42->setGeometry(34, 214, 64, 30);
    w42->setFont(font(QStringLiteral("Arial"), 21, -1, 700, false));
    { QPalette p = w42->palette(); p.setColor(QPalette::Window, QColor(239, 239, 239)); w42->setPalette(p); }
    w42->setToolTip(QStringLiteral("Hodnota v ŘJ není známa"));
    auto* w43 = new QPushButton(QStringLiteral("zapisz"), w29);
    w43->setAutoDefault(true);
    w43->setGeometry(98, 214, 50, 30);
    w43->setFont(font(QStringLiteral("Arial"), 15, -1, 700, false));
    { QPalette p = w43->palette(); p.setColor(QPalette::Window, QColor(239, 239, 239)); w43->setPalette(p); }
    // The second tall box repeats the first one's contents under another caption and colour. The
    // children are created with w44 as their parent, and that alone puts them in this box, since
    // their coordinates are the same as in the first.
    auto* w44 = new QGroupBox(QStringLiteral("małe obciążenie"), w1);
    w44->setGeometry(160, 122, 150, 250);
    w44->setFont(font(QStringLiteral("Arial"), 16, -1, 700, false));
    { QPalette p = w44->palette(); p.setColor(QPalette::Window, QColor(0, 255, 128)); w44->setPalette(p); }
    w44->setAutoFillBackground(true);
    auto* w45 = new QLabel(QStringLiteral("pozycia silnika krok."), w44);
    w45->setAlignment(Qt::Alignment(129));
    w45->setGeometry(4, 76, 142, 16);
    w45->setFont(font(QStringLiteral("Arial"), 12, -1, 700, false));
    { QPalette p = w45->palette(); p.setColor(QPalette::Window, QColor(239, 239, 239)); w45->setPalette(p); }
    auto* w46 = new QLabel(QStringLiteral("szybkość silnika krok."), w44);
    w46->setAlignment(Qt::Alignment(129));
    w46->setGeometry(4, 162, 142, 16);
    w46->setFont(font(QStringLiteral("Arial"), 12, -1, 700, false));
    { QPalette p = w46->palette(); p.setColor(QPalette::Window, QColor(239, 239, 239)); w46->setPalette(p); }
    auto* w47 = new QLabel(QStringLiteral("MAX"), w44);
    w47->setAlignment(Qt::Alignment(129));
    w47->setGeometry(4, 94, 30, 30);
    w47->setFont(font(QStringLiteral("Arial"), 13, -1, 700, false));
    { QPalette p = w47->palette(); p.setColor(QPalette::Window, QColor(239, 239, 239)); w47->setPalette(p); }
    auto* w48 = new QSpinBox(w44);
    w48->setRange(0, 255); w48->setValue(0); w48->setAlignment(Qt::Alignment(130));
    w48->setGeometry(34, 94, 64, 30);
    w48->setFont(font(QStringLiteral("Arial"), 21, -1, 700, false));
    { QPalette p = w48->palette(); p.setColor(QPalette::Window, QColor(239, 239, 239)); w48->setPalette(p); }
    w48->setToolTip(QStringLiteral("Hodnota v ŘJ není známa"));
    auto* w49 = new QPushButton(QStringLiteral("zapisz"), w44);
    w49->setAutoDefault(true);
    w49->setGeometry(98, 94, 50, 30);
    w49->setFont(font(QStringLiteral("Arial"), 15, -1, 700, false));
    { QPalette p = w49->palette(); p.setColor(QPalette::Window, QColor(239, 239, 239)); w49->setPalette(p); }
    auto* w50 = new QLabel(QStringLiteral("MIN"), w44);
    w50->setAlignment(Qt::Alignment(129));
    w50->setGeometry(4, 128, 30, 30);
    w50->setFont(font(QStringLiteral("Arial"), 13, -1, 700, false));
    { QPalette p = w50->palette(); p.setColor(QPalette::Window, QColor(239, 239, 239)); w50->setPalette(p); }
    auto* w51 = new QSpinBox(w44);
    w51->setRange(0, 255); w51->setValue(0); w51->setAlignment(Qt::Alignment(130));
    w51->setGeometry(34, 128, 64, 30);
    w51->setFont(font(QStringLiteral("Arial"), 21, -1, 700, false));
    { QPalette p = w51->palette(); p.setColor(QPalette::Window, QColor(239, 239, 239)); w51->setPalette(p); }
    w51->setToolTip(QStringLiteral("Hodnota v ŘJ není známa"));
    auto* w52 = new QPushButton(QStringLiteral("zapisz"), w44);
    w52->setAutoDefault(true);
    w52->setGeometry(98, 128, 50, 30);
    w52->setFont(font(QStringLiteral("Arial"), 15, -1, 700, false));
    { QPalette p = w52->palette(); p.setColor(QPalette::Window, QColor(239, 239, 239)); w52->setPalette(p); }
    auto* w53 = new QLabel(QStringLiteral("góra"), w44);
    w53->setAlignment(Qt::Alignment(129));
    w53->setGeometry(4, 180, 30, 30);
    w53->setFont(font(QStringLiteral("Arial"), 13, -1, 700, false));
    { QPalette p = w53->palette(); p.setColor(QPalette::Window, QColor(239, 239, 239)); w53->setPalette(p); }
    auto* w54 = new QSpinBox(w44);
    w54->setRange(0, 255); w54->setValue(0); w54->setAlignment(Qt::Alignment(130));
    w54->setGeometry(34, 180, 64, 30);
    w54->setFont(font(QStringLiteral("Arial"), 21, -1, 700, false));
    { QPalette p = w54->palette(); p.setColor(QPalette::Window, QColor(239, 239, 239)); w54->setPalette(p); }
    w54->setToolTip(QStringLiteral("Hodnota v ŘJ není známa"));
    auto* w55 = new QPushButton(QStringLiteral("zapisz"), w44);
    w55->setAutoDefault(true);
    w55->setGeometry(98, 180, 50, 30);
    w55->setFont(font(QStringLiteral("Arial"), 15, -1, 700, false));
    { QPalette p = w55->palette(); p.setColor(QPalette::Window, QColor(239, 239, 239)); w55->setPalette(p); }
    auto* w56 = new QLabel(QStringLiteral("dół"), w44);
    w56->setAlignment(Qt::Alignment(129));
    w56->setGeometry(4, 214, 30, 30);
    w56->setFont(font(QStringLiteral("Arial"), 13, -1, 700, false));
    { QPalette p = w56->palette(); p.setColor(QPalette::Window, QColor(239, 239, 239)); w56->setPalette(p); }
    auto* w57 = new QSpinBox(w44);
    w57->setRange(0, 255); w57->setValue(0); w57->setAlignment(Qt::Alignment(130));
    w57->setGeometry(34, 214, 64, 30);
    w57->setFont(font(QStringLiteral("Arial"), 21, -1, 700, false));
    { QPalette p = w57->palette(); p.setColor(QPalette::Window, QColor(239, 239, 239)); w57->setPalette(p); }
    w57->setToolTip(QStringLiteral("Hodnota v ŘJ není známa"));
    auto* w58 = new QPushButton(QStringLiteral("zapisz"), w44);
    w58->setAutoDefault(true);
    w58->setGeometry(98, 214, 50, 30);
    w58->setFont(font(QStringLiteral("Arial"), 15, -1, 700, false));
    { QPalette p = w58->palette(); p.setColor(QPalette::Window, QColor(239, 239, 239)); w58->setPalette(p); }
    // The third tall box, 154 pixels to the right of the second. The space above y 76 inside it
    // stays free, because a strip of smaller boxes is laid over the top of the row further down.
    auto* w59 = new QGroupBox(QStringLiteral("duże obciążenie"), w1);
    w59->setGeometry(314, 122, 150, 250);
    w59->setFont(font(QStringLiteral("Arial"), 16, -1, 700, false));
    { QPalette p = w59->palette(); p.setColor(QPalette::Window, QColor(0, 255, 128)); w59->setPalette(p); }
    w59->setAutoFillBackground(true);
    auto* w60 = new QLabel(QStringLiteral("pozycia silnika krok."), w59);
    w60->setAlignment(Qt::Alignment(129));
    w60->setGeometry(4, 76, 142, 16);
    w60->setFont(font(QStringLiteral("Arial"), 12, -1, 700, false));
    { QPalette p = w60->palette(); p.setColor(QPalette::Window, QColor(239, 239, 239)); w60->setPalette(p); }
    auto* w61 = new QLabel(QStringLiteral("szybkość silnika krok."), w59);
    w61->setAlignment(Qt::Alignment(129));
    w61->setGeometry(4, 162, 142, 16);
    w61->setFont(font(QStringLiteral("Arial"), 12, -1, 700, false));
    { QPalette p = w61->palette(); p.setColor(QPalette::Window, QColor(239, 239, 239)); w61->setPalette(p); }
    auto* w62 = new QLabel(QStringLiteral("MAX"), w59);
    w62->setAlignment(Qt::Alignment(129));
    w62->setGeometry(4, 94, 30, 30);
    w62->setFont(font(QStringLiteral("Arial"), 13, -1, 700, false));
    { QPalette p = w62->palette(); p.setColor(QPalette::Window, QColor(239, 239, 239)); w62->setPalette(p); }
    auto* w63 = new QSpinBox(w59);
    w63->setRange(0, 255); w63->setValue(0); w63->setAlignment(Qt::Alignment(130));
    w63->setGeometry(34, 94, 64, 30);
    w63->setFont(font(QStringLiteral("Arial"), 21, -1, 700, false));
    { QPalette p = w63->palette(); p.setColor(QPalette::Window, QColor(239, 239, 239)); w63->setPalette(p); }
    w63->setToolTip(QStringLiteral("Hodnota v ŘJ není známa"));
    auto* w64 = new QPushButton(QStringLiteral("zapisz"), w59);
    w64->setAutoDefault(true);
    w64->setGeometry(98, 94, 50, 30);
    w64->setFont(font(QStringLiteral("Arial"), 15, -1, 700, false));
    { QPalette p = w64->palette(); p.setColor(QPalette::Window, QColor(239, 239, 239)); w64->setPalette(p); }
    auto* w65 = new QLabel(QStringLiteral("MIN"), w59);
    w65->setAlignment(Qt::Alignment(129));
    w65->setGeometry(4, 128, 30, 30);
    w65->setFont(font(QStringLiteral("Arial"), 13, -1, 700, false));
    { QPalette p = w65->palette(); p.setColor(QPalette::Window, QColor(239, 239, 239)); w65->setPalette(p); }
    auto* w66 = new QSpinBox(w59);
    w66->setRange(0, 255); w66->setValue(0); w66->setAlignment(Qt::Alignment(130));
    w66->setGeometry(34, 128, 64, 30);
    w66->setFont(font(QStringLiteral("Arial"), 21, -1, 700, false));
    { QPalette p = w66->palette(); p.setColor(QPalette::Window, QColor(239, 239, 239)); w66->setPalette(p); }
    w66->setToolTip(QStringLiteral("Hodnota v ŘJ není známa"));
    auto* w67 = new QPushButton(QStringLiteral("zapisz"), w59);
    w67->setAutoDefault(true);
    w67->setGeometry(98, 128, 50, 30);
    w67->setFont(font(QStringLiteral("Arial"), 15, -1, 700, false));
    { QPalette p = w67->palette(); p.setColor(QPalette::Window, QColor(239, 239, 239)); w67->setPalette(p); }
    auto* w68 = new QLabel(QStringLiteral("góra"), w59);
    w68->setAlignment(Qt::Alignment(129));
    w68->setGeometry(4, 180, 30, 30);
    w68->setFont(font(QStringLiteral("Arial"), 13, -1, 700, false));
    { QPalette p = w68->palette(); p.setColor(QPalette::Window, QColor(239, 239, 239)); w68->setPalette(p); }
    auto* w69 = new QSpinBox(w59);
    w69->setRange(0, 255); w69->setValue(0); w69->setAlignment(Qt::Alignment(130));
    w69->setGeometry(34, 180, 64, 30);
    w69->setFont(font(QStringLiteral("Arial"), 21, -1, 700, false));
    { QPalette p = w69->palette(); p.setColor(QPalette::Window, QColor(239, 239, 239)); w69->setPalette(p); }
    w69->setToolTip(QStringLiteral("Hodnota v ŘJ není známa"));
    auto* w70 = new QPushButton(QStringLiteral("zapisz"), w59);
    w70->setAutoDefault(true);
    w70->setGeometry(98, 180, 50, 30);
    w70->setFont(font(QStringLiteral("Arial"), 15, -1, 700, false));
    { QPalette p = w70->palette(); p.setColor(QPalette::Window, QColor(239, 239, 239)); w70->setPalette(p); }
    auto* w71 = new QLabel(QStringLiteral("dół"), w59);
    w71->setAlignment(Qt::Alignment(129));
    w71->setGeometry(4, 214, 30, 30);
    w71->setFont(font(QStringLiteral("Arial"), 13, -1, 700, false));
    { QPalette p = w71->palette(); p.setColor(QPalette::Window, QColor(239, 239, 239)); w71->setPalette(p); }
    auto* w72 = new QSpinBox(w59);
    w72->setRange(0, 255); w72->setValue(0); w72->setAlignment(Qt::Alignment(130));
    w72->setGeometry(34, 214, 64, 30);
    w72->setFont(font(QStringLiteral("Arial"), 21, -1, 700, false));
    { QPalette p = w72->palette(); p.setColor(QPalette::Window, QColor(239, 239, 239)); w72->setPalette(p); }
    w72->setToolTip(QStringLiteral("Hodnota v ŘJ není známa"));
    auto* w73 = new QPushButton(QStringLiteral("zapisz"), w59);
    w73->setAutoDefault(true);
    w73->setGeometry(98, 214, 50, 30);
    w73->setFont(font(QStringLiteral("Arial"), 15, -1, 700, false));
    { QPalette p = w73->palette(); p.setColor(QPalette::Window, QColor(239, 239, 239)); w73->setPalette(p); }
    // The fourth tall box. It covers x 468 to 618, so the row ends flush with the right column of
    // buttons above.
    auto* w74 = new QGroupBox(QStringLiteral("maxymalne"), w1);
    w74->setGeometry(468, 122, 150, 250);
    w74->setFont(font(QStringLiteral("Arial"), 16, -1, 700, false));
    { QPalette p = w74->palette(); p.setColor(QPalette::Window, QColor(0, 255, 128)); w74->setPalette(p); }
    w74->setAutoFillBackground(true);
    auto* w75 = new QLabel(QStringLiteral("pozycia silnika krok."), w74);
    w75->setAlignment(Qt::Alignment(129));
    w75->setGeometry(4, 76, 142, 16);
    w75->setFont(font(QStringLiteral("Arial"), 12, -1, 700, false));
    { QPalette p = w75->palette(); p.setColor(QPalette::Window, QColor(239, 239, 239)); w75->setPalette(p); }
    auto* w76 = new QLabel(QStringLiteral("szybkość silnika krok."), w74);
    w76->setAlignment(Qt::Alignment(129));
    w76->setGeometry(4, 162, 142, 16);
    w76->setFont(font(QStringLiteral("Arial"), 12, -1, 700, false));
    { QPalette p = w76->palette(); p.setColor(QPalette::Window, QColor(239, 239, 239)); w76->setPalette(p); }
    auto* w77 = new QLabel(QStringLiteral("MAX"), w74);
    w77->setAlignment(Qt::Alignment(129));
    w77->setGeometry(4, 94, 30, 30);
    w77->setFont(font(QStringLiteral("Arial"), 13, -1, 700, false));
    { QPalette p = w77->palette(); p.setColor(QPalette::Window, QColor(239, 239, 239)); w77->setPalette(p); }
    auto* w78 = new QSpinBox(w74);
    w78->setRange(0, 255); w78->setValue(0); w78->setAlignment(Qt::Alignment(130));
    w78->setGeometry(34, 94, 64, 30);
    w78->setFont(font(QStringLiteral("Arial"), 21, -1, 700, false));
    { QPalette p = w78->palette(); p.setColor(QPalette::Window, QColor(239, 239, 239)); w78->setPalette(p); }
    w78->setToolTip(QStringLiteral("Hodnota v ŘJ není známa"));
    auto* w79 = new QPushButton(QStringLiteral("zapisz"), w74);
    w79->setAutoDefault(true);
    w79->setGeometry(98, 94, 50, 30);
    w79->setFont(font(QStringLiteral("Arial"), 15, -1, 700, false));
    { QPalette p = w79->palette(); p.setColor(QPalette::Window, QColor(239, 239, 239)); w79->setPalette(p); }
    auto* w80 = new QLabel(QStringLiteral("MIN"), w74);
    w80->setAlignment(Qt::Alignment(129));
    w80->setGeometry(4, 128, 30, 30);
    w80->setFont(font(QStringLiteral("Arial"), 13, -1, 700, false));
    { QPalette p = w80->palette(); p.setColor(QPalette::Window, QColor(239, 239, 239)); w80->setPalette(p); }
    auto* w81 = new QSpinBox(w74);
    w81->setRange(0, 255); w81->setValue(0); w81->setAlignment(Qt::Alignment(130));
    w81->setGeometry(34, 128, 64, 30);
    w81->setFont(font(QStringLiteral("Arial"), 21, -1, 700, false));
    { QPalette p = w81->palette(); p.setColor(QPalette::Window, QColor(239, 239, 239)); w81->setPalette(p); }
    w81->setToolTip(QStringLiteral("Hodnota v ŘJ není známa"));
    auto* w82 = new QPushButton(QStringLiteral("zapisz"), w74);
    w82->setAutoDefault(true);
    w82->setGeometry(98, 128, 50, 30);
    w82->setFont(font(QStringLiteral("Arial"), 15, -1, 700, false));
    { QPalette p = w82->palette(); p.setColor(QPalette::Window, QColor(239, 239, 239)); w82->setPalette(p); }
    auto* w83 = new QLabel(QStringLiteral("góra"), w74);
    w83->setAlignment(Qt::Alignment(129));
    w83->setGeometry(4, 180, 30, 30);
    w83->setFont(font(QStringLiteral("Arial"), 13, -1, 700, false));
    { QPalette p = w83->palette(); p.setColor(QPalette::Window, QColor(239, 239, 239)); w83->setPalette(p); }
    // As an example of the nested coordinates, this spin box at (34, 180) inside a box at (468,
    // 122) appears at (502, 302) on the page.
    auto* w84 = new QSpinBox(w74);
    w84->setRange(0, 255); w84->setValue(0); w84->setAlignment(Qt::Alignment(130));
    w84->setGeometry(34, 180, 64, 30);
    w84->setFont(font(QStringLiteral("Arial"), 21, -1, 700, false));
    { QPalette p = w84->palette(); p.setColor(QPalette::Window, QColor(239, 239, 239)); w84->setPalette(p); }
    w84->setToolTip(QStringLiteral("Hodnota v ŘJ není známa"));
    auto* w85 = new QPushButton(QStringLiteral("zapisz"), w74);
    w85->setAutoDefault(true);
    w85->setGeometry(98, 180, 50, 30);
    w85->setFont(font(QStringLiteral("Arial"), 15, -1, 700, false));
    { QPalette p = w85->palette(); p.setColor(QPalette::Window, QColor(239, 239, 239)); w85->setPalette(p); }
    auto* w86 = new QLabel(QStringLiteral("dół"), w74);
    w86->setAlignment(Qt::Alignment(129));
    w86->setGeometry(4, 214, 30, 30);
    w86->setFont(font(QStringLiteral("Arial"), 13, -1, 700, false));
    { QPalette p = w86->palette(); p.setColor(QPalette::Window, QColor(239, 239, 239)); w86->setPalette(p); }
    auto* w87 = new QSpinBox(w74);
    w87->setRange(0, 255); w87->setValue(0); w87->setAlignment(Qt::Alignment(130));
    w87->setGeometry(34, 214, 64, 30);
    w87->setFont(font(QStringLiteral("Arial"), 21, -1, 700, false));
    { QPalette p = w87->palette(); p.setColor(QPalette::Window, QColor(239, 239, 239)); w87->setPalette(p); }
    w87->setToolTip(QStringLiteral("Hodnota v ŘJ není známa"));
    auto* w88 = new QPushButton(QStringLiteral("zapisz"), w74);
    w88->setAutoDefault(true);
    w88->setGeometry(98, 214, 50, 30);
    w88->setFont(font(QStringLiteral("Arial"), 15, -1, 700, false));
    { QPalette p = w88->palette(); p.setColor(QPalette::Window, QColor(239, 239, 239)); w88->setPalette(p); }
    // The first of three cyan boxes laid across the tall ones: it covers x 22 to 212 and so
    // bridges the gap between the first two. Being a later child of the same page it is painted
    // over them, so it must stay after them in the code. It ends at y 194, while the tall boxes'
    // first heading starts at page y 198, so no control is covered.
    auto* w89 = new QGroupBox(QStringLiteral("1 granica TPSu"), w1);
    w89->setGeometry(22, 142, 190, 52);
    w89->setFont(font(QStringLiteral("Arial"), 15, -1, 700, false));
    { QPalette p = w89->palette(); p.setColor(QPalette::Window, QColor(0, 255, 255)); w89->setPalette(p); }
    w89->setAutoFillBackground(true);
    // A marker on either side of the spin box, with 4 pixels between: 8 to 28, the spin box from
    // 32 to 96, then 100 to 120. Both are centred on the spin box's height, as y 24 plus 10 and y
    // 19 plus 15 both give 34. At 20 x 20 the tip is at (10, 19.5).
    auto* w90 = new Triangle(w89);
    w90->setGeometry(8, 24, 20, 20);
    // Unlike the spin boxes in the tall boxes, this one sets no palette, so it inherits the cyan
    // Window colour of its group box.
    auto* w91 = new QSpinBox(w89);
    w91->setRange(0, 255); w91->setValue(0); w91->setAlignment(Qt::Alignment(130));
    w91->setGeometry(32, 19, 64, 30);
    w91->setFont(font(QStringLiteral("Arial"), 21, -1, 700, false));
    w91->setToolTip(QStringLiteral("Hodnota v ŘJ není známa"));
    auto* w92 = new Triangle(w89);
    w92->setGeometry(100, 24, 20, 20);
    auto* w93 = new QPushButton(QStringLiteral("zapisz"), w89);
    w93->setAutoDefault(true);
    w93->setGeometry(130, 19, 50, 30);
    w93->setFont(font(QStringLiteral("Arial"), 15, -1, 700, false));
    // The three cyan boxes stand at x 22, 216 and 410, a step of 194 for a width of 190. The
    // second one spans the gap between the second and third tall boxes.
    auto* w94 = new QGroupBox(QStringLiteral("2 garnica TPSu"), w1);
    w94->setGeometry(216, 142, 190, 52);
    w94->setFont(font(QStringLiteral("Arial"), 15, -1, 700, false));
    { QPalette p = w94->palette(); p.setColor(QPalette::Window, QColor(0, 255, 255)); w94->setPalette(p); }
    w94->setAutoFillBackground(true);
    auto* w95 = new Triangle(w94);
    w95->setGeometry(8, 24, 20, 20);
    auto* w96 = new QSpinBox(w94);
    w96->setRange(0, 255); w96->setValue(0); w96->setAlignment(Qt::Alignment(130));
    w96->setGeometry(32, 19, 64, 30);
    w96->setFont(font(QStringLiteral("Arial"), 21, -1, 700, false));
    w96->setToolTip(QStringLiteral("Hodnota v ŘJ není známa"));
    auto* w97 = new Triangle(w94);
    w97->setGeometry(100, 24, 20, 20);
    auto* w98 = new QPushButton(QStringLiteral("zapisz"), w94);
    w98->setAutoDefault(true);
    w98->setGeometry(130, 19, 50, 30);
    w98->setFont(font(QStringLiteral("Arial"), 15, -1, 700, false));
    // The third cyan box ends at x 600, inside the fourth tall box, and bridges the gap between
    // the third and the fourth.
    auto* w99 = new QGroupBox(QStringLiteral("3 granica TPSu"), w1);
    w99->setGeometry(410, 142, 190, 52);
    w99->setFont(font(QStringLiteral("Arial"), 15, -1, 700, false));
    { QPalette p = w99->palette(); p.setColor(QPalette::Window, QColor(0, 255, 255)); w99->setPalette(p); }
    w99->setAutoFillBackground(true);
    auto* w100 = new Triangle(w99);
    w100->setGeometry(8, 24, 20, 20);
    auto* w101 = new QSpinBox(w99);
    w101->setRange(0, 255); w101->setValue(0); w101->setAlignment(Qt::Alignment(130));
    w101->setGeometry(32, 19, 64, 30);
    w101->setFont(font(QStringLiteral("Arial"), 21, -1, 700, false));
    w101->setToolTip(QStringLiteral("Hodnota v ŘJ není známa"));
    auto* w102 = new Triangle(w99);
    w102->setGeometry(100, 24, 20, 20);
    auto* w103 = new QPushButton(QStringLiteral("zapisz"), w99);
    w103->setAutoDefault(true);
    w103->setGeometry(130, 19, 50, 30);
    w103->setFont(font(QStringLiteral("Arial"), 15, -1, 700, false));
    // The first of three boxes in the bottom row, at x 6, 214 and 422: 194 wide with gaps of 14.
    // The row starts at y 378, six pixels below the tall boxes, which end at 372.
    auto* w104 = new QGroupBox(QStringLiteral(""), w1);
    w104->setGeometry(6, 378, 194, 36);
    w104->setFont(font(QStringLiteral("Arial"), 21, -1, 700, false));
    { QPalette p = w104->palette(); p.setColor(QPalette::Window, QColor(0, 255, 128)); w104->setPalette(p); }
    w104->setAutoFillBackground(true);
    auto* w105 = new QLabel(QStringLiteral("STAVJ"), w104);
    w105->setAlignment(Qt::Alignment(129));
    w105->setGeometry(8, 4, 76, 28);
    w105->setFont(font(QStringLiteral("Arial"), 21, -1, 700, false));
    // The eight digits are a label, not a field, so they cannot be edited or take the focus.
    // Caption and digits share one font and height, which keeps them on one line: 8 to 84 and 88
    // to 188 within the 194-pixel box.
    auto* w106 = new QLabel(QStringLiteral("00000000"), w104);
    w106->setAlignment(Qt::Alignment(129));
    w106->setGeometry(88, 4, 100, 28);
    w106->setFont(font(QStringLiteral("Arial"), 21, -1, 700, false));
    auto* w107 = new QGroupBox(QStringLiteral(""), w1);
    w107->setGeometry(214, 378, 194, 36);
    w107->setFont(font(QStringLiteral("Arial"), 21, -1, 700, false));
    { QPalette p = w107->palette(); p.setColor(QPalette::Window, QColor(0, 255, 128)); w107->setPalette(p); }
    w107->setAutoFillBackground(true);
    auto* w108 = new QLabel(QStringLiteral("TPSST"), w107);
    w108->setAlignment(Qt::Alignment(129));
    w108->setGeometry(8, 4, 76, 28);
    w108->setFont(font(QStringLiteral("Arial"), 21, -1, 700, false));
    auto* w109 = new QLabel(QStringLiteral("00000000"), w107);
    w109->setAlignment(Qt::Alignment(129));
    w109->setGeometry(88, 4, 100, 28);
    w109->setFont(font(QStringLiteral("Arial"), 21, -1, 700, false));
    auto* w110 = new QGroupBox(QStringLiteral(""), w1);
    w110->setGeometry(422, 378, 194, 36);
    w110->setFont(font(QStringLiteral("Arial"), 21, -1, 700, false));
    { QPalette p = w110->palette(); p.setColor(QPalette::Window, QColor(0, 255, 128)); w110->setPalette(p); }
    w110->setAutoFillBackground(true);
    auto* w111 = new QLabel(QStringLiteral("LAMST"), w110);
    w111->setAlignment(Qt::Alignment(129));
    w111->setGeometry(8, 4, 76, 28);
    w111->setFont(font(QStringLiteral("Arial"), 21, -1, 700, false));
    auto* w112 = new QLabel(QStringLiteral("00000000"), w110);
    w112->setAlignment(Qt::Alignment(129));
    w112->setGeometry(88, 4, 100, 28);
    w112->setFont(font(QStringLiteral("Arial"), 21, -1, 700, false));
    // The page goes out without a parent and not yet shown; it becomes visible with the tab widget
    // it is added to.
    return w1;
}

// Builds the two lines of the status bar and returns the widget that holds them. That widget is a
// child of bar from the start, but the caller still has to add it with addWidget, which gives it
// its place. The controls are created without a parent and are adopted when their row joins the
// column layout. As on the page, nothing is connected to a signal.
QWidget* statusLines(QStatusBar* bar)
{
    auto* port = new QComboBox;
    port->setEditable(true);
    // Text typed into an editable combo box is normally added to its list on Enter; NoInsert keeps
    // the list as it is.
    port->setInsertPolicy(QComboBox::NoInsert);
    port->setFixedWidth(104);
    port->setToolTip(QStringLiteral("Sériový port, např. COM2 nebo /dev/ttyUSB0"));
    auto* connectButton = new QPushButton(QStringLiteral("Připojit"));
    // The bar's three buttons refuse the focus, so a click on one leaves the cursor in the field
    // being edited, and the Tab key passes them by.
    connectButton->setFocusPolicy(Qt::NoFocus);
    connectButton->setFixedWidth(84);
    auto* find = new QPushButton(QStringLiteral("Najít ŘJ"));
    find->setFocusPolicy(Qt::NoFocus);
    find->setFixedWidth(70);
    // The two adjacent literals inside the macro are joined by the compiler into one string.
    find->setToolTip(QStringLiteral("Zkusí každý sériový port jedním dotazem a nabídne ty, na kterých odpovídá ŘJ. "
                                    "Připojený port zůstane, jak je."));
    // Turns a label's text red and returns the same label, so a new label can be wrapped right
    // where it is created. WindowText is the role a QLabel draws its text with; the rest of the
    // palette is kept.
    const auto red = [](QLabel* label) {
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, QColor(255, 0, 0));
        label->setPalette(p);
        return label;
    };
    auto* state = red(new QLabel(QStringLiteral("Nepřipojeno")));
    state->setToolTip(QStringLiteral("Nepřipojeno"));
    // Four labels in this bar (waiting, event, recording and notice) start empty and hidden. They
    // are built all the same, but a box layout gives a hidden widget neither room nor spacing, so
    // the visible ones close up.
    auto* waiting = new QLabel;
    waiting->hide();
    auto* replies = new QLabel(QStringLiteral("Přijato 0, odmítnuto 0"));
    replies->setToolTip(QStringLiteral("Odpovědi řídicí jednotky přijaté a odmítnuté"));
    replies->setContentsMargins(0, 0, 6, 0);
    auto* vehicle = new QPushButton(QStringLiteral("SPZ –"));
    vehicle->setFlat(true);
    vehicle->setFocusPolicy(Qt::NoFocus);
    vehicle->setStyleSheet(QStringLiteral("QPushButton { padding: 0 4px; text-align: left; }"));
    vehicle->setToolTip(QStringLiteral("Bez vozidla. Klepnutím vyberete vozidlo."));
    // The width is the caption's own width plus 10: the style sheet's 4 pixels of padding on both
    // sides and 2 to spare. A caption 40 pixels wide gives a 50-pixel button. It is worked out
    // once, so a new caption would need the width set again.
    vehicle->setFixedWidth(vehicle->fontMetrics().horizontalAdvance(vehicle->text()) + 10);
    auto* sync = red(new QLabel(QStringLiteral("nenačteno z ŘJ")));
    sync->setContentsMargins(4, 0, 4, 0);
    auto* event = new QLabel;
    // Ignored makes the layout disregard the label's natural width, so a long text cannot widen
    // the bar and with it the window; the label just takes the room it is given.
    event->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    event->hide();
    auto* recording = red(new QLabel);
    recording->hide();
    auto* notice = red(new QLabel);
    notice->hide();

    auto* lines = new QWidget(bar);
    // Passing lines to the constructor installs the layout on it. The two row layouts below have
    // no parent yet; they and their widgets join lines through addLayout.
    auto* column = new QVBoxLayout(lines);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(1);
    auto* first = new QHBoxLayout;
    first->setSpacing(6);
    first->addWidget(port);
    first->addWidget(connectButton);
    first->addWidget(find);
    // The stretch of 1 gives the spare width of the first line to this label, which pushes the
    // reply counter to the right end.
    first->addWidget(state, 1);
    first->addWidget(waiting);
    first->addWidget(replies);
    auto* second = new QHBoxLayout;
    second->setSpacing(6);
    second->addWidget(vehicle);
    second->addWidget(sync);
    // When event and notice are both visible, the spare width is shared between them 2 to 1. While
    // both are hidden, as here, no visible widget has a stretch; the vehicle button's width is
    // fixed, so sync takes the rest of the line.
    second->addWidget(event, 2);
    second->addWidget(recording);
    second->addWidget(notice, 1);
    // Here the rows' widgets become children of lines, and through it of the bar and the window,
    // and inherit the window's font. Until now they had no parent.
    column->addLayout(first);
    column->addLayout(second);
    // Measured after the rows were added, so that the combo box already has the font it will be
    // shown in. Measured earlier, the height would come from the application's default font.
    const int lineHeight = port->sizeHint().height();
    // Both labels get the combo box's height, so the second line is as tall as the first whether
    // or not event is visible.
    sync->setMinimumHeight(lineHeight);
    event->setMinimumHeight(lineHeight);
    // Fixes the total height, so that labels appearing or disappearing later cannot make the bar
    // jump. With a combo box 22 pixels high this is 2 x 22 + 1 = 45. It reads the column's
    // spacing, so it has to come after setSpacing.
    lines->setFixedHeight(2 * lineHeight + column->spacing());
    return lines;
}

}  // namespace

// Runs the start-up in marked stages: the application object, the window without its page, the
// page, then show(). Moving a statement across a mark moves its cost into another stage. The
// locals are destroyed in reverse order, so the window goes before the stamp and the application,
// as Qt requires of widgets.
int main(int argc, char** argv)
{
    vorn::bench::markPhase("main");
    QApplication app(argc, argv);
    vorn::bench::markPhase("application");
    // The stamp needs the application object, so it comes after it, and it is in place before the
    // first widget exists.
    vorn::bench::FirstFrameStamp stamp(app);
    // Qt falls back to the substitute when a requested family is not installed. Registering them
    // before the first widget means that the text measured in statusLines and the page's fonts are
    // matched with the substitutes already known.
    for (const char* family : {"Arial", "MS Sans Serif"})
        QFont::insertSubstitution(QString::fromLatin1(family), QStringLiteral("Liberation Sans"));

    QMainWindow window;
    // The base font for widgets that set none of their own, such as those in the status bar. It is
    // set before the children are created, so they have it from the moment they are attached.
    window.setFont(font(QStringLiteral("MS Sans Serif"), 11, -1, 400, false));
    auto* client = new QWidget(&window);
    // The fixed size makes the window's size hint come out as 640 x 480 plus the status bar. The
    // tab widget is placed by hand inside this area, without a layout, and fills it exactly.
    client->setFixedSize(640, 480);
    window.setCentralWidget(client);
    auto* tabs = new QTabWidget(client);
    tabs->setGeometry(0, 0, 640, 480);
    tabs->setFont(font(QStringLiteral("Arial"), 12, -1, 400, false));
    tabs->setUsesScrollButtons(false);
    // Keeps the single tab at the width of its caption instead of letting it stretch along the
    // bar.
    tabs->tabBar()->setExpanding(false);
    auto* bar = new QStatusBar(&window);
    // The window gets a fixed size below, so a grip would have nothing to resize.
    bar->setSizeGripEnabled(false);
    window.setStatusBar(bar);
    // The stretch of 1 lets the two lines take the bar's full width; with 0 they would keep to
    // their natural width.
    bar->addWidget(statusLines(bar), 1);
    // The hidden menu: three items with their shortcuts.
    auto* menuBar = new QMenuBar(&window);
    QMenu* menu = menuBar->addMenu(QStringLiteral("Menu"));
    // The first element names std::pair, and the list's type is deduced from it as a pair of const
    // char* and Qt::Key; the other two convert to that type. The literals decay to pointers, so
    // their different lengths do not matter.
    for (const auto& [caption, key] : {std::pair{"LADENI", Qt::Key_L}, {"Atkual", Qt::Key_A}, {"Uloz", Qt::Key_S}}) {
        auto* action = new QAction(QString::fromLatin1(caption), &window);
        action->setShortcut(QKeySequence(Qt::CTRL | key));
        menu->addAction(action);
        // The action is added to the window as well as to the menu. Shortcuts of a menu in a
        // hidden menu bar do not fire, so the window has to carry the actions for Ctrl+L, Ctrl+A
        // and Ctrl+S to be active. The window is also their parent and deletes them.
        window.addAction(action);
    }
    window.setMenuBar(menuBar);
    // Hidden before the size is computed below, so the menu bar adds no height to the window's
    // size hint.
    menuBar->hide();
    vorn::bench::markPhase("window-built");

    // The page is built between the two marks, apart from the window, and the tab widget takes
    // ownership of it. The page's texts have their own fonts, so the font set on the tabs does not
    // change them.
    tabs->addTab(settingsPage(), QStringLiteral("Nastawienia"));
    vorn::bench::markPhase("page-built");
    // Comes after the central widget, the status bar and the hidden menu bar are in place, because
    // the hint is made up from them. expandedTo takes the larger value of each side: with a status
    // bar 50 pixels high the result is 640 x 530, and 640 x 480 is the lower limit. Fixing the
    // size stops the user from resizing the window.
    window.setFixedSize(window.sizeHint().expandedTo(QSize(640, 480)));
    window.setWindowTitle(QStringLiteral("Tester VornSim 2.0   -->  Novy.cfg"));
    window.show();
    // show() returns before the window's contents have been painted, so this mark closes the
    // set-up work. The painting is driven by the event loop started on the next line.
    vorn::bench::markPhase("show");
    return QApplication::exec();
}
