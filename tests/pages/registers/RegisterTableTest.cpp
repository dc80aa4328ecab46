// The register page, its editors, their "zapisz" buttons and their handlers all come from the
// register table: a row removed or added there is an editor gone or added, nothing else to touch.

#include "ConfigFixture.h"

#include <QApplication>

namespace vorn::pages::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The window and the register page controller built from a changed copy of the unit's register table.
class RegisterTableTest : public ::testing::Test {
protected:
    void build(std::vector<model::RegisterRow> rows)
    {
        table = std::move(rows);
        rig = std::make_unique<RegistersRig>(engine, clock, dialogs, model::RegisterTable(table));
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
        rig->form->button(button)->click();
        clock.advance(100);
        return port.written.empty() ? Bytes{} : port.written.back().bytes;
    }

    vorn::testing::ManualClock clock;
    vorn::testing::FakePort port{clock};
    link::LinkEngine engine{port, clock};
    vorn::testing::ScriptedDialogs dialogs;
    std::vector<model::RegisterRow> table;
    std::unique_ptr<RegistersRig> rig;
};

TEST_F(RegisterTableTest, ARowRemovedTakesItsEditorItsButtonAndItsRuleWithIt)
{
    auto rows = unitTable();
    rows[21] = {22, "", model::Encoding::Raw, model::Regime::None, model::Role::Unshown, false, "", ""};  // VolDorMin
    build(rows);

    EXPECT_EQ(rig->form->spin("VolDorMin"), nullptr);
    EXPECT_EQ(rig->form->button("Button8"), nullptr);
    ASSERT_NE(rig->form->spin("VolDorMax"), nullptr);

    // Its partner is an editor without the Max >= Min rule now; the rest is as before.
    rig->document.setRegister(22, 200);
    rig->form->spin("VolDorMax")->setValue(10);
    EXPECT_EQ(rig->form->spin("VolDorMax")->value(), 10);
    EXPECT_EQ(rig->document.reg(21), 10);
    EXPECT_EQ(sentAfterClick("Button7"), (Bytes{0x02, 0xB4, 0x44, 10, 0x03}));
    EXPECT_EQ(sentAfterClick("Button14"), (Bytes{0x02, 0xB4, 0x47, 0, 0x03})) << "MalyDorMin still writes 24";

    // Showing a block leaves register 22 as it came: nothing shows or writes it.
    Bytes block(34, 0);
    block.front() = 0x01;
    block.back() = 0x03;
    block[21] = 70;
    block[22] = 90;
    ASSERT_TRUE(rig->document.takeBlock(block, model::ConfigDocument::Source::File));
    rig->controller->ShowConfigBlock();
    EXPECT_EQ(rig->form->spin("VolDorMax")->value(), 70);
    EXPECT_EQ(rig->document.reg(22), 90);
}

TEST_F(RegisterTableTest, ARowAddedIsANewEditorWithItsHandlerAndItsPlaceInTheEnterChain)
{
    auto rows = unitTable();
    rows[15] = {16, "rezerva", model::Encoding::Plain, model::Regime::None, model::Role::Numeric, false, "Rezerva16", ""};
    rows[16].button = "Button99";  // TPSVol's "zapisz" under another name
    build(rows);

    QLineEdit* added = rig->form->edit("Rezerva16");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(rig->form->label("Rezerva16Panel")->text(), QStringLiteral("rezerva"));
    EXPECT_EQ(added->parentWidget(), rig->form->edit("VychPolMotoru")->parentWidget());
    EXPECT_GT(added->y(), rig->form->edit("VychPolMotoru")->y()) << "below the listed numeric edits";

    // Its handler: the numeric rule, into register 16.
    added->setText(QStringLiteral("300"));
    EXPECT_EQ(added->text(), QStringLiteral("255"));
    EXPECT_EQ(rig->document.reg(16), 255);
    added->setText(QStringLiteral("abc"));
    EXPECT_EQ(rig->document.reg(16), 0);
    EXPECT_EQ(dialogs.beeps(), 1);

    // Shown from a block like the others.
    rig->document.setRegister(16, 42);
    rig->controller->ShowConfigBlock();
    EXPECT_EQ(added->text(), QStringLiteral("42"));

    // Enter leads from the last listed edit to it, and from it to the first TPS boundary.
    rig->form->show();
    rig->form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(rig->form.get()));
    rig->form->edit("VychPolMotoru")->setFocus();
    QTest::keyClick(rig->form->edit("VychPolMotoru"), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), added);
    QTest::keyClick(added, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), rig->form->spin("TPSVol"));

    // The renamed button is the one that writes register 17.
    EXPECT_EQ(rig->form->button("Button29"), nullptr);
    rig->form->spin("TPSVol")->setValue(77);
    EXPECT_EQ(sentAfterClick("Button99"), (Bytes{0x02, 0xB4, 0x40, 77, 0x03}));
}

}  // namespace
}  // namespace vorn::pages::testing
