// Sizes, places, fonts and colours that other code or the technician's eye relies on.

#include "WindowFixture.h"

#include "ui/Colors.h"
#include "ui/FileListBox.h"
#include "ui/Gauge.h"
#include "ui/Marker.h"
#include "ui/WidgetKit.h"

#include <QFontInfo>
#include <QGroupBox>
#include <QStatusBar>
#include <QTabWidget>

namespace vorn::ui::testing {
namespace {

// Checks the looks of the main window, number by number: where things lie, how large they are,
// which fonts they ask for and get, and which colours they show. The first test stands alone and
// checks only the colour conversion. The others take the window from the fixture, look controls up
// by object name and compare them with tables written out in the test. Stacking order is read from
// the parent's list of children, where Qt keeps later siblings above earlier ones. The last test
// also repaints a group and reads a pixel of the result.
TEST(DelphiColour, IsDecodedWithBlueInTheHighByte)
{
    // 8453888 is 0x80FF00: the high byte 0x80 is blue 128, the middle byte 0xFF is green 255 and
    // the low byte 0 is red. An ordinary 0xRRGGBB reading would swap red and blue, which the two
    // pure colours below would show.
    EXPECT_EQ(delphiColor(8453888), QColor(0, 255, 128));
    EXPECT_EQ(delphiColor(0x0000FF), QColor(255, 0, 0));
    EXPECT_EQ(delphiColor(0xFF0000), QColor(0, 0, 255));
}

TEST_F(WindowTest, PagesFillAClientAreaOf632By451WithTheStatusBarBelowAndTheWindowIsFixed)
{
    QTabWidget* pages = window->PageControl1();
    EXPECT_EQ(pages->size(), QSize(632, 451));
    // Mapped into the window's own coordinates, so the pages must begin at its top left corner
    // even if other widgets lie between the two.
    EXPECT_EQ(pages->mapTo(window.get(), QPoint(0, 0)), QPoint(0, 0));
    QStatusBar* status = window->statusBar();
    EXPECT_EQ(status->y(), 451);
    // The status bar's height is asked for, not written down, since it may differ with style and
    // font; only the 451 above it is fixed.
    EXPECT_EQ(window->size(), QSize(632, 451 + status->height()));
    // Equal minimum and maximum sizes are how a Qt window is held at one size.
    EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "the window cannot be resized";
}

// One marker with the gauge it points at. Both sets of coordinates are relative to the parent,
// which the test requires to be the same for the two.
struct MarkerRow {
    const char* marker;
    QSize size;
    int left;
    int top;
    QColor color;
    const char* gauge;
    int gaugeLeft;
    int gaugeWidth;
    int gaugeTop;
};

TEST_F(WindowTest, MarkersStartAtTheirPlacesOverTheirGauges)
{
    const QColor red(255, 0, 0), blue(0, 0, 255);
    // At the start the middle of a marker stands on the left edge of its gauge, the zero end: 10 +
    // 20 / 2 = 20 for the large ones and 125 + 10 / 2 = 130 for the small ones. Markers that share
    // a gauge start on top of each other; TPS2L alone sits one pixel higher than its two
    // neighbours.
    const MarkerRow rows[] = {
        {"HraniceLambda", {20, 30}, 10, 82, red, "LaAnalog", 20, 600, 110},
        {"TPS1", {20, 30}, 10, 220, red, "TPSAnalog", 20, 600, 250},
        {"TPS2", {20, 30}, 10, 220, red, "TPSAnalog", 20, 600, 250},
        {"TPS3", {20, 30}, 10, 220, red, "TPSAnalog", 20, 600, 250},
        {"PolohaMax", {20, 30}, 10, 360, red, "PolohaAnalog", 20, 600, 390},
        {"PolohaMin", {20, 30}, 10, 360, red, "PolohaAnalog", 20, 600, 390},
        {"HraniceLambdaL", {10, 30}, 125, 47, blue, "lambdaCG1", 130, 100, 51},
        {"TPS1L", {10, 30}, 125, 80, blue, "TPSCG", 130, 100, 82},
        {"TPS2L", {10, 30}, 125, 79, blue, "TPSCG", 130, 100, 82},
        {"TPS3L", {10, 30}, 125, 80, blue, "TPSCG", 130, 100, 82},
    };
    for (const MarkerRow& row : rows) {
        SCOPED_TRACE(row.marker);
        Marker* marker = window->marker(row.marker);
        Gauge* gauge = window->gauge(row.gauge);
        EXPECT_EQ(marker->geometry(), QRect(QPoint(row.left, row.top), row.size));
        EXPECT_EQ(marker->color(), row.color);
        EXPECT_EQ(marker->shape(), Marker::Shape::TriangleDown);
        EXPECT_EQ(gauge->x(), row.gaugeLeft);
        EXPECT_EQ(gauge->width(), row.gaugeWidth);
        EXPECT_EQ(gauge->y(), row.gaugeTop);
        // Positions in a list of children can be compared only within one parent, so a mismatch
        // ends the test here.
        ASSERT_EQ(marker->parentWidget(), gauge->parentWidget());
        // Drawn over the gauge: later among the siblings, so above it.
        const QObjectList siblings = gauge->parentWidget()->children();
        // The order matters where the two overlap: HraniceLambda covers y 82 to 111 while its
        // gauge begins at 110, so a gauge drawn later would cut off the marker's lower end.
        EXPECT_GT(siblings.indexOf(marker), siblings.indexOf(gauge));
        // With this attribute mouse events pass through the marker to what lies beneath it.
        EXPECT_TRUE(marker->testAttribute(Qt::WA_TransparentForMouseEvents));
    }
}

TEST_F(WindowTest, ControlsHaveTheirSizes)
{
    // Where controls form a series, a few members, often the first and the last, stand for the
    // rest: Button7, Button22 and Button29 for the small save buttons, for example.
    const std::pair<const char*, QSize> rows[] = {
        {"HraNapLambdaPanel", {100, 28}}, {"HraNapLambda", {55, 28}}, {"VychPolMotoru", {55, 28}},
        {"Button1", {100, 23}}, {"Button6", {100, 23}},
        {"GroupBox2", {150, 250}}, {"GroupBox12", {150, 250}},
        {"Button7", {50, 30}}, {"Button22", {50, 30}}, {"Button29", {50, 30}},
        {"GroupBox6", {190, 52}}, {"GroupBox8", {190, 52}},
        {"TPSVolLeftArrow", {20, 20}}, {"TPSVolRightArrow", {20, 20}},
        {"StavjGroup", {194, 36}}, {"LamstGroup", {194, 36}},
        {"LaAnalog", {600, 23}}, {"PolohaAnalog", {600, 23}},
        {"Button24", {130, 30}}, {"Button23", {130, 30}}, {"FLB", {484, 384}},
        {"Button27", {187, 39}}, {"Button32", {187, 39}},
        {"VJednotky", {90, 23}}, {"CServisu", {90, 23}}, {"CVB", {121, 23}}, {"CMAC", {121, 23}},
        {"Button33", {150, 27}}, {"Button28", {150, 27}}, {"Button34", {150, 27}},
    };
    // Looked up as plain QWidget, so that one table can hold controls of different kinds; the
    // kinds themselves are checked in ControlsTest.cpp.
    for (const auto& [name, size] : rows)
        EXPECT_EQ(window->findChild<QWidget*>(QString::fromLatin1(name))->size(), size) << name;
    EXPECT_EQ(window->control<FileListBox>("FLB")->itemHeight(), 15);
}

TEST_F(WindowTest, ButtonsOfTheDiagnosticsPageAndCommandColumnsRunInTheirOrder)
{
    // Command buttons: Button1..3 down the left column, Button4..6 down the right one.
    for (int i = 1; i <= 3; ++i) {
        QPushButton* left = window->button(QStringLiteral("Button%1").arg(i));
        // Button i and Button i + 3 form one row, so Button2 stands beside Button5 at the same
        // height.
        QPushButton* right = window->button(QStringLiteral("Button%1").arg(i + 3));
        EXPECT_LT(left->x(), right->x());
        EXPECT_EQ(left->y(), right->y());
        // The first button has none above it. Only the left column is compared downwards; the
        // right one follows, as each of its buttons has the y of its left neighbour.
        if (i > 1) {
            EXPECT_GT(left->y(), window->button(QStringLiteral("Button%1").arg(i - 1))->y());
        }
    }
    // From left to right the numbers run 33, 28, 34, so the order cannot be told from the names.
    EXPECT_LT(window->button("Button33")->x(), window->button("Button28")->x());
    EXPECT_LT(window->button("Button28")->x(), window->button("Button34")->x());
    EXPECT_LT(window->button("Button24")->y(), window->button("Button23")->y());
}

TEST_F(WindowTest, EachTpsGroupLiesAcrossTheBoundaryOfTheRegimesItSeparates)
{
    const std::array<const char*, 3> tps{"GroupBox6", "GroupBox7", "GroupBox8"};
    const std::array<const char*, 4> regimes{"GroupBox2", "GroupBox10", "GroupBox11", "GroupBox12"};
    // Threshold i separates regimes i and i + 1: for i = 1, GroupBox7 must touch both GroupBox10
    // and GroupBox11. Hence one regime more than thresholds, and i + 1 stays within the array.
    for (std::size_t i = 0; i < tps.size(); ++i) {
        const QRect threshold = window->group(tps[i])->geometry();
        const QRect lighter = window->group(regimes[i])->geometry();
        const QRect heavier = window->group(regimes[i + 1])->geometry();
        EXPECT_TRUE(threshold.intersects(lighter)) << tps[i];
        EXPECT_TRUE(threshold.intersects(heavier)) << tps[i];
        // The threshold's top edge must lie above the middle of the regime group: with a group 250
        // high, less than 125 below its top.
        EXPECT_LT(threshold.top(), lighter.top() + lighter.height() / 2) << "over the upper part";
        // Above the regime groups, so its editor can be reached.
        const QObjectList siblings = window->group(tps[i])->parentWidget()->children();
        // Compared with the last regime group only; that covers the other three as long as they
        // come before it among the children.
        EXPECT_GT(siblings.indexOf(window->group(tps[i])), siblings.indexOf(window->group(regimes[3])));
    }
}

// The font a control asks for, which need not be the one it is drawn with.
struct FontRow {
    const char* name;
    const char* family;
    int pixels;
    bool bold;
};

TEST_F(WindowTest, ControlsUseTheirFontsAtExactPixelSizes)
{
    const FontRow rows[] = {
        {"Form2", "MS Sans Serif", 11, false},
        {"PageControl1", "Arial", 12, false},
        {"HraNapLambdaPanel", "MS Sans Serif", 12, false},
        {"HraNapLambda", "MS Sans Serif", 16, true},
        {"GroupBox1", "MS Sans Serif", 16, false},
        {"Lambda", "MS Sans Serif", 16, true},
        {"BohataChudaCaption", "MS Sans Serif", 15, false},
        {"Button1", "MS Sans Serif", 12, true},
        {"Nacteni", "Arial", 13, true},
        {"GroupBox2", "Arial", 16, true},
        {"VolDorMax", "Arial", 21, true},
        {"Button7", "Arial", 15, true},
        {"GroupBox6", "Arial", 15, true},
        {"StavjGroup", "Arial", 21, true},
        {"STAVJ", "Arial", 21, true},
        {"L2", "Arial", 64, true},
        {"L2Caption", "Arial", 64, true},
        {"NapetiL", "Arial", 37, false},
        {"EmText", "Arial", 16, true},
        {"EmHex", "Arial", 16, true},
        {"Nacteni1", "Arial", 16, true},
        {"NacteniDiag", "Arial", 13, true},
    };
    for (const FontRow& row : rows) {
        SCOPED_TRACE(row.name);
        // findChild searches only below the window and would not find the window itself, so the
        // row "Form2" is matched by the window's own name first.
        const QWidget* widget = window->objectName() == QLatin1String(row.name)
            ? window.get()
            : window->findChild<QWidget*>(QString::fromLatin1(row.name));
        ASSERT_NE(widget, nullptr);
        const QFont font = widget->font();
        // family() gives the requested name even where no such font is installed; the font really
        // used is the next test's matter.
        EXPECT_EQ(font.family(), QString::fromLatin1(row.family));
        // pixelSize() is -1 for a font set in points, so this also proves that the size was given
        // in pixels and does not change with the screen's resolution.
        EXPECT_EQ(font.pixelSize(), row.pixels);
        EXPECT_EQ(font.bold(), row.bold);
    }
}

TEST_F(WindowTest, WindowsFontsAreDrawnWithLiberationSans)
{
    // Metric-compatible with Arial: without it the pixel layout does not hold.
    for (const char* name : {"PageControl1", "HraNapLambda"}) {
        // QFontInfo describes the font that was matched to the request, unlike QFont, which only
        // repeats the request.
        const QFontInfo shown(window->findChild<QWidget*>(QString::fromLatin1(name))->font());
        EXPECT_EQ(shown.family(), QStringLiteral("Liberation Sans")) << name;
    }
}

TEST_F(WindowTest, GroupsHaveTheColoursThatCarryTheirMeaning)
{
    const QColor regimeNormal(0, 255, 128), green(0, 128, 0), aqua(0, 255, 255);
    const std::pair<const char*, QColor> rows[] = {
        {"GroupBox1", green},
        {"GroupBox2", regimeNormal}, {"GroupBox10", regimeNormal},
        {"GroupBox11", regimeNormal}, {"GroupBox12", regimeNormal},
        {"StavjGroup", regimeNormal}, {"TpsstGroup", regimeNormal}, {"LamstGroup", regimeNormal},
        {"GroupBox6", aqua}, {"GroupBox7", aqua}, {"GroupBox8", aqua},
    };
    for (const auto& [name, colour] : rows) {
        QGroupBox* group = window->group(name);
        EXPECT_EQ(background(group), colour) << name;
        // A child widget fills its area with its palette's background only when this is set;
        // without it the colour could be right in the palette and still not show.
        EXPECT_TRUE(group->autoFillBackground()) << name;
    }
    for (const char* arrow : {"TPSVolLeftArrow", "TPSMalyRightArrow", "TPSVelkyLeftArrow"})
        EXPECT_EQ(window->marker(arrow)->color(), QColor(0, 0, 0)) << arrow;
    EXPECT_EQ(window->marker("TPSMalyLeftArrow")->shape(), Marker::Shape::ArrowLeft);
    EXPECT_EQ(window->marker("TPSMalyRightArrow")->shape(), Marker::Shape::ArrowRight);
}

TEST_F(WindowTest, LabelsInsideTheRegimeGroupsLetTheGroupColourThrough)
{
    // The live monitor paints the current regime red; the labels must not keep patches of green.
    QGroupBox* group = window->group("GroupBox10");
    setBackground(group, QColor(255, 0, 0));
    // The search goes through all levels, so labels nested deeper in the group are checked as
    // well.
    for (QLabel* label : group->findChildren<QLabel*>())
        EXPECT_FALSE(label->autoFillBackground()) << label->objectName().toStdString();
    // Draws the group together with its children into a picture, so the pixel read below shows
    // what the caption leaves visible.
    const QImage shot = group->grab().toImage();
    QLabel* caption = window->label("MalyDorMaxCaption");
    // One pixel in from the caption's corner, to meet background and not text. The caption's
    // geometry is used directly as a place in the picture, which holds while the caption is a
    // direct child of the group.
    const QColor under = shot.pixelColor(caption->geometry().topLeft() + QPoint(1, 1));
    // The style may tint the inside of a group a little; it is the red of the group, not a patch.
    EXPECT_GT(under.red(), 200);
    // A patch left in the normal colour (0, 255, 128) would fail all three bounds, while a slight
    // tint of the red passes.
    EXPECT_LT(under.green(), 40);
    EXPECT_LT(under.blue(), 40);
}

}  // namespace
}  // namespace vorn::ui::testing
