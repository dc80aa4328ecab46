#pragma once
// The real window with the lambda/TPS page and the emulation read-out wired to it, a link engine
// on the manual clock and a recording port, and scripted dialogs for the beep.

#include "link/LinkEngine.h"
#include "model/ToolState.h"
#include "pages/EmulationReadout.h"
#include "pages/LambdaTpsPage.h"
#include "support/FakePort.h"
#include "support/ManualClock.h"
#include "support/ScriptedDialogs.h"
#include "ui/TForm2.h"

#include <QTabWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn::pages::testing {

using Bytes = std::vector<std::uint8_t>;

inline const Bytes kPollFrame{0x02, 0x0F, 0x03};

class PagesTest : public ::testing::Test {
protected:
    PagesTest()
    {
        form.setDialogs(&dialogs);
        link::LinkEvents events;
        events.emulationCode = [this](std::uint8_t byte) { return readout.ShowEmulationCode(byte); };
        events.liveValues = [this](std::uint8_t, std::uint8_t, std::uint8_t) { ++liveReadings; };
        events.notConnected = [this] { ++notConnected; };
        engine.setEvents(std::move(events));
    }

    // Opens the line and starts the poll (250 ms) at the present virtual time.
    void openLink()
    {
        std::string error;
        ASSERT_TRUE(engine.open("COM2", error)) << error;
        engine.setPollInterval(250);
        engine.startPolling();
    }

    // The technician picks a page by its tab.
    void userShowsPage(ui::Page page) { form.PageControl1()->setCurrentIndex(static_cast<int>(page)); }

    // Frames written so far other than polls, with the time each went out.
    std::vector<vorn::testing::WrittenFrame> framesBesidesPolls() const
    {
        std::vector<vorn::testing::WrittenFrame> out;
        for (const auto& frame : port.written)
            if (frame.bytes != kPollFrame)
                out.push_back(frame);
        return out;
    }
    // Times at which polls went out.
    std::vector<std::int64_t> pollTimes() const
    {
        std::vector<std::int64_t> out;
        for (const auto& frame : port.written)
            if (frame.bytes == kPollFrame)
                out.push_back(frame.at);
        return out;
    }

    QString text(const char* label) const { return form.label(label)->text(); }
    QString caption(const char* button) const { return form.button(button)->text(); }

    vorn::testing::ManualClock clock;
    vorn::testing::FakePort port{clock};
    link::LinkEngine engine{port, clock};
    model::ToolState state;
    ui::TForm2 form;
    vorn::testing::ScriptedDialogs dialogs;
    LambdaTpsPage page{state, engine, form};
    EmulationReadout readout{state, engine, form};
    int liveReadings = 0;
    int notConnected = 0;
};

}  // namespace vorn::pages::testing
