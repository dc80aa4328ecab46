// What the window does by itself: keyboard focus order, the hidden menu's shortcuts and the
// page-change signal that only the technician raises.

#include "WindowFixture.h"

#include <QAction>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>

namespace vorn::ui::testing {
namespace {

// Sends key presses and mouse clicks to a window that the fixture builds, shows and activates anew
// for each test, then reads the focus, the current page and signal spies. Shortcuts and showPage()
// change the page without pageChangedByUser, while a click on another tab raises it. The focus
// walk starts at one edit and compares a name after each Tab.
TEST_F(WindowTest, TabLeadsThroughTheRegisterPageInItsFocusOrder)
{
    // From TPSVol to Button22 editors and buttons alternate, but the button numbers do not simply
    // count up: the Maly block runs 11, 14, 17, 20. The list must not be sorted by number.
    const std::vector<const char*> order{
        "HraNapLambda", "CasIgnLambdy", "VychPolMotoru",
        "TPSVol", "Button29", "TPSMaly", "Button30", "TPSVelky", "Button31",
        "VolDorMax", "Button7", "VolDorMin", "Button8", "VolRychMax", "Button9", "VolRychMin", "Button10",
        "MalyDorMax", "Button11", "MalyDorMin", "Button14", "MalyRychMax", "Button17", "MalyRychMin", "Button20",
        "VelkyDorMax", "Button12", "VelkyDorMin", "Button15", "VelkyRychMax", "Button18", "VelkyRychMin", "Button21",
        "MaxDorMax", "Button13", "MaxDorMin", "Button16", "MaxRychMax", "Button19", "MaxRychMin", "Button22",
        "Button3", "Button2", "Button1", "Button4", "Button5", "Button6"};
    window->edit("HraNapLambda")->setFocus();
    for (std::size_t i = 0; i < order.size(); ++i) {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        // A spin editor takes the focus in its inner line edit.
        if (focused->objectName().startsWith(QLatin1String("qt_spinbox")))
            focused = focused->parentWidget();
        // A mismatch ends the walk, since one misplaced control would shift the later comparisons
        // too.
        ASSERT_EQ(focused->objectName().toStdString(), order[i]) << "step " << i;
        // Tab goes to the widget that really has the focus, as focused may by now be the spin
        // editor around it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
}

struct ShortcutRow {
    const char* action;
    Qt::Key key;
    Page page;
};

TEST_F(WindowTest, HiddenMenuShortcutsShowTheirPagesWithoutRaisingThePageChange)
{
    const ShortcutRow rows[] = {{"Aktualni", Qt::Key_A, Page::Readout},
                                {"Uloz", Qt::Key_S, Page::Files},
                                {"LADENI1", Qt::Key_L, Page::Registers}};
    // With a visible menu the rows below would prove nothing about shortcuts of a hidden one.
    ASSERT_FALSE(window->MainMenu1()->isVisible()) << "the menu shows nothing";
    QSignalSpy userChanges(window.get(), &MainWindow::pageChangedByUser);
    for (const ShortcutRow& row : rows) {
        SCOPED_TRACE(row.action);
        QAction* action = window->findChild<QAction*>(QString::fromLatin1(row.action));
        ASSERT_NE(action, nullptr);
        // Made anew for each row, so it counts this key press alone; userChanges lives outside the
        // loop and covers all rows.
        QSignalSpy triggered(action, &QAction::triggered);
        QTest::keyClick(window.get(), row.key, Qt::ControlModifier);
        EXPECT_EQ(triggered.count(), 1);
        EXPECT_EQ(window->currentPage(), row.page);
    }
    EXPECT_EQ(userChanges.count(), 0);
}

TEST_F(WindowTest, HiddenMenuShortcutsActWhileAnEditorHasTheFocus)
{
    // An edit would otherwise keep Ctrl+A for itself as "select all".
    QSignalSpy readout(window->Aktualni(), &QAction::triggered);
    QSignalSpy save(window->Uloz(), &QAction::triggered);
    QLineEdit* edit = window->edit("HraNapLambda");
    edit->setFocus();
    // Sent to the edit rather than the window, so that the edit gets the first chance to claim the
    // key.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(readout.count(), 1);
    EXPECT_EQ(window->currentPage(), Page::Readout);

    // Ctrl+A has left the readout page showing, so the register page must return before its spin
    // editor can take the focus.
    window->showPage(Page::Registers);
    ui::RegisterSpin* spin = window->spin("VolDorMax");
    spin->setFocus();
    QTest::keyClick(spin->findChild<QLineEdit*>(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(save.count(), 1);
    EXPECT_EQ(window->currentPage(), Page::Files);
}

TEST_F(WindowTest, AHandlerOfTheSaveShortcutFindsTheFilesPageAlreadyShown)
{
    // Starts on a page other than Files, so the check also fails if the handler never runs.
    Page seen = Page::Registers;
    QObject::connect(window->Uloz(), &QAction::triggered, window.get(), [&] { seen = window->currentPage(); });
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(seen, Page::Files);
}

TEST_F(WindowTest, PickingATabRaisesThePageChangeButSettingThePageFromCodeDoesNot)
{
    QSignalSpy userChanges(window.get(), &MainWindow::pageChangedByUser);
    window->showPage(Page::LambdaTps);
    // Leaves Diagnostics showing, so the click below on the LambdaTps tab is a real change.
    window->showPage(Page::Diagnostics);
    EXPECT_EQ(userChanges.count(), 0);

    QTabBar* tabs = window->PageControl1()->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(3).center());
    ASSERT_EQ(userChanges.count(), 1);
    // The signal carries the zero-based tab index: 3 is the fourth tab.
    EXPECT_EQ(userChanges.at(0).at(0).toInt(), 3);
    EXPECT_EQ(window->currentPage(), Page::LambdaTps);

    // Clicking the page already shown is no change.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(3).center());
    EXPECT_EQ(userChanges.count(), 1);
}

}  // namespace
}  // namespace vorn::ui::testing
