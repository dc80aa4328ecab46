// A frame the tool wrote, read back for what it did to the unit.

#include "link/WrittenFrame.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// Qualified: the test support has a WrittenFrame of its own.
using FrameKind = vorn::link::WrittenFrame::Kind;
}  // namespace

// Each row's bytes go through describeWritten and all four result fields are compared, so a row
// also pins the zeros: Block and Other frames report code 0, and only RegisterWrite carries a
// register number.
TEST(WrittenFrame, TellsEachFrameTheToolSendsByItsBytes)
{
    // The two 34-byte vectors differ only in the last byte, so the trail alone decides between
    // Block and Other.
    std::vector<std::uint8_t> block(34, 0x44);
    block.front() = 0x01;
    block.back() = 0x03;
    std::vector<std::uint8_t> notBlock = block;
    notBlock.back() = 0x04;
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
        FrameKind kind;
        std::uint8_t code;
        int registerNumber;
        std::uint8_t value;
    } cases[] = {
        {"poll", {0x02, 0x0F, 0x03}, FrameKind::Poll, 0x0F, 0, 0},
        {"store to EEPROM", {0x02, 0x04, 0x03}, FrameKind::Command, 0x04, 0, 0},
        {"factory reset", {0x02, 0x50, 0x03}, FrameKind::Command, 0x50, 0, 0},
        {"register 1", {0x02, 0xB4, 0x30, 0x41, 0x03}, FrameKind::RegisterWrite, 0xB4, 1, 0x41},
        {"register 32", {0x02, 0xB4, 0x4F, 0x07, 0x03}, FrameKind::RegisterWrite, 0xB4, 32, 0x07},
        {"register code below 1", {0x02, 0xB4, 0x2F, 0x07, 0x03}, FrameKind::Other, 0, 0, 0},
        {"register code above 32", {0x02, 0xB4, 0x50, 0x07, 0x03}, FrameKind::Other, 0, 0, 0},
        {"service field", {0x02, 0x14, 0x5A, 0x09, 0x03}, FrameKind::ServiceWrite, 0x5A, 0, 0x09},
        {"configuration block", block, FrameKind::Block, 0, 0, 0},
        {"34 bytes with a wrong trail", notBlock, FrameKind::Other, 0, 0, 0},
        {"command without its trail", {0x02, 0x04, 0x04}, FrameKind::Other, 0, 0, 0},
        {"nothing", {}, FrameKind::Other, 0, 0, 0},
    };
    // The register number is the second frame byte minus 0x2F: 0x30 gives 1 and 0x4F gives 32.
    // 0x2F and 0x50 fall just outside, and the whole frame becomes Other even though it starts
    // with 0xB4.
    for (const auto& c : cases) {
        const vorn::link::WrittenFrame w = vorn::link::describeWritten(c.bytes);
        EXPECT_EQ(w.kind, c.kind) << c.what;
        EXPECT_EQ(w.code, c.code) << c.what;
        EXPECT_EQ(w.registerNumber, c.registerNumber) << c.what;
        EXPECT_EQ(w.value, c.value) << c.what;
    }
}
