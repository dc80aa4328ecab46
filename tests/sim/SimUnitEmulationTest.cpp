// The lambda emulation: the walk of state codes in the poll replies and what its end leaves behind.

#include "UnitDriver.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace vorn::sim;
using namespace vorn::sim::testing;

namespace {

// Polls every 250 ms for `duration` and returns the state codes (bit 7 cleared) in the order they
// appeared, each once per run of equal codes.
std::vector<int> walk(UnitDriver& d, Micros duration)
{
    // Ask i goes out at i x 250 ms, so a 12 s walk makes 48 polls and an 8 s walk 32.
    std::vector<int> codes;
    for (Micros t = 0; t < duration; t += 250 * kMillisecond) {
        const auto reply = d.ask({0x02, 0x0F, 0x03}, 250 * kMillisecond);
        // A reply of the wrong length leaves the list alone, so a run of equal codes carries on
        // across the gap.
        if (reply.size() != 6)
            continue;
        const int code = reply[4] & 0x7F;
        // The comparison is with the last entry only, so a code that returns later is listed
        // again: 0, 1, 1, 0 becomes 0, 1, 0.
        if (codes.empty() || codes.back() != code)
            codes.push_back(code);
    }
    return codes;
}

// Codes 5 and 7 end a run started by 0x70, and 21 and 10 end one started by 0x71; 7 and 10 are the
// failures.
bool isFinal(int code) { return code == 5 || code == 7 || code == 10 || code == 21; }

}  // namespace

TEST(SimUnitEmulation, IdleAndRaisedLoadRunsWalkThroughTheirCodesToAFinalOne)
{
    const struct {
        const char* what;
        std::uint8_t command;
        std::vector<int> steps;
        // Both outcomes are accepted because this run is not forced.
        std::vector<int> finals;
    } cases[] = {
        {"idle", 0x70, {1, 2, 3, 4}, {5, 7}},
        {"raised load", 0x71, {11, 12, 13, 14}, {21, 10}},
    };
    for (const auto& c : cases) {
        UnitDriver d;
        EXPECT_EQ(d.poll()[4] & 0x7F, 0) << c.what << ": no emulation before the command";
        // A wait of 0 lets the first poll of the walk follow the command directly, so the list has
        // to start with step 1 and not with a leading 0.
        d.ask({0x02, c.command, 0x03}, 0);
        const auto codes = walk(d, 12 * kSecond);
        // Six codes are the four steps, one final code and the 0 after it. The check must stop the
        // test on a mismatch, since codes[4] and codes[5] are read below.
        ASSERT_EQ(codes.size(), 6u) << c.what;
        EXPECT_EQ(std::vector<int>(codes.begin(), codes.begin() + 4), c.steps) << c.what;
        EXPECT_NE(std::find(c.finals.begin(), c.finals.end(), codes[4]), c.finals.end()) << c.what;
        EXPECT_EQ(codes[5], 0) << c.what << ": the final code gives way after a while";
    }
}

TEST(SimUnitEmulation, TheWalkTakesSeveralSecondsAndTheFinalCodeStaysLongEnoughToBeSeen)
{
    UnitDriver d;
    d.ask({0x02, 0x70, 0x03}, 0);
    // If no final code turns up this stays -1, and -1 x 250 fails the 5000 ms check below.
    int firstFinalAt = -1;
    int finalPolls = 0;
    for (int i = 0; i < 48; ++i) {  // 12 s of polls
        const int code = d.ask({0x02, 0x0F, 0x03}, 250 * kMillisecond)[4] & 0x7F;
        if (isFinal(code)) {
            if (firstFinalAt < 0)
                firstFinalAt = i;
            ++finalPolls;
        }
    }
    // Poll i is asked i x 250 ms after the command, so the first final code may appear at poll 20
    // at the earliest.
    EXPECT_GE(firstFinalAt * 250, 5000) << "the walk takes several seconds";
    EXPECT_GE(finalPolls, 4) << "a final code spans several polls, so one lost reply does not hide it";
}

TEST(SimUnitEmulation, TheFinalCodeLeavesItsVerdictInTheConfiguration)
{
    const struct {
        std::uint8_t command;
        std::uint8_t final;
        int type;  // LAMST bits 2 and 1 afterwards
        bool idleLimits;
        bool loadLimits;
    } cases[] = {
        {0x70, 5, 0b01, true, false},   // "stała", limits 1 and 2 measured
        {0x71, 21, 0b11, false, true},  // "zmienna", limits 3 and 4 measured
        {0x70, 7, 0b00, false, false},  // failed: cut off
        {0x71, 10, 0b00, false, false},
    };
    for (const auto& c : cases) {
        UnitDriver d;
        // The outcome is fixed before the command starts the run; otherwise it could end in the
        // other final code.
        d.unit.forceEmulationFinal(c.final);
        // Register code 0x36 is block byte 7. 0xC7 is 1100 0111, so both type bits start as 1 and
        // a failed run has to clear them.
        d.ask({0x02, 0xB4, 0x36, 0xC7, 0x03});  // LAMST: type bits set, and bits 0, 6 and 7
        d.ask({0x02, c.command, 0x03}, 0);
        const auto codes = walk(d, 8 * kSecond);
        ASSERT_NE(std::find(codes.begin(), codes.end(), int(c.final)), codes.end()) << int(c.final);
        const auto block = d.config();
        EXPECT_EQ((block[7] >> 1) & 0b11, c.type) << int(c.final);
        // The mask 0xF9 drops bits 1 and 2, which the run may change: 0xC7 & 0xF9 is 0xC1,
        // whatever the type became.
        EXPECT_EQ(block[7] & 0xF9, 0xC1) << int(c.final) << ": the other LAMST bits stay";
        // The measured limits bracket the threshold of 30: the probe swung to both sides.
        if (c.idleLimits) {
            EXPECT_LT(block[29], 30);
            EXPECT_GT(block[30], 30);
        } else {
            // A run that did not measure this pair must leave its values as they were, 20 and 40
            // here and 15 and 45 for the load pair.
            EXPECT_EQ(block[29], 20);
            EXPECT_EQ(block[30], 40);
        }
        if (c.loadLimits) {
            EXPECT_LT(block[31], 30);
            EXPECT_GT(block[32], 30);
        } else {
            EXPECT_EQ(block[31], 15);
            EXPECT_EQ(block[32], 45);
        }
    }
}

TEST(SimUnitEmulation, UnforcedRunsSometimesFail)
{
    std::vector<int> finals;
    // The seed decides how an unforced run ends, so a fixed set of seeds gives the same mix on
    // each run of the test.
    for (std::uint64_t seed = 1; seed <= 16; ++seed) {
        UnitDriver d(seed);
        d.ask({0x02, 0x70, 0x03}, 0);
        for (int code : walk(d, 8 * kSecond)) {
            if (isFinal(code))
                finals.push_back(code);
        }
    }
    // The walk lists a run of equal codes once, so 16 seeds give 16 entries only if each run ends
    // in exactly one final code within 8 s.
    ASSERT_EQ(finals.size(), 16u);
    EXPECT_NE(std::count(finals.begin(), finals.end(), 5), 0);
    EXPECT_NE(std::count(finals.begin(), finals.end(), 7), 0);
}

TEST(SimUnitEmulation, BitSevenOfTheStateByteSaysTheMixtureIsRich)
{
    UnitDriver d;
    int rich = 0;
    int lean = 0;
    for (int i = 0; i < 200; ++i) {
        const auto reply = d.ask({0x02, 0x0F, 0x03}, 50 * kMillisecond);
        ASSERT_EQ(reply.size(), 6u);
        const bool bit7 = (reply[4] & 0x80) != 0;
        // The comparison is strict: a lambda of exactly 30 counts as lean. Both values come from
        // the same reply, so no change can fall between them.
        EXPECT_EQ(bit7, reply[2] > 30) << "lambda " << int(reply[2]);
        (bit7 ? rich : lean)++;
    }
    // Without both counts the loop could pass on a probe that never left one side.
    EXPECT_GT(rich, 0);
    EXPECT_GT(lean, 0);
}
