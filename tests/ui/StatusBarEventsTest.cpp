// The status bar's event text: a click on it lists the last events, newest first, each with its
// time, however much of the last one the bar had room for.

#include "ui/LinkStatusBar.h"
#include "ui/MainWindow.h"

#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace vorn::ui::testing {
namespace {

// Drives the bar's event text with a clock the test sets, so the expected times are exact. The
// first test works through a whole main window: it sends events, clicks the label and reads the
// rows of the popup that opens. The second needs only a bar and checks which events are kept,
// through lastEvents.
TEST(StatusBarEvents, AClickOnTheEventTextListsTheLastEventsWithTheirTimes)
{
    MainWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    LinkStatusBar* bar = window.linkStatus();
    QTime now(19, 59, 58);
    // Captured by reference, so assigning to now later moves the bar's clock.
    bar->setTimeSource([&now] { return now; });

    bar->setEventText(QStringLiteral("odesláno do ŘJ: registr 21 = 77"), QStringLiteral("19:59:50"));
    // No time is passed here, so the row expected for this event takes the clock's 19:59:58.
    bar->setEventText(QStringLiteral("Neodeslané změny uloženy do historie: 2026-12-16_19-59-58_neodeslano.cfg"));
    now = QTime(20, 0, 3);
    bar->setEventText(QStringLiteral("odesláno do ŘJ: celá konfigurace"), QStringLiteral("20:00:03"));
    EXPECT_EQ(bar->eventText(), QStringLiteral("20:00:03 odesláno do ŘJ: celá konfigurace"));

    auto* label = bar->findChild<QLabel*>(QStringLiteral("EventLabel"));
    ASSERT_NE(label, nullptr);
    QTest::mouseClick(label, Qt::LeftButton, {}, label->rect().center());
    auto* popup = bar->findChild<QFrame*>(QStringLiteral("EventHistory"));
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isVisible());
    auto* list = popup->findChild<QListWidget*>(QStringLiteral("EventHistoryList"));
    ASSERT_NE(list, nullptr);
    QStringList rows;
    for (int i = 0; i < list->count(); ++i)
        rows << list->item(i)->text();
    // Two spaces part time and text in a row, but one in eventText.
    EXPECT_EQ(rows, (QStringList{
                        QStringLiteral("20:00:03  odesláno do ŘJ: celá konfigurace"),
                        QStringLiteral("19:59:58  Neodeslané změny uloženy do historie: 2026-12-16_19-59-58_neodeslano.cfg"),
                        QStringLiteral("19:59:50  odesláno do ŘJ: registr 21 = 77"),
                    }));
    // As wide as the bar, over the pages rather than off the window's edge.
    EXPECT_EQ(popup->width(), bar->width());
    popup->hide();
}

TEST(StatusBarEvents, KeepsOnlyTheLastThirtyAndAnEmptyTextIsNoEvent)
{
    LinkStatusBar bar;
    bar.setTimeSource([] { return QTime(8, 0, 0); });
    // Five more than are kept: 1 to 5 drop out, leaving 35 at the front and 6 at the back.
    for (int i = 1; i <= 35; ++i)
        bar.setEventText(QStringLiteral("událost %1").arg(i));
    // Clears the shown text only; counted as an event, it would take the front and push 6 out.
    bar.setEventText({});
    const QStringList events = bar.lastEvents();
    ASSERT_EQ(events.size(), 30);
    EXPECT_EQ(events.front(), QStringLiteral("08:00:00  událost %1").arg(35));
    EXPECT_EQ(events.back(), QStringLiteral("08:00:00  událost 6"));
    EXPECT_TRUE(bar.eventText().isEmpty());
}

}  // namespace
}  // namespace vorn::ui::testing
