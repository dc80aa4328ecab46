// The port box of the status bar: a port typed or picked but not yet connected to is shown as such,
// and Enter connects to it.

#include "ui/LinkStatusBar.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace vorn::ui::testing {
namespace {

TEST(PortChoice, AnotherPortThanTheOneInUseIsMarkedUntilConnectedAndEnterConnectsToIt)
{
    LinkStatusBar bar;
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    QSignalSpy requests(&bar, &LinkStatusBar::connectRequested);
    bar.setPortChoices({QStringLiteral("/dev/ttyS0"), QStringLiteral("/dev/ttyUSB0")});
    bar.setPortName(QStringLiteral("/dev/ttyUSB0"));
    auto* choice = bar.findChild<QComboBox*>(QStringLiteral("PortChoice"));
    ASSERT_NE(choice, nullptr);
    const QColor plain = choice->palette().color(QPalette::Base);
    EXPECT_FALSE(bar.portChoicePending());

    // Typed, not yet connected: the box says so.
    choice->lineEdit()->setFocus();
    choice->lineEdit()->selectAll();
    QTest::keyClicks(choice->lineEdit(), "/dev/pts/7");
    EXPECT_TRUE(bar.portChoicePending());
    EXPECT_NE(choice->palette().color(QPalette::Base), plain);
    EXPECT_TRUE(choice->toolTip().contains(QStringLiteral("Nepřipojeno k /dev/pts/7"))) << choice->toolTip().toStdString();
    EXPECT_TRUE(choice->toolTip().contains(QStringLiteral("/dev/ttyUSB0")));

    QTest::keyClick(choice->lineEdit(), Qt::Key_Return);
    ASSERT_EQ(requests.count(), 1);
    EXPECT_EQ(requests.at(0).at(0).toString(), QStringLiteral("/dev/pts/7"));
    // The supervisor names the port it now uses.
    bar.setPortName(QStringLiteral("/dev/pts/7"));
    EXPECT_FALSE(bar.portChoicePending());
    EXPECT_EQ(choice->palette().color(QPalette::Base), plain);

    // Picked from the list: marked the same way.
    choice->setCurrentIndex(0);
    EXPECT_TRUE(bar.portChoicePending());
    EXPECT_EQ(requests.count(), 1) << "picking alone connects nowhere";
}

}  // namespace
}  // namespace vorn::ui::testing
