// A read for comparing tells what the unit holds without touching the tool's block or what counts
// as an edit never sent.

#include "model/ConfigDocument.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vorn::model;

namespace {

// Every register gets the same value, so a test that changes single bytes knows exactly which
// registers differ.
ConfigBytes observedUnitBlock(std::uint8_t fill)
{
    ConfigBlock b;
    for (int n = 1; n <= kRegisterCount; ++n)
        b.setReg(n, fill);
    return b.bytes();
}

}  // namespace

TEST(UnitObserved, AReadForComparingUpdatesWhatTheUnitHoldsAndLeavesTheBlockAndItsEdits)
{
    ConfigDocument document;
    ASSERT_TRUE(document.takeBlock(observedUnitBlock(0x20), ConfigDocument::Source::Unit));
    document.setRegister(4, 0x99);  // an edit never sent
    ASSERT_EQ(document.unit().editsNeverSent(document.block()), 1);

    ConfigBytes unit = observedUnitBlock(0x20);
    // Registers 9 and 10 now differ from the document, which keeps 0x20 in both.
    unit[9] = 0x21;
    unit[10] = 0x22;
    std::vector<ConfigBytes> kept;
    QObject::connect(&document, &ConfigDocument::unitRead, [&](const ConfigBytes& b) { kept.push_back(b); });
    int changed = 0;
    QObject::connect(&document, &ConfigDocument::changed, [&](RegisterSet) { ++changed; });

    ASSERT_TRUE(document.unitObserved(unit));
    EXPECT_EQ(changed, 0) << "the editors stay";
    EXPECT_EQ(document.reg(9), 0x20);
    EXPECT_EQ(document.unit().unitValue(9), 0x21);
    EXPECT_EQ(document.unit().differing(document.block()), 3) << "the edit and the two the unit holds otherwise";
    // Edits are counted against a baseline of their own. Had the observed block replaced it,
    // registers 9 and 10 would count too and this would be 3.
    EXPECT_EQ(document.unit().editsNeverSent(document.block()), 1) << "what the tool edited is as it was";
    EXPECT_EQ(document.syncSummary().state, SyncState::Unsent);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept.front(), unit);

    ConfigBytes noBlock = unit;
    // Byte 0 comes before register 1 and is part of the block's form. With 0x02 there the block is
    // refused, and a refused block must not emit unitRead.
    noBlock[0] = 0x02;
    EXPECT_FALSE(document.unitObserved(noBlock));
    EXPECT_EQ(kept.size(), 1u);
}

TEST(UnitObserved, EditedRegistersAreThoseThatDifferFromWhatLastCameInOrWentOut)
{
    UnitSync unit;
    const ConfigBytes read = observedUnitBlock(0x30);
    unit.read(read);
    ConfigBytes out = read;
    out[3] = 0x31;
    out[17] = 0x00;
    // The byte index is the register number, so bytes 3 and 17 come back as registers 3 and 17,
    // and 0x00 counts as a value like any other.
    EXPECT_EQ(unit.editedRegisters(out), (std::vector<int>{3, 17}));
    EXPECT_TRUE(unit.editedRegisters(read).empty());
}
