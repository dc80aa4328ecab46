/*
 * Builds a main window and a tool around one manual clock, which also drives the simulated port,
 * so the unit is polled as a test advances it. SetUp hands the window its scripted dialogs before
 * the tool is created on it. Tests then bring the chart forward, act through named buttons,
 * advance the clock and read labels or the chart's data. The answer to a file dialog has to be
 * queued before the click that opens it.
 */
#pragma once
// The whole tool against the simulated unit, in memory on the manual clock, with the chart page in
// front: what a technician sees on "Graf" while the unit is polled.

#include "app/Settings.h"
#include "app/Tool.h"
#include "sim/SimUnit.h"
#include "support/ManualClock.h"
#include "support/ScriptedDialogs.h"
#include "support/SimPort.h"
#include "ui/MainWindow.h"
#include "ui/TraceChart.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace vorn::testing {

class ChartFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(work.isValid());
        form = std::make_unique<ui::MainWindow>();
        form->setDialogs(&dialogs);
        tool = std::make_unique<app::Tool>(app::Settings::load(QDir(work.path())), port, clock, clock, *form,
                                           work.path());
        tool->FormCreate();
        settle();
    }

    void TearDown() override
    {
        // The tool was given a reference to the window, so it must be gone before the window is.
        tool.reset();
        form.reset();
    }

    static void settle() { QCoreApplication::processEvents(); }

    void showChart()
    {
        form->show();
        form->showPage(ui::Page::Chart);
        settle();
    }

    void click(const char* name)
    {
        QPushButton* b = form->button(QString::fromLatin1(name));
        ASSERT_NE(b, nullptr) << name;
        b->click();
        settle();
    }

    [[nodiscard]] QString text(const char* name) const
    {
        QLabel* l = form->label(QString::fromLatin1(name));
        // A missing label reads as an empty string rather than failing the test.
        return l ? l->text() : QString();
    }

    [[nodiscard]] ui::TraceChart* chart() const { return form->control<ui::TraceChart>("ChartPlot"); }

    [[nodiscard]] QString logsFolder() const { return QDir(work.path()).filePath(QStringLiteral("data/logs")); }

    QTemporaryDir work;
    ManualClock clock;
    sim::SimUnit unit{1};
    SimPort port{unit, clock};
    ScriptedDialogs dialogs;
    std::unique_ptr<ui::MainWindow> form;
    std::unique_ptr<app::Tool> tool;
};

}  // namespace vorn::testing
