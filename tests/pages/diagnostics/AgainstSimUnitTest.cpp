// The diagnostics page against the simulated unit, in memory on the manual clock: the technician
// reads the record, clears the errors, writes a service record and reads again.

#include "DiagPageFixture.h"
#include "sim/SimUnit.h"
#include "support/SimPort.h"

namespace vorn::testing {
namespace {

class DiagnosticsAgainstSimUnit : public DiagPageFixture {
protected:
    void SetUp() override { start(port); }

    sim::SimUnit unit{1};
    SimPort port{unit, clock};
};

TEST_F(DiagnosticsAgainstSimUnit, ReadClearServiceAndReadAgainShowsTheNewRecord)
{
    clock.setToday({2026, 12, 14});
    clock.advance(300);

    click("Button28");
    clock.advance(100);  // 34 bytes take about 35 ms on the line
    // The unit as it leaves the factory.
    EXPECT_EQ(pageTexts(), (std::vector<std::string>{"23", "7", "2019", "00/13  17:12", "00/10  23:21", "123456",
                                                     "14/06/23", "3", "2", "5", "0", "1", "3", "0", "0", "4"}));
    EXPECT_TRUE(noticeVisible());

    click("Button33");
    clock.advance(100);
    EXPECT_EQ(text("CVC"), "5") << "the page keeps the counters until the next read";

    stacho()->setText("65836");
    click("Button34");
    clock.advance(400);
    EXPECT_EQ(dialogs.count(ScriptedDialogs::Kind::Question), 0);
    ASSERT_EQ(unit.diag().mileage, 65836u);

    clock.advance(2000);
    click("Button28");
    clock.advance(100);
    EXPECT_EQ(text("STacho"), "65836");
    EXPECT_EQ(text("Servis"), "14/12/26");
    EXPECT_EQ(text("CServisu"), "4") << "the unit counts its service records: 3 before this one";
    for (const char* counter : {"CVB", "CVC", "CMB", "CMC", "CVEB", "CVEC", "CMAB", "CMAC"})
        EXPECT_EQ(text(counter), "0") << counter;
    EXPECT_EQ(page->mileage(), 65836);
    EXPECT_FALSE(page->mileageEdited());
    EXPECT_EQ(engine->stats().repliesRefused, 0u);
    EXPECT_EQ(engine->stats().diagRepliesAccepted, 2u);
    EXPECT_TRUE(engine->isPolling());
}

}  // namespace
}  // namespace vorn::testing
