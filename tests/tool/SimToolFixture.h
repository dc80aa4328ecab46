#pragma once
// The whole tool against the simulated unit, in memory and on the manual clock: the real window,
// the application object and every controller, with the dialogs answered by a script.

#include "app/Settings.h"
#include "app/Tool.h"
#include "sim/SimUnit.h"
#include "support/ManualClock.h"
#include "support/ScriptedDialogs.h"
#include "support/SimPort.h"
#include "ui/MainWindow.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace vorn::testing {

class SimToolTest : public ::testing::Test {
public:
    enum class History { OnTheWindowsThread, InTheBackground };

    // Starts the tool in a fresh working folder whose TESTER.INI holds iniBytes (the port "sim" is
    // the simulated unit); the history's copies are written as the test needs them.
    void start(const QByteArray& iniBytes = QByteArrayLiteral("[Komunikace]\nPort=sim\n"),
               History history = History::OnTheWindowsThread)
    {
        ASSERT_TRUE(work.isValid());
        QFile ini(work.filePath(QStringLiteral("TESTER.INI")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(iniBytes);
        ini.close();
        form = std::make_unique<ui::MainWindow>();
        form->setDialogs(&dialogs);
        tool = std::make_unique<app::Tool>(app::Settings::load(QDir(work.path())), port, clock, clock, *form,
                                           work.path());
        if (history == History::InTheBackground)
            tool->writeHistoryInBackground();
        tool->FormCreate();
    }

    void TearDown() override
    {
        tool.reset();
        form.reset();
    }

    // Moves the manual clock on and lets what was posted run.
    void run(int ms)
    {
        clock.advance(ms);
        QCoreApplication::processEvents();
    }

    QTemporaryDir work;
    ManualClock clock;
    sim::SimUnit unit{7};
    SimPort port{unit, clock};
    ScriptedDialogs dialogs;
    std::unique_ptr<ui::MainWindow> form;
    std::unique_ptr<app::Tool> tool;
};

}  // namespace vorn::testing
