// A whole emulation read-out against the simulated unit in memory, on the manual clock: the start
// click, the unit's walk through its states over several seconds, the final state, and the
// configuration read back into the block.

#include "link/EmulationSession.h"
#include "link/LinkEngine.h"
#include "model/ConfigDocument.h"
#include "pages/Pages.h"
#include "pages/lambda/EmulationController.h"
#include "sim/SimUnit.h"
#include "support/ManualClock.h"
#include "support/SimPort.h"
#include "ui/MainWindow.h"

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
            const bool goOn = session.onStateByte(byte);
            const int shown = form.label("EmHex")->text().toInt(nullptr, 16);
            if (codesShown.empty() || codesShown.back() != shown)
                codesShown.push_back(shown);
            return goOn;
        };
        // As the tool does: the reply goes into the document; its taking is counted.
        events.configuration = [this](const model::ConfigBytes& bytes) {
            ASSERT_TRUE(document.takeBlock(bytes, model::ConfigDocument::Source::Unit));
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
    model::ConfigDocument document;
    ui::MainWindow form;
    const pages::PageViews views = pages::addPages(form);
    link::EmulationSession session{engine};
    pages::EmulationController readout{*views.lambda, session};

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
    ASSERT_TRUE(engine.emulationRunning());
    ASSERT_TRUE(unit.emulationRunning());
    std::int64_t waited = 0;
    while (engine.emulationRunning() && waited < 15'000) {
        clock.advance(50);
        waited += 50;
    }
    ASSERT_FALSE(engine.emulationRunning()) << "no final state within 15 s";
    EXPECT_GT(waited, 5'000);  // four intermediate states of 1.5 s each come first
    clock.advance(400);        // the configuration reply, then the poll again

    EXPECT_EQ(codesShown, c.codesShown);
    EXPECT_EQ(configurationsShown, 1);
    EXPECT_EQ(document.block().bytes(), unit.ram());
    EXPECT_EQ((document.reg(model::reg::LAMST) >> 1) & 0x3, c.emulationType);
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
