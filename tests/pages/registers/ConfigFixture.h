#pragma once
// The real window with the register page's controller, the lambda/TPS page's and the read-out's
// following one configuration document, wired to a link engine on the manual clock and a
// recording port.

#include "link/LinkEngine.h"
#include "model/ConfigDocument.h"
#include "pages/Pages.h"
#include "pages/lambda/LambdaController.h"
#include "pages/readout/ReadoutController.h"
#include "pages/registers/RegistersController.h"
#include "support/FakePort.h"
#include "support/ManualClock.h"
#include "support/ScriptedDialogs.h"
#include "ui/MainWindow.h"
#include "ui/WidgetKit.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include "ui/RegisterSpin.h"
#include <QTest>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vorn::pages::testing {

using Bytes = std::vector<std::uint8_t>;

inline const Bytes kPoll{0x02, 0x0F, 0x03};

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

// The window with its pages and the controllers that follow the document, on a given engine.
struct RegistersRig {
    RegistersRig(link::LinkEngine& engine, vorn::testing::ManualClock& clock, vorn::testing::ScriptedDialogs& dialogs,
                model::RegisterTable registers = model::registers())
    {
        form = std::make_unique<ui::MainWindow>();
        form->setDialogs(&dialogs);
        views = pages::addPages(*form, registers);
        const PageContext page{document, engine, *form, clock, clock};
        readout = std::make_unique<ReadoutController>(*views.readout, page);
        controller = std::make_unique<RegistersController>(*views.registers, page);
        lambdaPage = std::make_unique<LambdaController>(*views.lambda, page);
    }
    ~RegistersRig()
    {
        lambdaPage.reset();
        controller.reset();
        readout.reset();
        form.reset();
    }

    model::ConfigDocument document;
    std::unique_ptr<ui::MainWindow> form;
    pages::PageViews views;
    std::unique_ptr<ReadoutController> readout;
    std::unique_ptr<RegistersController> controller;
    std::unique_ptr<LambdaController> lambdaPage;
};

class ConfigFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The rig is built with the members (see below).
        link::LinkEvents events;
        events.configuration = [this](const model::ConfigBytes& b) {
            document.takeBlock(b, model::ConfigDocument::Source::Unit);
        };
        engine.setEvents(events);
    }
    void TearDown() override { rig.reset(); }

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

    // Puts the bytes into the document, as a file load does; every page shows them.
    void show(const Bytes& bytes) { ASSERT_TRUE(document.takeBlock(bytes, model::ConfigDocument::Source::File)); }

    // Where a marker stands (its left edge), on whichever page it is.
    [[nodiscard]] int markerLeft(const char* name) const
    {
        const ui::Marker* m = form->marker(name);
        EXPECT_NE(m, nullptr) << name;
        return m ? m->x() : -1;
    }
    // The regime group shown in red on the register page; empty when none is.
    [[nodiscard]] QString regimeInRed() const
    {
        for (const char* g : {"GroupBox2", "GroupBox10", "GroupBox11", "GroupBox12"})
            if (ui::background(form->group(g)) == QColor(255, 0, 0))
                return QString::fromLatin1(g);
        return {};
    }

    std::vector<Bytes> takeFrames()
    {
        std::vector<Bytes> out;
        for (const auto& f : port.written)
            out.push_back(f.bytes);
        port.written.clear();
        return out;
    }

    [[nodiscard]] ui::RegisterSpin* spin(const char* name) const
    {
        ui::RegisterSpin* s = form->spin(name);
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
    vorn::testing::ScriptedDialogs dialogs;
    std::unique_ptr<RegistersRig> rig;
    // Shorthands into the rig.
    model::ConfigDocument& document = rigDocument();
    std::unique_ptr<ui::MainWindow>& form = rigForm();
    std::unique_ptr<RegistersController>& controller = rigController();

private:
    model::ConfigDocument& rigDocument() { ensureRig(); return rig->document; }
    std::unique_ptr<ui::MainWindow>& rigForm() { ensureRig(); return rig->form; }
    std::unique_ptr<RegistersController>& rigController() { ensureRig(); return rig->controller; }
    void ensureRig()
    {
        if (!rig)
            rig = std::make_unique<RegistersRig>(engine, clock, dialogs);
    }
};

}  // namespace vorn::pages::testing
