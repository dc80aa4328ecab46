// What the unit answers, what it ignores, and how it finds its feet again after garbage.

#include "UnitDriver.h"

#include <gtest/gtest.h>

using namespace vorn::sim;
using namespace vorn::sim::testing;

TEST(SimUnitFrames, AnswersOnlyTheRequestsThatHaveAReply)
{
    struct Case {
        const char* what;
        Bytes request;
        // With length 0 the lead below is only a filler and is not checked.
        std::size_t length;  // 0: no reply
        std::uint8_t lead;
    };
    const Case cases[] = {
        {"poll", {0x02, 0x0F, 0x03}, 6, 0x02},
        {"read configuration", {0x02, 0xFF, 0x03}, 34, 0x01},
        {"read diagnostics", {0x02, 0x80, 0x03}, 34, 0x02},
        {"block follows", {0x02, 0xEE, 0x03}, 0, 0},
        {"store to EEPROM", {0x02, 0x04, 0x03}, 0, 0},
        {"load from EEPROM", {0x02, 0x60, 0x03}, 0, 0},
        {"factory reset", {0x02, 0x50, 0x03}, 0, 0},
        {"clear errors", {0x02, 0x90, 0x03}, 0, 0},
        {"emulation idle", {0x02, 0x70, 0x03}, 0, 0},
        {"emulation raised load", {0x02, 0x71, 0x03}, 0, 0},
        {"register write", {0x02, 0xB4, 0x30, 0x40, 0x03}, 0, 0},
        {"service write", {0x02, 0x14, 0x5C, 0x0E, 0x03}, 0, 0},
    };
    for (const auto& c : cases) {
        UnitDriver d;
        const auto reply = d.ask(c.request);
        ASSERT_EQ(reply.size(), c.length) << c.what;
        // front and back must not be called on an empty reply.
        if (c.length) {
            EXPECT_EQ(reply.front(), c.lead) << c.what;
            EXPECT_EQ(reply.back(), 0x03) << c.what;
        }
        // For the silent commands this is the only sign that the unit accepted the frame rather
        // than ignored it.
        EXPECT_EQ(d.unit.counters().framesUnderstood, 1u) << c.what;
    }
}

TEST(SimUnitFrames, SendsTheFactoryConfigurationFromRam)
{
    UnitDriver d;
    EXPECT_EQ(d.config(), kFactoryBlock);
}

TEST(SimUnitFrames, IgnoresFramesItDoesNotUnderstandAndAnswersTheNextPoll)
{
    // The payload runs from 0x11 to 0x30 and so holds no 0x02; no request can be found inside the
    // block by chance.
    Bytes lonelyBlock = withRegisters(0x10);
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"unknown command", {0x02, 0x33, 0x03}},
        {"command without its trail", {0x02, 0x0F, 0x04}},
        {"register code below register 1", {0x02, 0xB4, 0x2F, 0x11, 0x03}},
        {"register code above register 32", {0x02, 0xB4, 0x50, 0x11, 0x03}},
        {"service code below the record", {0x02, 0x14, 0x58, 0x11, 0x03}},
        {"service code above the record", {0x02, 0x14, 0x60, 0x11, 0x03}},
        {"register write without its trail", {0x02, 0xB4, 0x31, 0x11, 0x02}},
        {"a block nobody announced", lonelyBlock},
        {"noise", {0xFF, 0x00, 0x55, 0xAA, 0x03}},
    };
    for (const auto& c : cases) {
        UnitDriver d;
        const auto diagBefore = d.unit.diag().encode();
        EXPECT_TRUE(d.ask(c.bytes).empty()) << c.what;
        // An ignored frame must leave no trace in RAM or in the record, even where only its code
        // or its trail was wrong.
        EXPECT_EQ(Bytes(d.unit.ram().begin(), d.unit.ram().end()), kFactoryBlock) << c.what;
        EXPECT_EQ(d.unit.diag().encode(), diagBefore) << c.what;
        EXPECT_EQ(d.unit.counters().framesUnderstood, 0u) << c.what;
        // The poll shows that the rejected bytes do not linger and swallow the next frame.
        const auto reply = d.poll();
        ASSERT_EQ(reply.size(), 6u) << c.what;
        EXPECT_EQ(reply.front(), 0x02) << c.what;
        EXPECT_EQ(reply.back(), 0x03) << c.what;
    }
}

TEST(SimUnitFrames, FindsAPollBehindGarbageThatLooksLikeTheStartOfAFrame)
{
    // Each prefix could make a parser eat part of the poll. After 02 B4 the five bytes 02 B4 02 0F
    // 03 even end in a right trail, but 0x02 is no register code. After 02 B4 30 the fifth byte is
    // 0F instead of the trail. In both cases the poll survives only if the search resumes inside
    // the rejected bytes instead of behind them.
    const Bytes prefixes[] = {
        {0x55, 0xAA},       {0x02},       {0x02, 0x02},       {0x02, 0x0F},
        {0x02, 0xB4},       {0x02, 0x14, 0x02},               {0x03, 0x02, 0xFF},
        {0x02, 0xB4, 0x30}, {0x02, 0xEE, 0x04},
    };
    for (const auto& prefix : prefixes) {
        UnitDriver d;
        Bytes bytes = prefix;
        // Garbage and poll arrive in one piece, so no timeout can clear the garbage first.
        bytes.insert(bytes.end(), {0x02, 0x0F, 0x03});
        const auto reply = d.ask(bytes);
        ASSERT_EQ(reply.size(), 6u) << "after " << prefix.size() << " bytes of garbage";
        EXPECT_EQ(reply.front(), 0x02);
        EXPECT_EQ(reply.back(), 0x03);
        EXPECT_EQ(d.unit.counters().pollReplies, 1u);
        // The prefix that ends in 02 FF is followed by 02, not 03, and must not count as a request
        // for the configuration.
        EXPECT_EQ(d.unit.counters().configReplies, 0u);
    }
}

TEST(SimUnitFrames, DropsAHalfFrameWhoseRestComesTooLate)
{
    UnitDriver late;
    // The half frame is dropped after 150 ms but kept after 50 ms below, so the limit lies between
    // the two.
    late.ask({0x02, 0x0F}, 150 * kMillisecond);
    // The late 03 has no frame left to complete, so it gets no answer.
    EXPECT_TRUE(late.ask({0x03}).empty());
    EXPECT_EQ(late.unit.counters().framesTimedOut, 1u);

    UnitDriver inTime;
    inTime.ask({0x02, 0x0F}, 50 * kMillisecond);
    EXPECT_EQ(inTime.ask({0x03}).size(), 6u);
}
