// What the window makes ahead after its first frame changes nothing on the screen, leaves the
// editors' values alone and comes to an end.

#include "ui/Fonts.h"
#include "ui/PanelCacheStyle.h"
#include "ui/RegisterSpin.h"
#include "ui/WarmUp.h"
#include "ui/WidgetKit.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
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

}  // namespace
}  // namespace vorn::ui
