// A box that keeps its colour to itself and draws its own captions looks, on the screen, as the
// same box does the plain way (a palette handed down, labels painting themselves), through every
// change of its colour; its captions never paint, and its controls get no new palette.

#include "BothStyles.h"
#include "SamePixels.h"
#include "ui/RegisterSpin.h"
#include "ui/WidgetKit.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace vorn::ui::testing {
namespace {

// Counts the events of a kind a widget is sent.
class EventCounter : public QObject {
public:
    EventCounter(QWidget* watched, QEvent::Type type) : m_type(type) { watched->installEventFilter(this); }
    [[nodiscard]] int count() const { return m_count; }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == m_type)
            ++m_count;
        return false;
    }

private:
    QEvent::Type m_type;
    int m_count = 0;
};

const QColor kGreen(0, 255, 128);
const QColor kRed(255, 0, 0);

// A regime box: a title, two captions, an editor that repaints alone and its button.
struct Box {
    QGroupBox* group = nullptr;
    QLabel* section = nullptr;
    QLabel* row = nullptr;
    RegisterSpin* spin = nullptr;
    QPushButton* button = nullptr;

    Box(QWidget* parent, int left, bool own)
    {
        group = makeGroup(parent, "box", "bieg jałowy", QRect(left, 4, 150, 120), QFont(QStringLiteral("Sans"), 12));
        setBackground(group, kGreen);
        if (own)
            keepColourToItself(group);
        section = makeLabel(group, "section", "pozycia silnika krok.", QRect(4, 26, 142, 16), QFont(QStringLiteral("Sans"), 9));
        row = makeLabel(group, "row", "MAX", QRect(4, 54, 40, 24), QFont(QStringLiteral("Sans"), 10));
        spin = makeSpin(group, "spin", QRect(44, 50, 56, 30), QFont(QStringLiteral("Sans"), 12));
        button = makeButton(group, "button", "zapisz", QRect(100, 50, 46, 30), QFont(QStringLiteral("Sans"), 9));
        for (QWidget* control : {static_cast<QWidget*>(section), static_cast<QWidget*>(row),
                                 static_cast<QWidget*>(spin), static_cast<QWidget*>(button)})
            keepOwnPalette(control);
        repaintAlone(spin);
        // Marked against the unit, as a page's editors are: its field fills itself, and the
        // window's style keeps its frame and field as pictures.
        markAgainstUnit(spin, model::RegisterMark::Same);
        spin->setValue(70);
        if (own) {
            EXPECT_TRUE(drawWithItsBox(section));
            EXPECT_TRUE(drawWithItsBox(row));
            EXPECT_TRUE(drawWithItsBox(button));
        }
    }
};

class BoxPaint : public BothStyles {
protected:
    void SetUp() override
    {
        BothStyles::SetUp();
        window.resize(320, 130);
        elsewhere = new QPushButton(&window);
        elsewhere->setGeometry(0, 126, 4, 4);
        showAwayFromFocus(window, style(), elsewhere);
        settle();
    }

    // What the screen shows of one box.
    QImage shown(const Box& box) const
    {
        const QImage screen = window.screen()->grabWindow(window.winId()).toImage();
        return screen.copy(box.group->geometry());
    }
    // The frames asked for, and the idle step after them (the pictures asked for later).
    void settle() const
    {
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            if (GetParam())
                cached->makeAskedLater();
        }
    }

    QWidget window;
    QPushButton* elsewhere = nullptr;
    Box plain{&window, 2, false};
    Box own{&window, 162, true};
};

TEST_P(BoxPaint, ShowsAsThePlainBoxThroughEachChangeOfColour)
{
    // Made after the window was shown: show them, as the tool's pages are before their first frame.
    settle();
    for (const QColor& colour : {kGreen, kRed, kGreen, kRed}) {
        setBackground(plain.group, colour);
        setBackground(own.group, colour);
        settle();
        EXPECT_EQ(background(own.group), colour);
        EXPECT_TRUE(samePixels(shown(plain), shown(own), "the plain box", "the own box")) << colour.name().toStdString();
        if (GetParam()) {
            EXPECT_GE(cached->boxPicturesMade(), 1) << "the own box is laid from its picture";
        }
        // The editor's corner lies on the box's colour of the moment.
        const QImage image = shown(own);
        const QColor corner = image.pixelColor(own.spin->geometry().topLeft());
        EXPECT_EQ(corner, colour) << colour.name().toStdString();
    }
}

TEST_P(BoxPaint, ACaptionNeverPaintsAndAChangeOfColourHandsNoPaletteDown)
{
    settle();
    EventCounter sectionPaints(own.section, QEvent::Paint), rowPaints(own.row, QEvent::Paint);
    EventCounter spinPaints(own.spin, QEvent::Paint), boxPaints(own.group, QEvent::Paint);
    EventCounter buttonPaints(own.button, QEvent::Paint);
    std::map<QWidget*, qint64> palettes;
    std::map<QWidget*, std::unique_ptr<EventCounter>> paletteChanges;
    for (QWidget* control : own.group->findChildren<QWidget*>()) {
        palettes[control] = control->palette().cacheKey();
        paletteChanges[control] = std::make_unique<EventCounter>(control, QEvent::PaletteChange);
    }
    const qint64 boxPalette = own.group->palette().cacheKey();

    setBackground(own.group, kRed);
    settle();
    EXPECT_GE(boxPaints.count(), 1);
    // The editor repaints alone: it is left out of the box's repaint and must be asked itself.
    EXPECT_EQ(spinPaints.count(), 1);
    EXPECT_EQ(sectionPaints.count(), 0);
    EXPECT_EQ(rowPaints.count(), 0);
    EXPECT_EQ(buttonPaints.count(), 0) << "a button at rest is drawn by its box";
    EXPECT_EQ(own.group->palette().cacheKey(), boxPalette);
    for (const auto& [control, key] : palettes) {
        EXPECT_EQ(control->palette().cacheKey(), key) << control->objectName().toStdString();
        EXPECT_EQ(paletteChanges[control]->count(), 0) << control->objectName().toStdString();
    }

    // The same colour again changes nothing.
    setBackground(own.group, kRed);
    settle();
    EXPECT_EQ(spinPaints.count(), 1);
}

TEST_P(BoxPaint, ACaptionMovedOrGivenANewFontIsDrawnAnewWhereItNowIs)
{
    settle();
    for (Box* box : {&plain, &own}) {
        box->row->move(4, 86);
        QFont bigger = box->row->font();
        bigger.setPointSize(12);
        box->section->setFont(bigger);
    }
    settle();
    EXPECT_TRUE(samePixels(shown(plain), shown(own), "the plain box", "the own box"));
    for (Box* box : {&plain, &own})
        box->row->hide();
    settle();
    EXPECT_TRUE(samePixels(shown(plain), shown(own), "the plain box", "the own box"));
}

TEST_P(BoxPaint, ACaptionGivenANewTextShowsIt)
{
    settle();
    for (Box* box : {&plain, &own})
        box->row->setText(QStringLiteral("MIN"));
    settle();
    EXPECT_TRUE(samePixels(shown(plain), shown(own), "the plain box", "the own box"));
    // Once more after its colour has come back: a kept picture of the box shows the new text too.
    for (const QColor& colour : {kRed, kGreen, kRed, kGreen}) {
        setBackground(plain.group, colour);
        setBackground(own.group, colour);
        settle();
    }
    for (Box* box : {&plain, &own})
        box->section->setText(QStringLiteral("rychlost silnika krok."));
    settle();
    EXPECT_TRUE(samePixels(shown(plain), shown(own), "the plain box", "the own box"));
}

TEST_P(BoxPaint, ACaptionAcrossTheTitleLiesOverItAsOnThePlainBox)
{
    settle();
    // Across the title, in a colour of its own: where the two texts cross, the one drawn later
    // shows.
    for (Box* box : {&plain, &own}) {
        box->section->setText(QStringLiteral("MMMMMMMMMMMMMMMMMMMMMM"));
        box->section->move(4, 0);
        QPalette blue = box->section->palette();
        blue.setColor(QPalette::WindowText, Qt::blue);
        box->section->setPalette(blue);
    }
    for (const QColor& colour : {kRed, kGreen, kRed, kGreen}) {
        setBackground(plain.group, colour);
        setBackground(own.group, colour);
        settle();
        EXPECT_TRUE(samePixels(shown(plain), shown(own), "the plain box", "the own box")) << colour.name().toStdString();
    }
}

// A button the hand is on paints itself, in the look the hand gives it, and rests again once the
// hand has left it: the same pixels as the plain box's button at each step.
TEST_P(BoxPaint, AButtonPressedOrFocusedPaintsItselfAndIsDrawnByItsBoxOnceItRests)
{
    settle();
    EventCounter buttonPaints(own.button, QEvent::Paint);
    const auto both = [&](const std::function<void(Box&)>& step, const char* what) {
        // One box at a time: the focus and the mouse are one for the window.
        step(plain);
        settle();
        const QImage plainShown = shown(plain);
        step(own);
        settle();
        EXPECT_TRUE(samePixels(plainShown, shown(own), "the plain box", "the own box")) << what;
    };
    both([](Box& box) { box.button->setFocus(Qt::TabFocusReason); }, "focused");
    EXPECT_TRUE(own.button->updatesEnabled()) << "a focused button paints itself";
    EXPECT_GE(buttonPaints.count(), 1);
    // The focus with the box whose button is pressed, as a click gives it.
    both([](Box& box) {
        box.button->setFocus(Qt::MouseFocusReason);
        box.button->setDown(true);
    }, "held down");
    both([](Box& box) {
        box.button->setFocus(Qt::MouseFocusReason);
        box.button->setDown(false);
    }, "let go");
    const int paintsLive = buttonPaints.count();
    both([this](Box&) { elsewhere->setFocus(Qt::TabFocusReason); }, "the focus elsewhere");
    EXPECT_FALSE(own.button->updatesEnabled()) << "at rest the box draws it";
    for (const QColor& colour : {kRed, kGreen}) {
        setBackground(plain.group, colour);
        setBackground(own.group, colour);
        settle();
        EXPECT_TRUE(samePixels(shown(plain), shown(own), "the plain box", "the own box")) << colour.name().toStdString();
    }
    EXPECT_EQ(buttonPaints.count(), paintsLive) << "a resting button does not paint";
}

TEST_P(BoxPaint, ARestingButtonDisabledMovedOrGivenANewTextShowsIt)
{
    settle();
    for (Box* box : {&plain, &own})
        box->button->move(100, 84);
    settle();
    EXPECT_TRUE(samePixels(shown(plain), shown(own), "the plain box", "the own box")) << "moved";
    for (Box* box : {&plain, &own})
        box->button->setEnabled(false);
    settle();
    EXPECT_TRUE(samePixels(shown(plain), shown(own), "the plain box", "the own box")) << "disabled";
    for (Box* box : {&plain, &own})
        box->button->setText(QStringLiteral("ulož"));
    settle();
    EXPECT_TRUE(samePixels(shown(plain), shown(own), "the plain box", "the own box")) << "a new text";
    for (const QColor& colour : {kRed, kGreen, kRed}) {
        setBackground(plain.group, colour);
        setBackground(own.group, colour);
        settle();
        EXPECT_TRUE(samePixels(shown(plain), shown(own), "the plain box", "the own box")) << colour.name().toStdString();
    }
    for (Box* box : {&plain, &own})
        box->button->setEnabled(true);
    settle();
    EXPECT_TRUE(samePixels(shown(plain), shown(own), "the plain box", "the own box")) << "enabled again";
}

TEST_P(BoxPaint, BoxesAlikeShareOnePictureForEachColour)
{
    if (!GetParam())
        GTEST_SKIP() << "plain Fusion keeps no pictures";
    window.resize(480, 130);
    Box other{&window, 322, true};
    for (QWidget* w : other.group->findChildren<QWidget*>())
        w->setStyle(style());
    other.group->setStyle(style());
    other.group->show();
    settle();
    // Green has been shown since the start, and has its picture. Red shown the first time is
    // drawn straight, and its picture is made after the frame; both boxes are laid from it at
    // every later change.
    EXPECT_EQ(cached->boxPicturesMade(), 1);
    for (int round = 0; round < 3; ++round)
        for (const QColor& colour : {kRed, kGreen}) {
            setBackground(own.group, colour);
            setBackground(other.group, colour);
            // The frames, without the timers: the idle step is the test's to run, however slow
            // the machine.
            for (int i = 0; i < 3; ++i)
                QCoreApplication::sendPostedEvents();
            EXPECT_TRUE(samePixels(shown(own), shown(other), "one box", "the other"));
            const int before = cached->boxPicturesMade();
            cached->makeAskedLater();  // what the loop does a little after the frame
            EXPECT_EQ(cached->boxPicturesMade() - before, round == 0 && colour == kRed ? 1 : 0)
                << round << " " << colour.name().toStdString();
        }
    EXPECT_EQ(cached->boxPicturesMade(), 2);
}

TEST(DrawWithItsBox, LeavesALabelItCannotDrawSoToPaintItself)
{
    QGroupBox box;
    auto* rich = new QLabel(QStringLiteral("<b>MAX</b>"), &box);
    auto* framed = new QLabel(QStringLiteral("MIN"), &box);
    framed->setFrameShape(QFrame::Box);
    auto* indented = new QLabel(QStringLiteral("góra"), &box);
    indented->setIndent(6);
    auto* plainCaption = new QLabel(QStringLiteral("dół"), &box);
    EXPECT_FALSE(drawWithItsBox(rich));
    EXPECT_FALSE(drawWithItsBox(framed));
    EXPECT_FALSE(drawWithItsBox(indented));
    EXPECT_FALSE(drawWithItsBox(static_cast<QLabel*>(nullptr)));
    EXPECT_TRUE(drawWithItsBox(plainCaption));
    EXPECT_TRUE(rich->updatesEnabled());
    EXPECT_FALSE(plainCaption->updatesEnabled());
}

INSTANTIATE_TEST_SUITE_P(Styles, BoxPaint, ::testing::Bool(), styleName);

}  // namespace
}  // namespace vorn::ui::testing
