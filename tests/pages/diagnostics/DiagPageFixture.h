#pragma once
// The diagnostics page in a real window, its link engine on the manual clock, the dialogs answered
// by script. Derived fixtures choose what stands behind the port: a recording port or the
// simulated unit.

#include "link/LinkEngine.h"
#include "model/ConfigDocument.h"
#include "pages/diagnostics/DiagnosticsController.h"
#include "support/FakePort.h"
#include "support/ManualClock.h"
#include "support/ScriptedDialogs.h"
#include "ui/WindowFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vorn::testing {

using Bytes = std::vector<std::uint8_t>;

// Every value field of the page, in the order a record fills them.
inline const std::array<const char*, 16> kPageFields{
    "VJednotky", "CSerie", "RVyroby", "PCelkem", "PLPG", "STacho", "Servis", "CServisu",
    "CVB", "CVC", "CMB", "CMC", "CVEB", "CVEC", "CMAB", "CMAC"};

class DiagPageFixture : public ui::testing::WindowTest {
protected:
    // Builds the engine on `port`, opens it, polls every 250 ms and puts the page on it.
    void start(link::Port& port)
    {
        WindowTest::SetUp();
        window->setDialogs(&dialogs);
        window->showPage(ui::Page::Diagnostics);
        engine = std::make_unique<link::LinkEngine>(port, clock);
        page = std::make_unique<pages::DiagnosticsController>(
            *views().diagnostics, pages::PageContext{document, *engine, *window, clock, clock});
        link::LinkEvents events;
        events.diagnostics = [this](const std::array<std::uint8_t, 34>& reply) { page->onDiagnosticsReply(reply); };
        engine->setEvents(std::move(events));
        std::string error;
        ASSERT_TRUE(engine->open("COM2", error)) << error;
        engine->setPollInterval(250);
        engine->startPolling();
    }

    void TearDown() override
    {
        page.reset();
        engine.reset();
        if (window)
            window->setDialogs(nullptr);
        WindowTest::TearDown();
    }

    void click(const char* button) { window->button(button)->click(); }
    [[nodiscard]] QLineEdit* stacho() const { return window->edit("STacho"); }
    [[nodiscard]] std::string text(const char* field) const { return window->edit(field)->text().toStdString(); }
    [[nodiscard]] std::vector<std::string> pageTexts() const
    {
        std::vector<std::string> texts;
        for (const char* f : kPageFields)
            texts.push_back(text(f));
        return texts;
    }
    [[nodiscard]] bool noticeVisible() const { return window->label("NacteniDiag")->isVisible(); }

    // A diagnostics reply: lead 0x02, the given bytes at their offsets, zeros elsewhere, trail 0x03.
    [[nodiscard]] static Bytes diagReply(std::initializer_list<std::pair<int, std::uint8_t>> bytes = {})
    {
        Bytes reply(34, 0x00);
        reply.front() = 0x02;
        reply.back() = 0x03;
        for (const auto& [at, value] : bytes)
            reply[static_cast<std::size_t>(at)] = value;
        return reply;
    }

    ManualClock clock;
    // The page keeps the record it read in the document.
    model::ConfigDocument document;
    ScriptedDialogs dialogs;
    std::unique_ptr<link::LinkEngine> engine;
    std::unique_ptr<pages::DiagnosticsController> page;
};

// The page against a recording port: the test plays the unit.
class DiagPageOnFakePort : public DiagPageFixture {
protected:
    void SetUp() override { start(port); }

    // The frames written since the last call, with the virtual time of each.
    std::vector<WrittenFrame> takeWritten()
    {
        std::vector<WrittenFrame> frames = std::move(port.written);
        port.written.clear();
        return frames;
    }
    std::vector<Bytes> takeFrames()
    {
        std::vector<Bytes> frames;
        for (WrittenFrame& f : takeWritten())
            frames.push_back(std::move(f.bytes));
        return frames;
    }
    // "odczytanie " and the unit's answer, all 34 bytes at once.
    void read(const Bytes& reply)
    {
        answerPoll();
        click("Button28");
        port.deliver(reply);
    }

    // A unit answers its polls: a request waits for the reply to a poll still on its way.
    void answerPoll()
    {
        if (engine->pollReplyOutstanding())
            port.deliver({0x02, 0, 0, 0, 0, 0x03});
    }

    FakePort port{clock};
};

inline const Bytes kPoll{0x02, 0x0F, 0x03};

}  // namespace vorn::testing
