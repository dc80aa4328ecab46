#pragma once
// The real window with the configuration controller wired to a link engine on the manual clock and
// a recording port. The two monitor hooks only note that they were called, in order.

#include "config/ConfigController.h"
#include "pages/LambdaTpsPage.h"
#include "link/LinkEngine.h"
#include "model/ToolState.h"
#include "support/FakePort.h"
#include "support/ManualClock.h"
#include "support/ScriptedDialogs.h"
#include "ui/TForm2.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vorn::config::testing {

using Bytes = std::vector<std::uint8_t>;

inline const Bytes kPoll{0x02, 0x0F, 0x03};
inline const std::string kMarkers = "PlaceThresholdMarkers";
inline const std::string kRegime = "ShowLoadRegime";

// A configuration frame: lead 0x01, the registers given (all others 0), trail 0x03.
inline Bytes blockWith(std::initializer_list<std::pair<int, std::uint8_t>> registers)
{
    Bytes b(34, 0x00);
    b.front() = 0x01;
    b.back() = 0x03;
    for (const auto& [reg, value] : registers)
        b.at(static_cast<std::size_t>(reg)) = value;
    return b;
}

inline Bytes asBytes(const model::ConfigBlock& block) { return Bytes(block.bytes().begin(), block.bytes().end()); }

class ConfigFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<ui::TForm2>();
        form->setDialogs(&dialogs);
        ConfigController::Hooks hooks;
        hooks.showLoadRegime = [this] { calls.push_back(kRegime); };
        hooks.placeThresholdMarkers = [this] { calls.push_back(kMarkers); };
        // The lambda/TPS page shows its part of a block itself.
        lambdaPage = std::make_unique<pages::LambdaTpsPage>(state, engine, *form);
        hooks.showLambdaChoices = [this] { lambdaPage->ShowBlockChoices(); };
        controller = std::make_unique<ConfigController>(state, engine, *form, clock, hooks);
        link::LinkEvents events;
        events.configuration = [this](const model::ConfigBytes& b) { controller->onConfigurationReply(b); };
        engine.setEvents(events);
    }
    void TearDown() override
    {
        controller.reset();
        lambdaPage.reset();
        form.reset();
    }

    // Shows the window and makes it active, for focus and key tests.
    void showWindow()
    {
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    // Opens the port and polls every 250 ms; the first poll goes out at now + 250.
    void openLink()
    {
        std::string error;
        ASSERT_TRUE(engine.open("COM2", error)) << error;
        engine.setPollInterval(250);
        engine.startPolling();
    }

    // Puts the bytes into the block and shows it, as a file load does.
    void show(const Bytes& bytes)
    {
        ASSERT_TRUE(state.block.accept(bytes));
        controller->ShowConfigBlock();
    }

    std::vector<Bytes> takeFrames()
    {
        std::vector<Bytes> out;
        for (const auto& f : port.written)
            out.push_back(f.bytes);
        port.written.clear();
        return out;
    }

    [[nodiscard]] QSpinBox* spin(const char* name) const
    {
        QSpinBox* s = form->spin(name);
        EXPECT_NE(s, nullptr) << name;
        return s;
    }
    [[nodiscard]] QLineEdit* edit(const char* name) const
    {
        QLineEdit* e = form->edit(name);
        EXPECT_NE(e, nullptr) << name;
        return e;
    }
    [[nodiscard]] QRadioButton* radio(const char* name) const
    {
        QRadioButton* r = form->radio(name);
        EXPECT_NE(r, nullptr) << name;
        return r;
    }
    [[nodiscard]] QString labelText(const char* name) const
    {
        QLabel* l = form->label(name);
        EXPECT_NE(l, nullptr) << name;
        return l ? l->text() : QString();
    }
    void click(const char* button)
    {
        QPushButton* b = form->button(button);
        ASSERT_NE(b, nullptr) << button;
        b->click();
    }
    [[nodiscard]] bool noticeShown() const
    {
        return !form->label("Nacteni")->isHidden() && !form->label("Nacteni1")->isHidden();
    }
    [[nodiscard]] bool noticeHidden() const
    {
        return form->label("Nacteni")->isHidden() && form->label("Nacteni1")->isHidden();
    }

    vorn::testing::ManualClock clock;
    vorn::testing::FakePort port{clock};
    link::LinkEngine engine{port, clock};
    model::ToolState state;
    vorn::testing::ScriptedDialogs dialogs;
    std::unique_ptr<ui::TForm2> form;
    std::unique_ptr<pages::LambdaTpsPage> lambdaPage;
    std::unique_ptr<ConfigController> controller;
    std::vector<std::string> calls;
};

}  // namespace vorn::config::testing
