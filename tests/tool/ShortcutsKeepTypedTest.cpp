// A value being typed is finished, as a focus loss finishes it, before Ctrl+A, Ctrl+L, Ctrl+S or a
// click on another tab act: each kind of editor, real key events on the shown window.

#include "ToolFixture.h"

#include "pages/diagnostics/DiagnosticsController.h"

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include "ui/RegisterSpin.h"
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <string>

using namespace vorn;
using namespace vorn::testing;

namespace {

enum class Away { CtrlA, CtrlL, CtrlS, TabClick };

struct TypedCase {
    const char* editor;
    ui::Page page;
    const char* typed;
    int reg;        // the block byte it writes; 0 for the mileage
    int expected;   // the byte, or the mileage
};

class ShortcutsKeepTyped : public ToolTest {
public:
    void SetUp() override
    {
        start();
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    // Types into the editor as a technician does: click into it, select what is there, type.
    void typeInto(const TypedCase& c)
    {
        form->showPage(c.page);
        if (c.page == ui::Page::LambdaTps)
            form->radio("R11")->click();  // "zmienna" uses all four limits
        QWidget* editor = form->control<QWidget>(QString::fromLatin1(c.editor));
        ASSERT_NE(editor, nullptr) << c.editor;
        ASSERT_TRUE(editor->isEnabled()) << c.editor;
        editor->setFocus(Qt::MouseFocusReason);
        if (auto* spin = qobject_cast<ui::RegisterSpin*>(editor))
            spin->selectAll();
        else
            qobject_cast<QLineEdit*>(editor)->selectAll();
        QTest::keyClicks(QApplication::focusWidget(), c.typed);
    }

    void goAway(Away how, ui::Page from)
    {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        switch (how) {
        case Away::CtrlA: QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier); break;
        case Away::CtrlL: QTest::keyClick(focus, Qt::Key_L, Qt::ControlModifier); break;
        case Away::CtrlS: QTest::keyClick(focus, Qt::Key_S, Qt::ControlModifier); break;
        case Away::TabClick: {
            QTabBar* tabs = form->PageControl1()->tabBar();
            const int other = from == ui::Page::Readout ? 0 : 1;
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(other).center());
            break;
        }
        }
        settle();
    }

    [[nodiscard]] QString shownText(const char* editor) const
    {
        QWidget* w = form->control<QWidget>(QString::fromLatin1(editor));
        if (auto* spin = qobject_cast<ui::RegisterSpin*>(w))
            return spin->text();
        return qobject_cast<QLineEdit*>(w)->text();
    }
};

TEST_F(ShortcutsKeepTyped, EveryKindOfEditorKeepsWhatWasTypedThroughEveryWayAway)
{
    const TypedCase editors[] = {
        {"VolDorMax", ui::Page::Registers, "77", 21, 77},      // position limit: judged when finished
        {"MaxRychMin", ui::Page::Registers, "40", 14, 0xD8},   // speed, inverted
        {"TPSVelky", ui::Page::Registers, "190", 19, 190},     // TPS boundary
        {"HraNapLambda", ui::Page::Registers, "61", 6, 61},    // numeric edit
        {"Prom30", ui::Page::LambdaTps, "123", 30, 123},      // an emulation limit
        {"STacho", ui::Page::Diagnostics, "654321", 0, 654321},  // the mileage
    };
    const std::pair<Away, const char*> ways[] = {
        {Away::CtrlA, "Ctrl+A"}, {Away::CtrlL, "Ctrl+L"}, {Away::CtrlS, "Ctrl+S"}, {Away::TabClick, "another tab"}};
    int saved = 0;
    for (const auto& [how, wayName] : ways) {
        for (const TypedCase& c : editors) {
            SCOPED_TRACE(std::string(c.editor) + " then " + wayName);
            // A start that differs from what is typed, in the tool and on the editor.
            form->showPage(ui::Page::Registers);
            tool->document().setRegister(21, 10);
            tool->document().setRegister(14, 0x01);
            tool->document().setRegister(19, 5);
            tool->document().setRegister(6, 3);
            tool->document().setRegister(30, 9);
            typeInto(c);
            const QString path = work.filePath(QStringLiteral("uloz%1.cfg").arg(++saved));
            if (how == Away::CtrlS)
                dialogs.answerSave(path);
            goAway(how, c.page);

            if (c.reg != 0)
                EXPECT_EQ(tool->document().reg(c.reg), c.expected);
            else
                EXPECT_EQ(tool->diagnostics().mileage(), c.expected);
            if (how == Away::CtrlS && c.reg != 0) {
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "Ctrl+S saved the block";
                const QByteArray bytes = file.readAll();
                ASSERT_EQ(bytes.size(), 34);
                EXPECT_EQ(static_cast<std::uint8_t>(bytes[c.reg]), c.expected) << "the saved file holds what was typed";
            }
            form->showPage(c.page);
            EXPECT_EQ(shownText(c.editor), QString::fromLatin1(c.typed)) << "the editor still shows it";
        }
    }
    EXPECT_TRUE(dialogs.allAnswersUsed());
}

}  // namespace
