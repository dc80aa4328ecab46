/*
 * Pins the 34-byte configuration block and the helpers around it. Bytes enter through accept,
 * which checks length and framing before replacing anything, are read by register number, and
 * leave through prepareForSend and bytes. Further tests fix the register codes, the speed
 * encoding, the register table that ties names to numbers, and the bit helpers.
 */
#include "model/ConfigBlock.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vorn::model;

// Byte index and register number coincide: the lead sits at index 0, registers 1 to 32 follow, and
// the trail is at 33.
TEST(ConfigBlock, StartsZeroedWithLeadAndTrail)
{
    ConfigBlock b;
    EXPECT_EQ(b.byteAt(0), 0x01);
    EXPECT_EQ(b.byteAt(33), 0x03);
    for (int r = 1; r <= 32; ++r)
        EXPECT_EQ(b.reg(r), 0) << "register " << r;
}

TEST(ConfigBlock, AcceptsOnlyThirtyFourBytesFramedBySohAndEtx)
{
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        bool accepted;
    };
    // The check on n matters for a zero length, because front() and back() on an empty vector are
    // undefined behaviour.
    auto framed = [](std::size_t n, std::uint8_t lead, std::uint8_t trail) {
        std::vector<std::uint8_t> v(n, 0x55);
        if (n) {
            v.front() = lead;
            v.back() = trail;
        }
        return v;
    };
    const Case cases[] = {
        {"well framed", framed(34, 0x01, 0x03), true},
        {"diagnostics lead", framed(34, 0x02, 0x03), false},
        {"wrong trail", framed(34, 0x01, 0x04), false},
        {"one byte short", framed(33, 0x01, 0x03), false},
        {"one byte long", framed(35, 0x01, 0x03), false},
        {"empty", {}, false},
    };
    for (const auto& c : cases) {
        ConfigBlock b;
        // 0x77 differs from the 0x55 filler, so both outcomes are visible: an accepted candidate
        // overwrites register 5, a refused one must leave 0x77.
        b.setReg(5, 0x77);
        const auto before = b;
        EXPECT_EQ(b.accept(c.bytes), c.accepted) << c.what;
        if (c.accepted) {
            EXPECT_EQ(b.reg(5), 0x55) << c.what;
            EXPECT_EQ(b.byteAt(33), 0x03) << c.what;
        } else {
            EXPECT_EQ(b, before) << c.what << ": a refused candidate leaves the block as it was";
        }
    }
}

TEST(ConfigBlock, CarriesUninterpretedRegistersUnchanged)
{
    std::vector<std::uint8_t> in(34);
    // Every byte gets a different value, so data shifted by one position would show. Register 4
    // must read 0xA0 + 4 = 0xA4.
    for (std::size_t i = 0; i < in.size(); ++i)
        in[i] = static_cast<std::uint8_t>(0xA0 + i);
    in.front() = 0x01;
    in.back() = 0x03;
    ConfigBlock b;
    ASSERT_TRUE(b.accept(in));
    EXPECT_EQ(b.reg(4), 0xA4);
    EXPECT_EQ(b.reg(16), 0xB0);
    EXPECT_EQ(b.reg(20), 0xB4);
    // On a block that is already framed, preparing must not alter a single byte, including the
    // registers the table marks Raw.
    b.prepareForSend();
    EXPECT_TRUE(std::equal(in.begin(), in.end(), b.bytes().begin()));
}

TEST(ConfigBlock, RegisterCodesAreTheRegisterNumberPlus0x2F)
{
    EXPECT_EQ(RegisterCode(1), 0x30);
    EXPECT_EQ(RegisterCode(8), 0x37);
    EXPECT_EQ(RegisterCode(17), 0x40);
    EXPECT_EQ(RegisterCode(28), 0x4B);
    EXPECT_EQ(RegisterCode(32), 0x4F);
}

TEST(ConfigBlock, SpeedIsStoredAsTwosComplementAndShownWithinTheEditorsRange)
{
    struct Case {
        std::uint8_t stored;
        int shown;
    };
    // A speed is 256 minus the stored byte: 0xF6 is 246, shown as 10. Stored 0 would give 256 and
    // is held at 255, the same as stored 1, so two bytes share one shown value.
    const Case shownCases[] = {{0, 255}, {1, 255}, {2, 254}, {128, 128}, {255, 1}, {0xF6, 10}};
    for (const auto& c : shownCases)
        EXPECT_EQ(speedFromByte(c.stored), c.shown) << "stored " << int(c.stored);

    struct Store {
        int shown;
        std::uint8_t stored;
    };
    // Storing takes the low byte of the negated speed: 10 becomes 246, and 0 stays 0.
    const Store storeCases[] = {{0, 0}, {1, 255}, {10, 0xF6}, {255, 1}};
    for (const auto& c : storeCases)
        EXPECT_EQ(speedToByte(c.shown), c.stored) << "shown " << c.shown;
    // A speed editor set to 0 stores 0, which is shown as 255 next time.
    EXPECT_EQ(speedFromByte(speedToByte(0)), 255);
}

TEST(ConfigBlock, RegisterTableNamesEveryEditedRegisterOnceAndInOrder)
{
    // Register n must sit at index n - 1, which also rules out gaps and duplicate numbers.
    const auto map = registers();
    ASSERT_EQ(map.size(), 32u);
    for (int i = 0; i < kRegisterCount; ++i)
        EXPECT_EQ(map[static_cast<std::size_t>(i)].number, i + 1);
    // Speed pairs come Min first, position pairs Max first.
    EXPECT_EQ(findRegister("VolRychMin")->number, 8);
    EXPECT_EQ(findRegister("VolRychMax")->number, 9);
    EXPECT_EQ(findRegister("MaxRychMax")->number, 15);
    EXPECT_EQ(findRegister("VolDorMax")->number, 21);
    EXPECT_EQ(findRegister("VolDorMin")->number, 22);
    EXPECT_EQ(findRegister("MaxDorMin")->number, 28);
    EXPECT_EQ(findRegister("TPSVelky")->number, 19);
    // An unknown name yields a null pointer, so a caller with an unchecked name has to test the
    // result before using it.
    EXPECT_EQ(findRegister("nothing"), nullptr);
    for (int r : {4, 16, 20})
        EXPECT_EQ(registerRow(r).encoding, Encoding::Raw);
    // Adding a bool counts 1 for each row that matches.
    int speeds = 0, single = 0;
    for (const auto& r : map) {
        speeds += r.encoding == Encoding::Speed;
        single += r.writtenSingly;
    }
    EXPECT_EQ(speeds, 8);
    // Register 1, the eight speeds, the three TPS boundaries and the eight positions.
    EXPECT_EQ(single, 20);
    // 0 and 33 are the first numbers outside the valid range on either side; registerRow throws
    // for them, while findRegister reports a miss by null pointer.
    EXPECT_THROW((void)registerRow(0), std::out_of_range);
    EXPECT_THROW((void)registerRow(33), std::out_of_range);
    // A register written alone from the window has its "zapisz"; register 1 goes out with the
    // store to EEPROM instead.
    for (const auto& r : map) {
        EXPECT_EQ(!r.button.empty(), r.writtenSingly && r.number != 1) << r.number;
        EXPECT_EQ(r.editor.empty(), r.role == Role::Unshown) << r.number;
    }
}

TEST(BitOperations, ByteToBitsWritesMostSignificantFirst)
{
    struct Case {
        std::uint8_t value;
        const char* text;
    };
    for (const auto& c : {Case{0x41, "01000001"}, Case{0, "00000000"}, Case{0xFF, "11111111"},
                          Case{0x80, "10000000"}, Case{0x01, "00000001"}}) {
        // Eight digits and the terminator. Filling with 'x' first makes any position ByteToBits
        // fails to write show up in the comparison, the terminator included.
        char buf[9];
        std::fill(std::begin(buf), std::end(buf), 'x');
        ByteToBits(c.value, buf);
        EXPECT_STREQ(buf, c.text);
    }
}

TEST(BitOperations, PowerSetClearAndTest)
{
    EXPECT_EQ(PowerOf(2, 0), 1);
    // A negative exponent gives 1, just as exponent 0 does.
    EXPECT_EQ(PowerOf(2, -3), 1);
    EXPECT_EQ(PowerOf(2, 7), 128);
    EXPECT_EQ(PowerOf(3, 3), 27);
    EXPECT_EQ(ClearBit(0x1FF, 0), 0xFE);  // bits above the low byte go too
    EXPECT_EQ(ClearBit(0xFF, 7), 0x7F);
    EXPECT_EQ(SetBit(0x00, 6), 0x40);
    // Setting a bit that is already set changes nothing; an implementation that adds the power
    // would give 0x80 here.
    EXPECT_EQ(SetBit(0x40, 6), 0x40);
    EXPECT_TRUE(BitIsSet(0x08, 3));
    EXPECT_FALSE(BitIsSet(0xF7, 3));
    // StoreToEeprom's change of STAVJ: bit 6 set, bit 7 cleared.
    EXPECT_EQ(ClearBit(SetBit(0x85, 6), 7), 0x45);
}
