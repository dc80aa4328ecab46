// "zapisz" on the lambda/TPS page after a configuration came from the unit while the page stayed in
// front: the bits the page edits are its choices, every other bit of LAMST and TPSST is the block's
// as it stands now, never the one the page was shown with.

#include "PagesFixture.h"

#include <QPushButton>
#include <QRadioButton>

using namespace vorn;
using namespace vorn::pages::testing;

namespace {

model::ConfigBytes statusBitsBlock(std::uint8_t lamst, std::uint8_t tpsst)
{
    model::ConfigBytes block{};
    block.front() = 0x01;
    block.back() = 0x03;
    block[model::reg::LAMST] = lamst;
    block[model::reg::TPSST] = tpsst;
    return block;
}

TEST_F(PagesTest, ZapiszAfterAReadTakesTheBitsThePageDoesNotEditFromTheBlockReadLast)
{
    struct Case {
        const char* name;
        std::uint8_t shownLamst, shownTpsst;  // the block when the page came to the front
        std::uint8_t readLamst, readTpsst;    // the block read while it stayed there
        std::vector<const char*> clicks;      // choices made after the read
        std::uint8_t sentLamst, sentTpsst;
    };
    const Case cases[] = {
        // Bits 0, 6, 7 of LAMST and 1..7 of TPSST are the new block's; the TPS direction is the page's.
        {"new high bits arrive", 0x00, 0x00, 0xC1, 0xFE, {}, 0xC9, 0xFE},
        {"old high bits leave", 0xFF, 0xFF, 0x00, 0x00, {}, 0x08, 0x01},
        {"choices over the new block", 0x00, 0x01, 0x81, 0x80, {"Typ5", "TypOpak", "R11"}, 0xBF, 0x81},
        {"direction chosen after the read", 0x41, 0x00, 0x40, 0x6A, {"Stoupajici"}, 0x48, 0x6B},
    };
    openLink();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        committed(c.shownLamst, c.shownTpsst);
        userShowsPage(ui::Page::Readout);
        userShowsPage(ui::Page::LambdaTps);
        ASSERT_TRUE(document.takeBlock(statusBitsBlock(c.readLamst, c.readTpsst), model::ConfigDocument::Source::Unit));
        for (const char* radio : c.clicks)
            form.radio(radio)->click();
        port.written.clear();

        form.button("Button25")->click();
        clock.advance(100);

        const auto frames = framesBesidesPolls();
        ASSERT_EQ(frames.size(), 2u);
        ASSERT_EQ(frames.back().bytes.size(), 34u);
        EXPECT_EQ(frames.back().bytes[7], c.sentLamst);
        EXPECT_EQ(frames.back().bytes[3], c.sentTpsst);
        EXPECT_EQ(document.committedLamst(), c.sentLamst);
        EXPECT_EQ(document.committedTpsst(), c.sentTpsst);
    }
}

}  // namespace
