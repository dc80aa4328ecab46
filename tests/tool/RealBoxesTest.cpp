// The tool with the window's real message boxes, each running an event loop of its own: a stop
// from outside (Ctrl+C, SIGTERM: Tool::stop, which main() wires to them) while a start-up box is
// open, and a line lost again and again while nobody answers its box.

#include "app/Settings.h"
#include "app/Tool.h"
#include "support/FakePort.h"
#include "support/ManualClock.h"
#include "ui/MainWindow.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <memory>

using namespace vorn;
using vorn::testing::FakePort;
using vorn::testing::ManualClock;

namespace {

class WithRealBoxes : public ::testing::Test {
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
        form = std::make_unique<ui::MainWindow>();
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

    [[nodiscard]] static int boxesOpen()
    {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(w) && w->isVisible())
                ++n;
        return n;
    }
    [[nodiscard]] static bool anyBoxOpen() { return boxesOpen() > 0; }

    QTemporaryDir work;
    ManualClock clock;
    std::unique_ptr<FakePort> port;
    std::unique_ptr<ui::MainWindow> form;
    std::unique_ptr<app::Tool> tool;
    QTimer watchdog;
    bool boxLeftOpen = false;
    QString boxText;
};

}  // namespace

TEST_F(WithRealBoxes, AStopWhileTheMissingFileBoxIsOpenEndsStartUpThere)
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

TEST_F(WithRealBoxes, AStopWhileABoxIsOpenWithThePortOpenLowersDtrAndClosesThePort)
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

TEST_F(WithRealBoxes, ALineLostAgainWhileItsBoxIsUnansweredOpensNoSecondBox)
{
    QFile ini(work.filePath(QStringLiteral("TESTER.INI")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Komunikace]\nPort=COM7\n");
    ini.close();
    build();
    tool->FormCreate();
    form->show();
    ASSERT_TRUE(port->isOpen());

    // Nobody at the bench: the first loss opens its box; inside that box's loop the adapter comes
    // back by itself and is lost again, five times over, before anyone looks.
    int most = 0;
    QStringList texts;
    const auto lookThenAnswer = [&] {
        most = std::max(most, boxesOpen());
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
                texts << box->text();
        closeBoxes();
    };
    port->fail("hang-up");
    QTimer::singleShot(0, [&] {
        for (int i = 0; i < 5; ++i) {
            clock.advance(app::Tool::kRetryMs);  // the quiet retry finds the adapter again
            ASSERT_TRUE(port->isOpen());
            port->fail("hang-up");
        }
        QTimer::singleShot(0, lookThenAnswer);  // after whatever those losses posted
    });
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();

    EXPECT_FALSE(boxLeftOpen);
    EXPECT_EQ(most, 1) << "one box, not one inside the other for every loss";
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts[0].startsWith(QStringLiteral("Spojení s jednotkou bylo ztraceno"))) << texts[0].toStdString();
    EXPECT_EQ(port->openCount, 6);

    // Once it has been answered, the next loss is said again.
    clock.advance(app::Tool::kRetryMs);
    ASSERT_TRUE(port->isOpen());
    most = 0;
    texts.clear();
    port->fail("hang-up");
    QTimer::singleShot(0, [&] { QTimer::singleShot(0, lookThenAnswer); });
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(most, 1);
    EXPECT_EQ(texts.size(), 1);
    EXPECT_FALSE(anyBoxOpen());
}
