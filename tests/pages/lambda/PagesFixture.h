#pragma once
// The real window with the lambda/TPS page's controllers (its choices and the emulation read-out)
// and the register page's (which shows the status bytes) on one configuration document, a link
// engine on the manual clock and a recording port, and scripted dialogs for the beep.

#include "link/EmulationSession.h"
#include "link/LinkEngine.h"
#include "model/ConfigDocument.h"
#include "pages/Pages.h"
#include "pages/lambda/EmulationController.h"
#include "pages/lambda/LambdaController.h"
#include "pages/registers/RegistersController.h"
#include "support/FakePort.h"
#include "support/ManualClock.h"
#include "support/ScriptedDialogs.h"
#include "ui/MainWindow.h"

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
        events.emulationCode = [this](std::uint8_t byte) { return session.onStateByte(byte); };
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

    // The block and committed status bytes a configuration read leaves; every page shows it.
    void committed(std::uint8_t lamst, std::uint8_t tpsst)
    {
        model::ConfigBytes block{};
        block.front() = 0x01;
        block.back() = 0x03;
        block[model::reg::LAMST] = lamst;
        block[model::reg::TPSST] = tpsst;
        ASSERT_TRUE(document.takeBlock(block, model::ConfigDocument::Source::File));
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
    model::ConfigDocument document;
    ui::MainWindow form;
    pages::PageViews views = pages::addPages(form);
    vorn::testing::ScriptedDialogs dialogs;
    PageContext context{document, engine, form, clock, clock};
    RegistersController registers{*views.registers, context};
    LambdaController page{*views.lambda, context};
    link::EmulationSession session{engine};
    EmulationController readout{*views.lambda, session};
    int liveReadings = 0;
    int notConnected = 0;
};

}  // namespace vorn::pages::testing
