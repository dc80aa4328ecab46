// Where the tool's block stands to the unit's, after the things a technician does in a sitting.

#include "model/UnitSync.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace vorn::model;

namespace {

// A unit block whose register n holds n + 10.
ConfigBytes unitBlock()
{
    ConfigBlock b;
    // Each register gets its own value, from 11 in register 1 upwards, so a mix-up between two
    // registers shows.
    for (int n = 1; n <= kRegisterCount; ++n)
        b.setReg(n, static_cast<std::uint8_t>(n + 10));
    return b.bytes();
}

// Pairs the record of the unit with the tool's block. UnitSync keeps no link to that block: it is
// told what came in or went out, and gets the block anew for each question.
struct Sitting {
    UnitSync unit;
    ConfigBlock tool;

    void read()
    {
        tool.accept(unitBlock());
        unit.read(tool.bytes());
    }
    // Tells the UnitSync nothing. An edit is found only by comparing the blocks later, so setting
    // the old value back undoes it.
    void edit(int n, std::uint8_t v) { tool.setReg(n, v); }
    // Sends the value the tool holds at this moment, so an edit has to come before the send.
    void sendRegister(int n) { unit.sentRegister(n, tool.reg(n)); }
    void sendBlock() { unit.sentBlock(tool.bytes()); }
    void load(std::uint8_t fill)
    {
        ConfigBlock file;
        for (int n = 1; n <= kRegisterCount; ++n)
            file.setReg(n, fill);
        // The tool's block is replaced whole before loaded() is told. That call moves the baseline
        // for typed edits but not what the unit is known to hold: after a read, all 32 registers
        // are unsent, yet none counts as typed.
        tool = file;
        unit.loaded(tool.bytes());
    }
};

}  // namespace

TEST(UnitSync, SaysWhereTheBlockStandsAfterEachStepOfASitting)
{
    using Step = std::function<void(Sitting&)>;
    struct Case {
        const char* what;
        std::vector<Step> steps;
        SyncSummary expected;
        // Checked apart from the state, because Unknown goes with either answer: an edit or an
        // owed store is worth asking about, an unread unit alone is not.
        bool asksOnClose;
    };
    const auto read = [](Sitting& s) { s.read(); };
    const auto edit21 = [](Sitting& s) { s.edit(21, 99); };
    const auto edit22 = [](Sitting& s) { s.edit(22, 98); };
    const auto send21 = [](Sitting& s) { s.sendRegister(21); };
    const auto sendBlock = [](Sitting& s) { s.sendBlock(); };
    const auto store = [](Sitting& s) { s.unit.stored(); };
    const auto reload = [](Sitting& s) { s.unit.reloaded(); };
    // Drops what the unit is known to hold but keeps the store owed after a send, whereas
    // reloaded() drops both.
    const auto reconnect = [](Sitting& s) { s.unit.forgetUnit(); };
    const auto load = [](Sitting& s) { s.load(7); };

    // Unsent edits outrank an owed store: with 21 sent and 22 not, the state is Unsent with count
    // 1. Sending a whole block makes every register known, while one register sent without a read
    // leaves the others unknown and the state with them. The edit set back uses 31 because
    // register 21 was read as 21 + 10.
    const std::vector<Case> cases = {
        {"nothing read yet", {}, {SyncState::Unknown, 0}, false},
        {"edited before any read", {edit21}, {SyncState::Unknown, 0}, true},
        {"read", {read}, {SyncState::Same, 0}, false},
        {"read, one edit", {read, edit21}, {SyncState::Unsent, 1}, true},
        {"read, two edits", {read, edit21, edit22}, {SyncState::Unsent, 2}, true},
        {"an edit set back to the unit's value", {read, edit21, [](Sitting& s) { s.edit(21, 31); }},
         {SyncState::Same, 0}, false},
        {"read, edit, send that register", {read, edit21, send21}, {SyncState::SentNotStored, 0}, true},
        {"one of two edits sent", {read, edit21, edit22, send21}, {SyncState::Unsent, 1}, true},
        {"sent and stored", {read, edit21, send21, store}, {SyncState::Same, 0}, false},
        {"stored, then edited again", {read, edit21, send21, store, edit22}, {SyncState::Unsent, 1}, true},
        {"a block sent without any read", {edit21, sendBlock}, {SyncState::SentNotStored, 0}, true},
        {"a single register sent without any read", {edit21, send21}, {SyncState::Unknown, 0}, true},
        {"a file loaded over what was read", {read, load}, {SyncState::Unsent, 32}, true},
        {"a loaded file sent and stored", {read, load, sendBlock, store}, {SyncState::Same, 0}, false},
        {"a reload from EEPROM after a send", {read, edit21, send21, reload}, {SyncState::Unknown, 0}, false},
        {"a reconnect after a send keeps the store owed", {read, edit21, send21, reconnect},
         {SyncState::Unknown, 0}, true},
        {"read again after the reconnect", {read, edit21, send21, reconnect, read},
         {SyncState::SentNotStored, 0}, true},
        {"a reconnect after a store", {read, reconnect}, {SyncState::Unknown, 0}, false},
    };
    for (const Case& c : cases) {
        // A fresh Sitting for each case, so no knowledge or owed store carries over from the row
        // before.
        Sitting s;
        for (const Step& step : c.steps)
            step(s);
        EXPECT_EQ(s.unit.summary(s.tool), c.expected) << c.what;
        EXPECT_EQ(s.unit.worthAsking(s.tool), c.asksOnClose) << c.what;
    }
}

TEST(UnitSync, MarksEachRegisterByWhatTheUnitIsKnownToHold)
{
    Sitting s;
    EXPECT_EQ(s.unit.mark(21, 0), RegisterMark::Unknown);
    s.read();
    s.edit(21, 99);
    EXPECT_EQ(s.unit.mark(21, s.tool.reg(21)), RegisterMark::Differs);
    // The edit changed the tool's block only, so the unit's side still has 21 + 10 = 31.
    EXPECT_EQ(s.unit.unitValue(21), std::optional<std::uint8_t>(31));
    EXPECT_EQ(s.unit.mark(22, s.tool.reg(22)), RegisterMark::Same);
    // After this no register is known. Sending 21 brings back that one alone, so 22 stays Unknown
    // although its value never changed.
    s.unit.forgetUnit();
    s.sendRegister(21);
    EXPECT_EQ(s.unit.mark(21, 99), RegisterMark::Same) << "a register sent is known again";
    EXPECT_EQ(s.unit.mark(22, s.tool.reg(22)), RegisterMark::Unknown);
    // Registers run from 1 to 32. The numbers just outside give no value.
    EXPECT_EQ(s.unit.unitValue(0), std::nullopt);
    EXPECT_EQ(s.unit.unitValue(33), std::nullopt);
}

TEST(UnitSync, CountsEditsNeverSentAgainstWhatLastCameInOrWentOut)
{
    Sitting s;
    s.edit(5, 1);
    s.edit(6, 2);
    EXPECT_EQ(s.unit.editsNeverSent(s.tool), 2) << "against the empty block before anything came";
    // Moves the baseline for register 5 only, so the edit of register 6 is the one left.
    s.sendRegister(5);
    EXPECT_EQ(s.unit.editsNeverSent(s.tool), 1);
    s.load(3);
    EXPECT_EQ(s.unit.editsNeverSent(s.tool), 0) << "a loaded file is nothing typed";
    s.read();
    // Register 8 was read as 18, so 200 makes exactly one edit.
    s.edit(8, 200);
    EXPECT_EQ(s.unit.editsNeverSent(s.tool), 1);
}

TEST(UnitSync, SaysTheStateInCzechWithTheCountAgreeing)
{
    // Czech has one form for 1, another for 2 to 4 and a third from 5 up, and the verb changes
    // with it. The counts 1, 3 and 5 take one from each group, and 32 is a whole block.
    const struct {
        SyncSummary summary;
        const char* text;
    } cases[] = {
        {{SyncState::Unknown, 0}, "nenačteno z ŘJ"},
        {{SyncState::Same, 0}, "shodné s ŘJ"},
        {{SyncState::SentNotStored, 0}, "odesláno, neuloženo do EEPROM"},
        {{SyncState::Unsent, 1}, "1 změna neodeslána"},
        {{SyncState::Unsent, 3}, "3 změny neodeslány"},
        {{SyncState::Unsent, 5}, "5 změn neodesláno"},
        {{SyncState::Unsent, 32}, "32 změn neodesláno"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(syncText(c.summary).toStdString(), c.text);
}
