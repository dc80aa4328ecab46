// The "zapisz" table that controllers wire from: each button writes the register of its editor.

#include "WindowFixture.h"

#include "model/ConfigBlock.h"
#include "ui/LayoutTables.h"

#include <set>

namespace vorn::ui::testing {
namespace {

// The codes are literals rather than values taken from the table, so a slip in the table cannot
// agree with itself. Each code stands here once, which means two swapped rows fail as well.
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
    // The loop below finds missing or wrong rows; only the size shows a row too many.
    EXPECT_EQ(zapiszButtons().size(), std::size(expected));
    for (const auto& [button, editor, code] : expected) {
        SCOPED_TRACE(button);
        const ZapiszRow* byButton = findZapiszByButton(button);
        ASSERT_NE(byButton, nullptr);
        EXPECT_EQ(byButton->editor, editor);
        // The table keeps register numbers while the list above holds frame codes, so the number
        // is converted first: the row of Button29 must come out as 0x40.
        EXPECT_EQ(model::RegisterCode(byButton->registerNumber), code);
        // Compares addresses: both lookups must lead to the same row, not merely to one with equal
        // contents.
        EXPECT_EQ(findZapiszByEditor(editor), byButton);
    }
}

// Checked in both directions: each row must match a singly written register of the map, and then
// each such register must have a row.
TEST(ZapiszTable, AgreesWithTheRegisterMap)
{
    for (const ZapiszRow& row : zapiszButtons()) {
        SCOPED_TRACE(std::string(row.editor));
        const model::RegisterInfo* info = model::findRegister(row.editor);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->number, row.registerNumber);
        EXPECT_TRUE(info->writtenSingly);
    }
    // And every register the map writes singly from an editor has its button (register 1 goes
    // out with the EEPROM store, not from an editor).
    std::set<int> covered;
    // Collects the numbers that have a button, for the reverse check that follows.
    for (const ZapiszRow& row : zapiszButtons())
        covered.insert(row.registerNumber);
    for (const model::RegisterInfo& info : model::registerMap()) {
        if (info.writtenSingly && info.number != 1) {
            EXPECT_TRUE(covered.contains(info.number)) << info.number;
        }
    }
}

// A row filed under the wrong group fails here with the name of its editor.
TEST(RegimeTable, GroupsFollowTheRegimesOfTheirEditors)
{
    for (const RegimeGroupSpec& group : kRegimeGroups)
        for (const ZapiszRow& row : group.rows)
            EXPECT_EQ(model::findRegister(row.editor)->regime, group.regime) << row.editor;
}

TEST_F(WindowTest, EachZapiszButtonSitsBesideItsEditorInTheSameGroup)
{
    for (const ZapiszRow& row : zapiszButtons()) {
        SCOPED_TRACE(std::string(row.button));
        // The name is passed with its length, so the conversion does not depend on a terminating
        // zero.
        QPushButton* button = window->button(QString::fromLatin1(row.button.data(), row.button.size()));
        QSpinBox* editor = window->spin(QString::fromLatin1(row.editor.data(), row.editor.size()));
        ASSERT_NE(button, nullptr);
        ASSERT_NE(editor, nullptr);
        // Positions are relative to the parent, so the comparisons of y and x below mean something
        // only when both share one.
        EXPECT_EQ(button->parentWidget(), editor->parentWidget());
        EXPECT_EQ(button->y(), editor->y());
        EXPECT_GT(button->x(), editor->x());
    }
}

TEST_F(WindowTest, RegimeGroupsShowPositionAboveSpeedWithMaxAboveMin)
{
    for (const RegimeGroupSpec& group : kRegimeGroups) {
        // Takes a row by its index in the group's table, so each group needs at least four: 0 and
        // 1 are position max and min, 2 and 3 speed max and min.
        const auto y = [&](std::size_t row) {
            return window->spin(QString::fromLatin1(group.rows[row].editor.data(), group.rows[row].editor.size()))->y();
        };
        EXPECT_LT(y(0), y(1));
        EXPECT_LT(y(1), y(2));
        EXPECT_LT(y(2), y(3));
    }
    // Left to right from idle to maximum load.
    EXPECT_LT(window->group("GroupBox2")->x(), window->group("GroupBox10")->x());
    // Comparing neighbours is enough: 2 before 10, 10 before 11 and 11 before 12 fix the order of
    // all four.
    EXPECT_LT(window->group("GroupBox10")->x(), window->group("GroupBox11")->x());
    EXPECT_LT(window->group("GroupBox11")->x(), window->group("GroupBox12")->x());
}

}  // namespace
}  // namespace vorn::ui::testing
