// What the window makes ahead after its first frame changes nothing on the screen, leaves the
// editors' values alone and comes to an end.

#include "ui/Fonts.h"
#include "ui/PanelCacheStyle.h"
#include "ui/RegisterSpin.h"
#include "ui/ValueEdit.h"
#include "ui/Colors.h"
#include "ui/WarmUp.h"
#include "ui/WidgetKit.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QStyleFactory>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace vorn::ui {
namespace {

TEST(WarmUp, RunsToItsEndAfterTheFirstFrameAndLeavesTheWindowAsItWas)
{
    PanelCacheStyle style(QStyleFactory::create(QStringLiteral("Fusion")));
    QWidget window;
    window.resize(300, 160);
    setBackground(&window, QColor(0, 255, 128));
    makeLabel(&window, "Caption", "pozycja silnika krok.", QRect(4, 4, 200, 20), arialFont(10, true));
    makeNotice(&window, "Notice", QRect(4, 30, 200, 20), arialFont(12, true));
    RegisterSpin* first = makeSpin(&window, "First", QRect(4, 60, 64, 30), arialFont(21, true));
    makeSpin(&window, "Second", QRect(80, 60, 64, 30), arialFont(14));
    first->setValue(120);
    for (QWidget* w : window.findChildren<QWidget*>())
        w->setStyle(&style);
    window.setStyle(&style);

    warmUpAfterFirstFrame(&window);
    const auto pending = [&window] { return window.findChildren<QObject*>(QString(), Qt::FindDirectChildrenOnly).size(); };
    const qsizetype before = pending();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QImage shown = window.grab().toImage();

    for (int turn = 0; turn < 2000 && pending() >= before; ++turn)
        QTest::qWait(1);
    EXPECT_LT(pending(), before) << "the steps came to an end and took themselves away";
    EXPECT_EQ(window.grab().toImage(), shown) << "nothing on the window changed";
    EXPECT_EQ(first->value(), 120);
    EXPECT_EQ(first->cleanText(), QStringLiteral("120"));
}

// Shows the window with the warm-up planned, and lets the loop turn until the warm-up has ended
// (it takes itself away, one child of the window fewer).
bool showAndWarmUp(QWidget& window)
{
    warmUpAfterFirstFrame(&window);
    const auto pending = [&window] { return window.findChildren<QObject*>(QString(), Qt::FindDirectChildrenOnly).size(); };
    const qsizetype before = pending();
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return false;
    for (int turn = 0; turn < 2000 && pending() >= before; ++turn)
        QTest::qWait(1);
    return pending() < before;
}

TEST(WarmUp, ARegisterEditsPanelMadeAheadShowsAsOneDrawnWhenItIsMarked)
{
    // The warm-up makes the register edits' panels in each mark's colour ahead; an edit marked
    // after it looks as one whose panel its style draws only when it is marked (an edit of the
    // same window under a style of its own, marked after the warm-up).
    PanelCacheStyle style(QStyleFactory::create(QStringLiteral("Fusion")));
    PanelCacheStyle other(QStyleFactory::create(QStringLiteral("Fusion")));
    QWidget window;
    window.resize(140, 60);
    QLineEdit* ahead = makeEdit(&window, "HraNapLambda", "37", QRect(4, 4, 55, 28), arialFont(14));
    QLineEdit* late = makeEdit(&window, "CasIgnLambdy", "37", QRect(70, 4, 55, 28), arialFont(14));
    ASSERT_NE(qobject_cast<ValueEdit*>(ahead), nullptr);
    // Neither takes the focus when the window shows: both draw as unfocused.
    ahead->setFocusPolicy(Qt::NoFocus);
    late->setFocusPolicy(Qt::NoFocus);
    markAgainstUnit(ahead, model::RegisterMark::Unknown);
    window.setStyle(&style);
    ahead->setStyle(&style);
    late->setStyle(&other);

    ASSERT_TRUE(showAndWarmUp(window));

    markAgainstUnit(late, model::RegisterMark::Unknown);
    for (const model::RegisterMark mark : {model::RegisterMark::Differs, model::RegisterMark::Same, model::RegisterMark::Unknown}) {
        SCOPED_TRACE(static_cast<int>(mark));
        markAgainstUnit(ahead, mark, QStringLiteral("40"));
        markAgainstUnit(late, mark, QStringLiteral("40"));
        for (int time = 0; time < 2; ++time)
            EXPECT_EQ(ahead->grab().toImage(), late->grab().toImage());
    }
}

TEST(WarmUp, ALabelShowsATextMadeAheadAsItWouldHaveMadeItItself)
{
    // Told which texts it will show later, a label gets them ready in the warm-up; shown later,
    // each looks as the label shows it once its style has made the text's picture itself (a label
    // of the same kind under a style of its own, not told).
    PanelCacheStyle style(QStyleFactory::create(QStringLiteral("Fusion")));
    PanelCacheStyle other(QStyleFactory::create(QStringLiteral("Fusion")));
    QWidget window;
    window.resize(360, 60);
    auto* later = new QLabel(QStringLiteral("nenačteno z ŘJ"), &window);
    auto* itself = new QLabel(QStringLiteral("nenačteno z ŘJ"), &window);
    for (QLabel* label : {later, itself}) {
        label->setContentsMargins(4, 0, 4, 0);
        label->setFont(arialFont(11));
        label->setAutoFillBackground(true);
    }
    later->setGeometry(4, 4, 170, 22);
    itself->setGeometry(180, 4, 170, 22);
    window.setStyle(&style);
    later->setStyle(&style);
    itself->setStyle(&other);
    const QList<LaterText> texts{{QStringLiteral("shodné s ŘJ"), colors::kGreen},
                                 {QStringLiteral("1 změna neodeslána"), colors::kRed}};
    mayShowLater(later, texts);
    ASSERT_EQ(textsShownLater(later).size(), 2);

    ASSERT_TRUE(showAndWarmUp(window));

    for (const LaterText& text : texts) {
        SCOPED_TRACE(text.text.toStdString());
        for (QLabel* label : {later, itself}) {
            label->setText(text.text);
            QPalette palette = label->palette();
            palette.setColor(QPalette::WindowText, text.colour);
            label->setPalette(palette);
        }
        // Seen twice, the other label's style has the text's picture too.
        for (int time = 0; time < 3; ++time)
            (void)itself->grab();
        EXPECT_EQ(later->grab().toImage(), itself->grab().toImage());
    }
}

}  // namespace
}  // namespace vorn::ui
