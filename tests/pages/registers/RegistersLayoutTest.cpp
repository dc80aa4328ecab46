// The "zapisz" table that controllers wire from: each button writes the register of its editor.

#include "ui/WindowFixture.h"

#include "model/ConfigBlock.h"
#include "pages/registers/RegistersLayout.h"

namespace vorn::pages::testing {
namespace {

using ui::testing::WindowTest;

// The table must agree with this hand-written list in both directions: a button finds its row, and
// the editor named in that row finds the same row again. RegisterCode turns the register number
// into the frame code by adding 0x2F: register 8 gives 0x37, register 17 gives 0x40 and register
// 21 gives 0x44. The order of the rows does not matter here, because each one is looked up by
// name.
TEST(ZapiszTable, NamesEachButtonWithItsEditorAndTheRegisterFrameCode)
{
    // Button, editor, register code of the frame: written out as the unit expects them.
    const std::tuple<const char*, const char*, int> expected[] = {
        {"Button29", "TPSVol", 0x40}, {"Button30", "TPSMaly", 0x41}, {"Button31", "TPSVelky", 0x42},
        {"Button7", "VolDorMax", 0x44}, {"Button8", "VolDorMin", 0x45},
        {"Button10", "VolRychMin", 0x37}, {"Button9", "VolRychMax", 0x38},
        {"Button11", "MalyDorMax", 0x46}, {"Button14", "MalyDorMin", 0x47},
        {"Button20", "MalyRychMin", 0x39}, {"Button17", "MalyRychMax", 0x3A},
        {"Button12", "VelkyDorMax", 0x48}, {"Button15", "VelkyDorMin", 0x49},
        {"Button21", "VelkyRychMin", 0x3B}, {"Button18", "VelkyRychMax", 0x3C},
        {"Button13", "MaxDorMax", 0x4A}, {"Button16", "MaxDorMin", 0x4B},
        {"Button22", "MaxRychMin", 0x3D}, {"Button19", "MaxRychMax", 0x3E},
    };
    // The loop visits expected rows only, so a surplus row in the table would show up nowhere but
    // in this count.
    EXPECT_EQ(zapiszButtons().size(), std::size(expected));
    for (const auto& [button, editor, code] : expected) {
        SCOPED_TRACE(button);
        // The row is dereferenced just below, so a missing button has to end the test here.
        const ZapiszRow* byButton = findZapiszByButton(button);
        ASSERT_NE(byButton, nullptr);
        EXPECT_EQ(byButton->editor, editor);
        EXPECT_EQ(model::RegisterCode(byButton->registerNumber), code);
        // This compares addresses: both lookups must return the one stored row, not two rows with
        // equal content.
        EXPECT_EQ(findZapiszByEditor(editor), byButton);
    }
}

TEST_F(WindowTest, EachZapiszButtonSitsBesideItsEditorInTheSameGroup)
{
    for (const ZapiszRow& row : zapiszButtons()) {
        SCOPED_TRACE(std::string(row.button));
        // The names are views with a length of their own, so the size is passed along rather than
        // relying on a terminating zero.
        QPushButton* button = window->button(QString::fromLatin1(row.button.data(), row.button.size()));
        ui::RegisterSpin* editor = window->spin(QString::fromLatin1(row.editor.data(), row.editor.size()));
        ASSERT_NE(button, nullptr);
        ASSERT_NE(editor, nullptr);
        // Positions are relative to the parent widget, so the x and y comparisons below mean
        // something only if both share one parent.
        EXPECT_EQ(button->parentWidget(), editor->parentWidget());
        EXPECT_EQ(button->y(), editor->y());
        EXPECT_GT(button->x(), editor->x());
    }
}

TEST_F(WindowTest, RegimeGroupsShowPositionAboveSpeedWithMaxAboveMin)
{
    const RegistersSlots placed = registersSlots(model::registers());
    for (std::size_t g = 0; g < kRegimeGroups.size(); ++g) {
        // Besides returning the height of an editor, each call checks that the editor sits in the
        // group box of regime g. That makes the heights of different rows comparable.
        const auto y = [&](std::size_t row) {
            const std::string_view editor = placed.regime[g][row]->editor;
            EXPECT_EQ(window->spin(QString::fromLatin1(editor.data(), editor.size()))->parentWidget(),
                      window->group(QString::fromLatin1(kRegimeGroups[g].group.data(), kRegimeGroups[g].group.size())));
            return window->spin(QString::fromLatin1(editor.data(), editor.size()))->y();
        };
        // Rows 0 to 3 run down the group: position Max, position Min, speed Max, speed Min.
        // Comparing neighbours is enough to fix the whole order.
        EXPECT_LT(y(0), y(1));
        EXPECT_LT(y(1), y(2));
        EXPECT_LT(y(2), y(3));
    }
    // Left to right from idle to maximum load.
    EXPECT_LT(window->group("GroupBox2")->x(), window->group("GroupBox10")->x());
    EXPECT_LT(window->group("GroupBox10")->x(), window->group("GroupBox11")->x());
    EXPECT_LT(window->group("GroupBox11")->x(), window->group("GroupBox12")->x());
}

}  // namespace
}  // namespace vorn::pages::testing
