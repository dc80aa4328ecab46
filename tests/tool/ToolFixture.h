#pragma once
// The whole tool on a manual clock and a recording port: the real window, the application object
// and every controller, with the dialogs answered by a script.

#include "app/Settings.h"
#include "app/Tool.h"
#include "support/FakePort.h"
#include "support/ManualClock.h"
#include "support/ScriptedDialogs.h"
#include "ui/MainWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace vorn::testing {

class ToolTest : public ::testing::Test {
public:
    using Bytes = std::vector<std::uint8_t>;

    // Starts the tool in a fresh working folder; with iniBytes, that folder holds a TESTER.INI.
    void start(const std::optional<QByteArray>& iniBytes = std::nullopt)
    {
        ASSERT_TRUE(work.isValid());
        if (iniBytes) {
            QFile f(work.filePath(QStringLiteral("TESTER.INI")));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(*iniBytes);
        }
        form = std::make_unique<ui::MainWindow>();
        form->setDialogs(&dialogs);
        tool = std::make_unique<app::Tool>(app::Settings::load(QDir(work.path())), port, clock, clock, *form,
                                           work.path());
        tool->FormCreate();
        settle();
    }

    void TearDown() override
    {
        tool.reset();
        form.reset();
    }

    // Lets messages posted for later (the boxes) run.
    static void settle() { QCoreApplication::processEvents(); }

    std::vector<Bytes> takeFrames()
    {
        std::vector<Bytes> out;
        for (auto& f : port.written)
            out.push_back(f.bytes);
        port.written.clear();
        return out;
    }

    [[nodiscard]] QString statusText(const char* name) const
    {
        auto* l = form->findChild<QLabel*>(QString::fromLatin1(name));
        return l && l->isVisibleTo(form.get()) ? l->text() : QString();
    }

    QTemporaryDir work;
    ManualClock clock;
    FakePort port{clock};
    ScriptedDialogs dialogs;
    std::unique_ptr<ui::MainWindow> form;
    std::unique_ptr<app::Tool> tool;
};

}  // namespace vorn::testing
