// A stop from outside (Ctrl+C, SIGTERM: Tool::stop, which main() wires to them) while one of
// start-up's boxes is open, with the window's real message boxes running their own event loops.

#include "app/Settings.h"
#include "app/Tool.h"
#include "support/FakePort.h"
#include "support/ManualClock.h"
#include "ui/TForm2.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <memory>

using namespace vorn;
using vorn::testing::FakePort;
using vorn::testing::ManualClock;

namespace {

class StopDuringStartUp : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(work.isValid());
        // Should a box stay open, the test fails instead of waiting for ever.
        watchdog.setSingleShot(true);
        watchdog.setInterval(20000);
        QObject::connect(&watchdog, &QTimer::timeout, [this] {
            boxLeftOpen = true;
            closeBoxes();
        });
        watchdog.start();
    }

    void TearDown() override
    {
        watchdog.stop();
        tool.reset();
        form.reset();
    }

    static void closeBoxes()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible())
                d->reject();
    }

    // The tool as main() builds it, with the window's own boxes.
    void build()
    {
        form = std::make_unique<ui::TForm2>();
        port = std::make_unique<FakePort>(clock);
        tool = std::make_unique<app::Tool>(app::Settings::load(QDir(work.path())), *port, clock, clock, *form,
                                           work.path());
    }

    // The stop arrives inside the loop of the box open next; what that box says is kept.
    void stopInTheNextBox()
    {
        QTimer::singleShot(0, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                boxText = box->text();
            tool->stop();
        });
    }

    [[nodiscard]] static bool anyBoxOpen()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(w) && w->isVisible())
                return true;
        return false;
    }

    QTemporaryDir work;
    ManualClock clock;
    std::unique_ptr<FakePort> port;
    std::unique_ptr<ui::TForm2> form;
    std::unique_ptr<app::Tool> tool;
    QTimer watchdog;
    bool boxLeftOpen = false;
    QString boxText;
};

}  // namespace

TEST_F(StopDuringStartUp, WhileTheMissingFileBoxIsOpenEndsStartUpThere)
{
    const QString ini = QDir(work.path()).filePath(QStringLiteral("TESTER.INI"));
    const struct {
        const char* what;
        std::function<bool()> make;
    } cases[] = {
        {"no TESTER.INI", [] { return true; }},
        {"TESTER.INI is a folder", [&] { return QDir().mkdir(ini); }},
        // Opening it would wait for a writer for ever; it is no settings file.
        {"TESTER.INI is a FIFO", [&] { return ::mkfifo(QFile::encodeName(ini).constData(), 0600) == 0; }},
    };
    for (const auto& c : cases) {
        QDir(ini).removeRecursively();
        QFile::remove(ini);
        ASSERT_TRUE(c.make()) << c.what;
        boxText.clear();
        build();

        stopInTheNextBox();
        tool->FormCreate();  // returns once its box has been closed

        EXPECT_EQ(boxText, app::kMissingFileText.toString()) << c.what << ": the stop came while the box was open";
        EXPECT_FALSE(anyBoxOpen()) << c.what;
        EXPECT_FALSE(boxLeftOpen) << c.what;
        EXPECT_EQ(port->openCount, 0) << c.what << ": the port is not opened after the stop";
        EXPECT_FALSE(QFileInfo::exists(work.filePath(QStringLiteral("data")))) << c.what;
        EXPECT_TRUE(form->windowTitle().isEmpty()) << c.what;
        EXPECT_FALSE(form->isVisible()) << c.what;
        clock.advance(5000);
        QCoreApplication::processEvents();
        EXPECT_TRUE(port->written.empty()) << c.what;
        EXPECT_FALSE(anyBoxOpen()) << c.what << ": no box comes after the stop";
        tool.reset();
        form.reset();
    }
}

TEST_F(StopDuringStartUp, WhileABoxIsOpenWithThePortOpenLowersDtrAndClosesThePort)
{
    // The start-up box about the data folder comes once the port is open.
    QFile data(work.filePath(QStringLiteral("data")));
    ASSERT_TRUE(data.open(QIODevice::WriteOnly));
    data.close();
    QFile ini(work.filePath(QStringLiteral("TESTER.INI")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Komunikace]\nPort=COM7\n");
    ini.close();
    build();
    tool->FormCreate();
    form->show();
    ASSERT_EQ(port->dtrHistory, std::vector<bool>{true});

    stopInTheNextBox();
    QCoreApplication::processEvents();  // the box, and inside it the stop

    EXPECT_TRUE(boxText.startsWith(QStringLiteral("Složku pro konfigurační soubory nelze vytvořit"))) << boxText.toStdString();
    EXPECT_FALSE(anyBoxOpen());
    EXPECT_FALSE(boxLeftOpen);
    EXPECT_EQ(port->dtrHistory, (std::vector<bool>{true, false}));
    EXPECT_EQ(port->closeCount, 1);
    EXPECT_FALSE(port->isOpen());
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(port->written.empty()) << "nothing is sent on the way out";
}
