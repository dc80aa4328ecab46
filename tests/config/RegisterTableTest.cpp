// The settings page, its editors, their "zapisz" buttons and their handlers all come from the
// register table: a row removed or added there is an editor gone or added, nothing else to touch.

#include "config/ConfigController.h"
#include "pages/LambdaTpsPage.h"
#include "link/LinkEngine.h"
#include "model/Registers.h"
#include "model/ToolState.h"
#include "support/FakePort.h"
#include "support/ManualClock.h"
#include "support/ScriptedDialogs.h"
#include "ui/TForm2.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace vorn::config::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The window and the settings controller built from a changed copy of the unit's register table.
class RegisterTableTest : public ::testing::Test {
protected:
    void build(std::vector<model::RegisterRow> rows)
    {
        table = std::move(rows);
        form = std::make_unique<ui::TForm2>(model::RegisterTable(table));
        form->setDialogs(&dialogs);
        lambdaPage = std::make_unique<pages::LambdaTpsPage>(state, engine, *form);
        ConfigController::Hooks hooks;
        hooks.showLambdaChoices = [this] { lambdaPage->ShowBlockChoices(); };
        controller = std::make_unique<ConfigController>(state, engine, *form, clock, hooks);
        std::string error;
        ASSERT_TRUE(engine.open("COM2", error)) << error;
    }
    static std::vector<model::RegisterRow> unitTable()
    {
        const auto t = model::registers();
        return {t.begin(), t.end()};
    }
    Bytes sentAfterClick(const char* button)
    {
        port.written.clear();
        form->button(button)->click();
        clock.advance(100);
        return port.written.empty() ? Bytes{} : port.written.back().bytes;
    }

    vorn::testing::ManualClock clock;
    vorn::testing::FakePort port{clock};
    link::LinkEngine engine{port, clock};
    model::ToolState state;
    vorn::testing::ScriptedDialogs dialogs;
    std::vector<model::RegisterRow> table;
    std::unique_ptr<ui::TForm2> form;
    std::unique_ptr<pages::LambdaTpsPage> lambdaPage;
    std::unique_ptr<ConfigController> controller;
};

TEST_F(RegisterTableTest, ARowRemovedTakesItsEditorItsButtonAndItsRuleWithIt)
{
    auto rows = unitTable();
    rows[21] = {22, "", model::Encoding::Raw, model::Regime::None, model::Role::Unshown, false, "", ""};  // VolDorMin
    build(rows);

    EXPECT_EQ(form->spin("VolDorMin"), nullptr);
    EXPECT_EQ(form->button("Button8"), nullptr);
    ASSERT_NE(form->spin("VolDorMax"), nullptr);

    // Its partner is an editor without the Max >= Min rule now; the rest is as before.
    state.block.setReg(22, 200);
    form->spin("VolDorMax")->setValue(10);
    EXPECT_EQ(form->spin("VolDorMax")->value(), 10);
    EXPECT_EQ(state.block.reg(21), 10);
    EXPECT_EQ(sentAfterClick("Button7"), (Bytes{0x02, 0xB4, 0x44, 10, 0x03}));
    EXPECT_EQ(sentAfterClick("Button14"), (Bytes{0x02, 0xB4, 0x47, 0, 0x03})) << "MalyDorMin still writes 24";

    // Showing a block leaves register 22 as it came: nothing shows or writes it.
    Bytes block(34, 0);
    block.front() = 0x01;
    block.back() = 0x03;
    block[21] = 70;
    block[22] = 90;
    ASSERT_TRUE(state.block.accept(block));
    controller->ShowConfigBlock();
    EXPECT_EQ(form->spin("VolDorMax")->value(), 70);
    EXPECT_EQ(state.block.reg(22), 90);
}

TEST_F(RegisterTableTest, ARowAddedIsANewEditorWithItsHandlerAndItsPlaceInTheEnterChain)
{
    auto rows = unitTable();
    rows[15] = {16, "rezerva", model::Encoding::Plain, model::Regime::None, model::Role::Numeric, false, "Rezerva16", ""};
    rows[16].button = "Button99";  // TPSVol's "zapisz" under another name
    build(rows);

    QLineEdit* added = form->edit("Rezerva16");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(form->label("Rezerva16Panel")->text(), QStringLiteral("rezerva"));
    EXPECT_EQ(added->parentWidget(), form->edit("VychPolMotoru")->parentWidget());
    EXPECT_GT(added->y(), form->edit("VychPolMotoru")->y()) << "below the listed numeric edits";

    // Its handler: the numeric rule, into register 16.
    added->setText(QStringLiteral("300"));
    EXPECT_EQ(added->text(), QStringLiteral("255"));
    EXPECT_EQ(state.block.reg(16), 255);
    added->setText(QStringLiteral("abc"));
    EXPECT_EQ(state.block.reg(16), 0);
    EXPECT_EQ(dialogs.beeps(), 1);

    // Shown from a block like the others.
    state.block.setReg(16, 42);
    controller->ShowConfigBlock();
    EXPECT_EQ(added->text(), QStringLiteral("42"));

    // Enter leads from the last listed edit to it, and from it to the first TPS boundary.
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->edit("VychPolMotoru")->setFocus();
    QTest::keyClick(form->edit("VychPolMotoru"), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), added);
    QTest::keyClick(added, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form->spin("TPSVol"));

    // The renamed button is the one that writes register 17.
    EXPECT_EQ(form->button("Button29"), nullptr);
    form->spin("TPSVol")->setValue(77);
    EXPECT_EQ(sentAfterClick("Button99"), (Bytes{0x02, 0xB4, 0x40, 77, 0x03}));
}

}  // namespace
}  // namespace vorn::config::testing
