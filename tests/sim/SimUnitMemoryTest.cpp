// RAM, EEPROM and the factory settings, as the tool's commands move them about.

#include "UnitDriver.h"

#include <gtest/gtest.h>

using namespace vorn::sim;
using namespace vorn::sim::testing;

namespace {
// Returns a copy as Bytes, which can be compared with kFactoryBlock directly.
Bytes ramOf(const SimUnit& u) { return {u.ram().begin(), u.ram().end()}; }
Bytes eepromOf(const SimUnit& u) { return {u.eeprom().begin(), u.eeprom().end()}; }
// Valid codes run from 0x30 to 0x4F, one for each of the 32 registers.
Bytes writeRegister(std::uint8_t code, std::uint8_t value) { return {0x02, 0xB4, code, value, 0x03}; }
const Bytes kStore = {0x02, 0x04, 0x03};
const Bytes kLoad = {0x02, 0x60, 0x03};
const Bytes kReset = {0x02, 0x50, 0x03};
const Bytes kBlockFollows = {0x02, 0xEE, 0x03};
}  // namespace

TEST(SimUnitMemory, WritesTheRegisterThatTheCodeNames)
{
    const struct {
        std::uint8_t code;
        // The code minus 0x2F, as byte 0 is the lead: 0x44 - 0x2F = 0x15, which is byte 21.
        std::size_t blockByte;
    } cases[] = {{0x30, 1}, {0x37, 8}, {0x40, 17}, {0x44, 21}, {0x4B, 28}, {0x4F, 32}};
    for (const auto& c : cases) {
        UnitDriver d;
        d.ask(writeRegister(c.code, 0xA5));
        Bytes expected = kFactoryBlock;
        expected[c.blockByte] = 0xA5;
        // The whole block is compared, so a write that also touched a neighbour would show.
        EXPECT_EQ(d.config(), expected) << "code " << int(c.code);
        EXPECT_EQ(eepromOf(d.unit), kFactoryBlock) << "a register write goes to RAM only";
    }
}

TEST(SimUnitMemory, TakesTheBlockAfterEEIntoRam)
{
    UnitDriver d;
    // The 32 values all differ, so a shifted or swapped register would show as well.
    const Bytes block = withRegisters(0x40);  // registers 0x41..0x60
    d.ask(kBlockFollows, 50 * kMillisecond);
    EXPECT_TRUE(d.ask(block).empty()) << "the block has no reply";
    EXPECT_EQ(d.config(), block);
    EXPECT_EQ(d.unit.counters().blocksAccepted, 1u);
}

TEST(SimUnitMemory, TakesABlockWhosePayloadHoldsFramingBytes)
{
    UnitDriver d;
    // Every payload byte starts out as 0x02, the lead of a request, so the unit has to take the
    // block by its length and not search it for frames.
    Bytes block(34, 0x02);
    block.front() = 0x01;
    block.back() = 0x03;
    block[5] = 0x0F;
    block[6] = 0x03;  // 02 0F 03 inside the payload is data, not a poll
    d.ask(kBlockFollows, 50 * kMillisecond);
    EXPECT_TRUE(d.ask(block).empty());
    EXPECT_EQ(ramOf(d.unit), block);
}

TEST(SimUnitMemory, KeepsRamWhenTheBlockIsNotFramedRight)
{
    const struct {
        const char* what;
        Bytes block;
        Micros delay;
    } cases[] = {
        {"wrong trail", [] { auto b = withRegisters(0x40); b.back() = 0x00; return b; }(), 50 * kMillisecond},
        {"wrong lead", [] { auto b = withRegisters(0x40); b.front() = 0x04; return b; }(), 50 * kMillisecond},
        {"too late after EE", withRegisters(0x40), 1500 * kMillisecond},
    };
    // The first two blocks come in time but with a broken frame; the third is sound but comes 1.5
    // s after the announcement.
    for (const auto& c : cases) {
        UnitDriver d;
        d.ask(kBlockFollows, c.delay);
        d.ask(c.block);
        EXPECT_EQ(ramOf(d.unit), kFactoryBlock) << c.what;
        EXPECT_EQ(d.poll().size(), 6u) << c.what << ": the unit still listens";
    }
}

TEST(SimUnitMemory, AnswersThePollThatCameInsteadOfTheBlock)
{
    // The tool may drop the block it announced; the poll after it must not be swallowed.
    UnitDriver d;
    // The poll starts with 0x02 where a block would start with 0x01, and it comes while the unit
    // may still be waiting for the block.
    d.ask(kBlockFollows, 300 * kMillisecond);
    EXPECT_EQ(d.poll().size(), 6u);
    EXPECT_EQ(ramOf(d.unit), kFactoryBlock);
}

TEST(SimUnitMemory, LoadsFromEepromWhatWasStoredThere)
{
    UnitDriver d;
    d.ask(writeRegister(0x40, 77));  // TPSVol
    d.ask(kStore);
    // This second write comes after the store, so RAM and EEPROM differ and the load has something
    // to bring back.
    d.ask(writeRegister(0x40, 99));
    EXPECT_EQ(d.unit.eeprom()[17], 77);
    EXPECT_EQ(d.unit.ram()[17], 99);
    d.ask(kLoad);
    EXPECT_EQ(d.config()[17], 77);
}

TEST(SimUnitMemory, LoadWithoutStoreBringsBackWhatEepromHeld)
{
    UnitDriver d;
    // Without a store this value is in RAM only, so the load overwrites it.
    d.ask(writeRegister(0x44, 5));
    d.ask(kLoad);
    EXPECT_EQ(d.config(), kFactoryBlock);
}

TEST(SimUnitMemory, FactoryResetRestoresRamAndEeprom)
{
    UnitDriver d;
    // This value is stored and spoils both memories, while the LAMST write after the store spoils
    // RAM alone; the reset has to repair both.
    d.ask(writeRegister(0x35, 200));  // the lambda threshold
    d.ask(kStore);
    d.ask(writeRegister(0x36, 0x3E));  // LAMST
    d.ask(kReset);
    EXPECT_EQ(d.config(), kFactoryBlock);
    EXPECT_EQ(eepromOf(d.unit), kFactoryBlock);
    // Had the reset left the stored 200 in EEPROM, this load would bring it back into RAM.
    d.ask(kLoad);
    EXPECT_EQ(d.config(), kFactoryBlock);
}
