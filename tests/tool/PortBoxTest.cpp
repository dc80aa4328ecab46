// Enter in the status bar's port box of the whole window connects to the typed port.

#include "ToolFixture.h"

#include "ui/LinkStatusBar.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

using namespace vorn;
using namespace vorn::testing;

namespace {

TEST_F(ToolTest, EnterInThePortBoxConnectsToTheTypedPort)
{
    start(QByteArrayLiteral("[Komunikace]\nPort=/dev/ttyS0\n"));
    form->show();
    // Keyboard focus needs an active window, so the test stops at the next check if the window
    // system never activates this one.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    ASSERT_EQ(port.openedName, "/dev/ttyS0");
    auto* choice = form->findChild<QComboBox*>(QStringLiteral("PortChoice"));
    ASSERT_NE(choice, nullptr);
    choice->lineEdit()->setFocus(Qt::MouseFocusReason);
    // With the old text selected, the first key typed replaces it, so the box ends up holding
    // exactly the new name.
    choice->lineEdit()->selectAll();
    QTest::keyClicks(choice->lineEdit(), "/dev/pts/7");
    // Typed text counts as a pending choice until Return connects, which clears it again.
    EXPECT_TRUE(form->linkStatus()->portChoicePending());
    QTest::keyClick(choice->lineEdit(), Qt::Key_Return);
    settle();
    EXPECT_EQ(port.openedName, "/dev/pts/7");
    EXPECT_TRUE(port.isOpen());
    EXPECT_FALSE(form->linkStatus()->portChoicePending());
}

}  // namespace
