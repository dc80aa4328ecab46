// A whole emulation read-out against the simulated unit in memory, on the manual clock: the start
// click, the unit's walk through its states over several seconds, the final state, and the
// configuration read back into the block.

#include "link/LinkEngine.h"
#include "model/ToolState.h"
#include "pages/EmulationReadout.h"
#include "sim/SimUnit.h"
#include "support/ManualClock.h"
#include "support/SimPort.h"
#include "ui/TForm2.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vorn;

namespace {

struct RunCase {
    const char* name;
    const char* button;
    std::uint8_t finalCode;
    std::vector<int> codesShown;  // each state once, in the order the unit walked through them
    int emulationType;            // LAMST bits (2, 1) of the configuration read back
};

class EmulationAgainstSimUnit : public ::testing::TestWithParam<RunCase> {
protected:
    void SetUp() override
    {
        link::LinkEvents events;
        events.emulationCode = [this](std::uint8_t byte) {
            const bool goOn = readout.ShowEmulationCode(byte);
            const int shown = form.label("EmHex")->text().toInt(nullptr, 16);
            if (codesShown.empty() || codesShown.back() != shown)
                codesShown.push_back(shown);
            return goOn;
        };
        // Stands in for the configuration's handling of a reply: the block taken over, TpsRising
        // from it, and the call to show it recorded.
        events.configuration = [this](const model::ConfigBytes& bytes) {
            ASSERT_TRUE(state.block.accept(bytes));
            state.tpsRising = model::BitIsSet(state.block.reg(model::reg::TPSST), model::bits::TpsRising);
            ++configurationsShown;
        };
        events.liveValues = [this](std::uint8_t, std::uint8_t, std::uint8_t) { ++liveReadings; };
        engine.setEvents(std::move(events));
        std::string error;
        ASSERT_TRUE(engine.open("sim", error)) << error;
        engine.startPolling();
    }

    vorn::testing::ManualClock clock;
    sim::SimUnit unit{7};
    vorn::testing::SimPort port{unit, clock};
    link::LinkEngine engine{port, clock};
    model::ToolState state;
    ui::TForm2 form;
    pages::EmulationReadout readout{state, engine, form};

    std::vector<int> codesShown;
    int configurationsShown = 0;
    int liveReadings = 0;
};

}  // namespace

TEST_P(EmulationAgainstSimUnit, RunsFromTheStartClickToTheFinalStateAndReadsTheConfigurationBack)
{
    const RunCase& c = GetParam();
    unit.forceEmulationFinal(c.finalCode);
    clock.advance(300);

    form.button(c.button)->click();
    ASSERT_TRUE(state.emulationActive);
    ASSERT_TRUE(unit.emulationRunning());
    std::int64_t waited = 0;
    while (state.emulationActive && waited < 15'000) {
        clock.advance(50);
        waited += 50;
    }
    ASSERT_FALSE(state.emulationActive) << "no final state within 15 s";
    EXPECT_GT(waited, 5'000);  // four intermediate states of 1.5 s each come first
    clock.advance(400);        // the configuration reply, then the poll again

    EXPECT_EQ(codesShown, c.codesShown);
    EXPECT_EQ(configurationsShown, 1);
    EXPECT_EQ(state.block.bytes(), unit.ram());
    EXPECT_EQ((state.block.reg(model::reg::LAMST) >> 1) & 0x3, c.emulationType);
    EXPECT_EQ(form.button("Button27")->text(), QStringLiteral("Spusť emulace volnoběh"));
    EXPECT_EQ(form.button("Button32")->text(), QStringLiteral("Spusť emulace zvýšené"));
    EXPECT_TRUE(engine.isPolling());
    EXPECT_GT(liveReadings, 0);  // the poll replies are live readings again
    EXPECT_EQ(engine.stats().repliesRefused, 0u);
}

INSTANTIATE_TEST_SUITE_P(EmulationReadout, EmulationAgainstSimUnit,
                         ::testing::Values(RunCase{"IdleEmulationDone", "Button27", 5, {1, 2, 3, 4, 5}, 1},
                                           RunCase{"RaisedLoadEmulationFailed", "Button32", 10,
                                                   {11, 12, 13, 14, 10}, 0}),
                         [](const auto& info) { return std::string(info.param.name); });
