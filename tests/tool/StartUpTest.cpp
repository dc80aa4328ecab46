/*
 * Checks what the tool shows, opens and sends from start-up until it is closed, as seen through
 * the window, the recorded dialogs and what reaches the port. Time comes from a manual clock, so a
 * poll or a retry happens only when a test advances it, and the frames due by then can be compared
 * exactly. Anything that shapes start-up, such as a refusing port, has to be set before start().
 * The last three tests build the window and the tool by hand with Start::WindowFirst, where the
 * port waits for the first painted frame and real events must be waited for.
 */
#include "ToolFixture.h"

#include "ui/Colors.h"
#include "ui/WidgetKit.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

using namespace vorn::testing;
using Kind = ScriptedDialogs::Kind;

namespace {
// Every byte of a literal, NULs included.
template <std::size_t N>
QByteArray bytesOf(const char (&literal)[N])
{
    // N counts the NUL that the compiler appends, so one is taken off. The length has to be
    // passed: from the pointer alone QByteArray would stop at the first embedded NUL.
    return QByteArray(literal, N - 1);
}
}  // namespace

TEST_F(ToolTest, WithoutASettingsFileItSaysSoOnceAndUsesEveryDefault)
{
    start();
    ASSERT_EQ(dialogs.count(Kind::Information), 1);
    const auto* info = dialogs.last(Kind::Information);
    EXPECT_EQ(info->caption, QStringLiteral("Info"));
    EXPECT_EQ(info->text, QStringLiteral("Pozor v pracovním adresáři není tester.ini\r\nPoužijí se defaultní hodnoty"));
    EXPECT_EQ(form->button("Button1")->text(), QStringLiteral("Odeslat do ŘJ"));
    EXPECT_EQ(form->button("Button2")->text(), QStringLiteral("Načíst z ŘJ"));
    EXPECT_EQ(form->button("Button3")->text(), QStringLiteral("Konec"));
    EXPECT_EQ(form->button("Button6")->text(), QStringLiteral("EEPROM -> RAM"));
    for (const char* l : {"Label34", "Label35", "Label36", "Label37"})
        EXPECT_EQ(form->label(l)->text(), QStringLiteral("Bez jmena")) << l;
    EXPECT_EQ(port.openedName, "COM2");
    // Pins the edges of the range: numbers 0 and 99 without a name get the placeholder text, while
    // 100 lies outside and gives an empty string.
    EXPECT_EQ(tool->emulation().emulationName(0), QStringLiteral("Nedefinováno"));
    EXPECT_EQ(tool->emulation().emulationName(99), QStringLiteral("Nedefinováno"));
    EXPECT_TRUE(tool->emulation().emulationName(100).isEmpty());
}

TEST_F(ToolTest, AfterANormalStartTheTitleNamesNovyCfgAndTheDataFolderExists)
{
    start(QByteArray("[Komunikace]\nPort=COM7\n"));
    EXPECT_EQ(dialogs.count(Kind::Information), 0);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Tester VornSim 2.0   -->  Novy.cfg"));
    EXPECT_TRUE(QDir(work.filePath(QStringLiteral("data"))).exists());
    EXPECT_EQ(port.openedName, "COM7");
    // One entry only: DTR is raised during start-up and not toggled.
    EXPECT_EQ(port.dtrHistory, std::vector<bool>{true});
    EXPECT_TRUE(port.written.empty()) << "nothing but polls is sent, and the first one interval later";
}

TEST_F(ToolTest, ThePollIntervalComesFromTheSettingsFile)
{
    struct Case {
        const char* value;
        int firstPollAt;  // -1: never
    };
    // 0x1F4 is read as hexadecimal, 256 + 240 + 4 = 500 ms. "abc" lacks the prefix, so it is no
    // number and the default of 250 ms applies. 0 is a valid value that turns polling off.
    for (const Case c : {Case{"0x1F4", 500}, Case{"abc", 250}, Case{"100", 100}, Case{"0", -1}}) {
        // The same port object serves every case, so frames left from the case before would be
        // taken for this one's first poll.
        port.written.clear();
        start(QByteArray("[Komunikace]\nObeznik=") + c.value + "\n");
        const auto t0 = clock.now();
        // Long enough for the slowest case, 500 ms. The faster ones may send more than once, which
        // is why only the first frame is timed.
        clock.advance(1000);
        if (c.firstPollAt < 0) {
            EXPECT_TRUE(port.written.empty()) << c.value;
        } else {
            ASSERT_FALSE(port.written.empty()) << c.value;
            EXPECT_EQ(port.written[0].at - t0, c.firstPollAt) << c.value;
        }
        // The test framework calls this only after the whole test body, so the loop has to do it
        // before the next start().
        TearDown();
    }
}

TEST_F(ToolTest, RegisterNamesLabelOnlyTheEmulationLimitsAndCodePage1250IsRead)
{
    // "Mez Ř" and "Nedefinováno"-like text written as code page 1250 bytes: Ř = 0xD8, á = 0xE1.
    start(QByteArray("[REGISTRY]\nReg5=Cas\nReg30=Mez \xD8\n[Emulace]\n07=Hotov\xE1\n"));
    // Reg30 names the limit at Label35 and leaves its neighbour alone. Reg5 is read as well, but
    // can be seen only through the settings.
    EXPECT_EQ(form->label("Label34")->text(), QStringLiteral("Bez jmena"));
    EXPECT_EQ(form->label("Label35")->text(), QStringLiteral("Mez Ř"));
    EXPECT_EQ(tool->settings().registerName(5), QStringLiteral("Cas"));
    // The key is written 07 and looked up as 7, so a leading zero does not matter.
    EXPECT_EQ(tool->emulation().emulationName(7), QStringLiteral("Hotová"));
}

TEST_F(ToolTest, APortThatCannotBeOpenedIsSaidOnceAndTheRestOfStartUpStillHappens)
{
    // Set before start(), because the port is opened during it.
    port.refuseOpen = true;
    port.openError = "port COM2 neexistuje";
    start(QByteArray("[Komunikace]\nPort=COM2\n"));
    ASSERT_EQ(dialogs.count(Kind::Error), 1);
    EXPECT_TRUE(dialogs.last(Kind::Error)->text.contains(QStringLiteral("neexistuje")));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Tester VornSim 2.0   -->  Novy.cfg"));
    EXPECT_TRUE(QDir(work.filePath(QStringLiteral("data"))).exists());
    // Closed, not Lost: Lost is for a port that had been open, as in the next test.
    EXPECT_EQ(form->linkStatus()->linkState(), vorn::model::LinkState::Closed);
    EXPECT_TRUE(statusText("LinkStateLabel").contains(QStringLiteral("neexistuje")));
    EXPECT_EQ(vorn::ui::background(form->group("GroupBox2")), vorn::ui::colors::kRegimeCurrent)
        << "the idle regime is marked at start-up";
    // Time for eight polls at the default 250 ms; with the port closed none may be written or
    // raise a further box.
    clock.advance(2000);
    EXPECT_TRUE(port.written.empty());
    EXPECT_EQ(dialogs.count(Kind::Error), 1) << "said once, not once per poll";

    // The technician plugs the adapter in and connects from the status bar.
    port.refuseOpen = false;
    // Emits the status bar's own signal, so the path from there to the port is tested without
    // picking a port in the widgets. The name differs from the one in the settings file.
    emit form->linkStatus()->connectRequested(QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(form->linkStatus()->linkState(), vorn::model::LinkState::Open);
    clock.advance(250);
    EXPECT_EQ(takeFrames(), std::vector<Bytes>{(Bytes{0x02, 0x0F, 0x03})});
}

TEST_F(ToolTest, APortLostWhilePollingIsShownOnceAndComesBackByItselfWhenReplugged)
{
    start(QByteArray("[Komunikace]\nPort=COM2\n"));
    clock.advance(250);
    // Has to come before fail(), or the first quiet retry would find the port again and the link
    // would not stay lost.
    port.refuseOpen = true;  // the adapter is pulled: the device is gone
    port.openError = "port COM2 neexistuje";
    port.fail("port COM2 zmizel (odpojený kabel nebo převodník)");
    port.fail("port COM2 zmizel (odpojený kabel nebo převodník)");
    settle();
    // Discards the poll sent at 250 ms, so that the check for an empty record below sees only what
    // follows the loss.
    takeFrames();
    clock.advance(10000);  // quiet retries meanwhile
    settle();
    EXPECT_EQ(dialogs.count(Kind::Error), 1) << "said once, not once per poll or per retry";
    EXPECT_EQ(form->linkStatus()->linkState(), vorn::model::LinkState::Lost);
    // The box sends the technician to the button by the caption it shows now.
    const QString caption = form->button("ConnectButton")->text();
    EXPECT_EQ(caption, QStringLiteral("Připojit"));
    EXPECT_TRUE(dialogs.last(Kind::Error)->text.contains(QStringLiteral("stiskněte „Připojit“")))
        << dialogs.last(Kind::Error)->text.toStdString();
    EXPECT_TRUE(statusText("LinkStateLabel").contains(QStringLiteral("zmizel")));
    EXPECT_TRUE(port.written.empty()) << "no poll, no error storm";

    port.refuseOpen = false;  // plugged in again
    // Up to 2000 ms for the next quiet retry to reopen the port, then one poll interval of 250 ms.
    // Nobody presses the button here.
    clock.advance(2000 + 250);
    EXPECT_EQ(form->linkStatus()->linkState(), vorn::model::LinkState::Open);
    EXPECT_EQ(takeFrames(), std::vector<Bytes>{(Bytes{0x02, 0x0F, 0x03})});
    EXPECT_EQ(dialogs.count(Kind::Error), 1);
}

TEST_F(ToolTest, TheTechnicianCanReconnectAtOnceFromTheStatusBar)
{
    start(QByteArray("[Komunikace]\nPort=COM2\n"));
    port.fail("hang-up");
    settle();
    // The clock has not moved since the loss, so it is this request and not the quiet retry that
    // reopens the port.
    emit form->linkStatus()->connectRequested(QStringLiteral("/dev/ttyUSB1"));
    EXPECT_EQ(port.openedName, "/dev/ttyUSB1");
    takeFrames();
    clock.advance(250);
    EXPECT_EQ(takeFrames(), std::vector<Bytes>{(Bytes{0x02, 0x0F, 0x03})});
}

TEST_F(ToolTest, KonecClosesTheWindowWithDtrLoweredBeforeThePortClosesAndSendsNothing)
{
    start(QByteArray("[Komunikace]\nPort=COM2\n"));
    form->show();
    // Stays short of the first poll at 250 ms, so an empty record afterwards shows that closing
    // itself sends nothing.
    clock.advance(100);
    form->button("Button3")->click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(port.dtrHistory, (std::vector<bool>{true, false}));
    EXPECT_EQ(port.closeCount, 1);
    EXPECT_FALSE(port.isOpen());
    EXPECT_TRUE(port.written.empty());
    // Four poll intervals: polling must have ended with the window, not merely be waiting for its
    // next turn.
    clock.advance(1000);
    EXPECT_TRUE(port.written.empty());
}

TEST_F(ToolTest, TheStatusBarSaysHowLongAReplyHasBeenAwaited)
{
    start(QByteArray("[Komunikace]\nPort=COM2\n"));
    clock.advance(250);
    port.deliver({0x02, 1, 2, 3, 0, 0x03});
    // A poll sent after the reply can have waited 500 ms at most, too short a wait for the label
    // to mention.
    clock.advance(500);
    EXPECT_TRUE(statusText("WaitingLabel").isEmpty());
    EXPECT_EQ(statusText("RepliesLabel").toStdString(), "Přijato 1, odmítnuto 0");
    tool->engine().readConfiguration();  // the unit is switched off: nothing comes
    // The label must read 2 s after 2600 ms; a time rounded to the nearest second would read 3 s
    // and fail.
    clock.advance(2600);
    EXPECT_TRUE(statusText("WaitingLabel").contains(QStringLiteral("2 s"))) << statusText("WaitingLabel").toStdString();
    // A configuration reply has 34 bytes, starts with 0x01 and ends with 0x03. The diagnostics
    // record used further down is just as long but starts with 0x02.
    Bytes config(34, 0x00);
    config.front() = 0x01;
    config.back() = 0x03;
    port.deliver(config);  // the unit wakes up
    clock.advance(500);
    EXPECT_TRUE(statusText("WaitingLabel").isEmpty());
}

TEST_F(ToolTest, ASilentUnitShowsAsWaitingWhilePolling)
{
    start(QByteArray("[Komunikace]\nPort=COM2\n"));
    clock.advance(3000);
    EXPECT_FALSE(statusText("WaitingLabel").isEmpty());
}

TEST_F(ToolTest, ADiagnosticsReadIsWiredFromTheButtonToThePage)
{
    start(QByteArray("[Komunikace]\nPort=COM2\n"));
    // Still before the first poll at 250 ms, so the request from the button must be the only frame
    // taken below.
    clock.advance(100);
    takeFrames();
    form->button("Button28")->click();
    EXPECT_EQ(takeFrames(), std::vector<Bytes>{(Bytes{0x02, 0x80, 0x03})});
    Bytes record(34, 0x00);
    record.front() = 0x02;
    record.back() = 0x03;
    port.deliver(record);
    // isHidden() looks at the label's own state. isVisible() would also be false whenever the page
    // or the window around it is not shown.
    EXPECT_FALSE(form->label("NacteniDiag")->isHidden());
    clock.advance(2000);
    EXPECT_TRUE(form->label("NacteniDiag")->isHidden());
}

TEST_F(ToolTest, ASettingsFileThatCannotBeReadIsSaidOnceInTheStatusBarAndDefaultsAreUsed)
{
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    // Both files contain Port=COM7, so a reader that salvaged lines from them would open COM7
    // instead of the default COM2. In the second one \0007 is a NUL followed by the digit 7, since
    // an octal escape takes at most three digits; \07 would be a single byte.
    const Case cases[] = {
        {"binary garbage", bytesOf("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\n[Komunikace]\nPort=COM7\n")},
        // "[Komunikace]\nPort=COM7\n" as Notepad's "Unicode" without its byte-order mark.
        {"UTF-16 without BOM", bytesOf("[\0K\0o\0m\0u\0n\0i\0k\0a\0c\0e\0]\0\n\0P\0o\0r\0t\0=\0C\0O\0M\0007\0\n\0")},
    };
    for (const auto& c : cases) {
        // The record of boxes outlives a case, and the checks below want it empty.
        dialogs.clear();
        start(c.bytes);
        EXPECT_EQ(statusText("NoticeLabel"),
                  QStringLiteral("Soubor nastavení TESTER.INI nelze přečíst, platí výchozí hodnoty"))
            << c.what;
        EXPECT_EQ(port.openedName, "COM2") << c.what;
        EXPECT_EQ(form->button("Button1")->text(), QStringLiteral("Odeslat do ŘJ")) << c.what;
        EXPECT_TRUE(dialogs.calls().empty()) << c.what << ": no box, not even the missing-file one";
        // Gives a late box time to appear, for example one raised by a timer.
        clock.advance(5000);
        settle();
        EXPECT_TRUE(dialogs.calls().empty()) << c.what;
        TearDown();
    }

    start(QByteArray("[Komunikace]\nPort=COM7\n"));
    EXPECT_TRUE(statusText("NoticeLabel").isEmpty()) << "a file that reads says nothing";
}

TEST_F(ToolTest, ADataFileInPlaceOfTheFolderIsSaidAtStartUpAndASaveIntoItEndsInTheUsualBox)
{
    const QString data = work.filePath(QStringLiteral("data"));
    {
        // The inner block closes the file, and so flushes it, before the tool looks at the path.
        QFile f(data);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a folder");
    }
    start(QByteArray("[Komunikace]\nPort=COM7\n"));
    ASSERT_EQ(dialogs.count(Kind::Error), 1);
    EXPECT_EQ(dialogs.last(Kind::Error)->caption, QStringLiteral("Chyba"));
    EXPECT_EQ(dialogs.last(Kind::Error)->text,
              QStringLiteral("Složku pro konfigurační soubory nelze vytvořit, na jejím místě je soubor:\n")
                  + QDir::toNativeSeparators(data));
    EXPECT_EQ(port.openedName, "COM7") << "the rest of start-up goes on";
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Tester VornSim 2.0   -->  Novy.cfg"));

    // A path below a plain file cannot be created, so the save is bound to fail.
    const QString target = data + QStringLiteral("/pokus.cfg");
    // The answer has to be queued before the click, which asks for the file name at once.
    dialogs.answerSave(target);
    form->button("Button24")->click();
    // A failed save is reported as Information, so the Error count at the end still stands for the
    // start-up box alone.
    ASSERT_EQ(dialogs.count(Kind::Information), 1);
    EXPECT_EQ(dialogs.last(Kind::Information)->text,
              QStringLiteral("Konfigurační soubor nelze uložit!\n") + QDir::toNativeSeparators(target));
    // The title keeps the old name, because a save that failed must not make its target the
    // current file.
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Tester VornSim 2.0   -->  Novy.cfg"));
    EXPECT_TRUE(QFileInfo(data).isFile()) << "the file is left as it was";
    EXPECT_EQ(dialogs.count(Kind::Error), 1) << "said once";
}

// The program's own start: the window comes up first, the port and the configuration folder a
// moment later, after its first frame.
TEST_F(ToolTest, StartedForTheScreenTheToolOpensThePortOnlyAfterTheFirstFrame)
{
    ASSERT_TRUE(work.isValid());
    QFile ini(work.filePath(QStringLiteral("TESTER.INI")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Komunikace]\nPort=COM7\n");
    ini.close();
    form = std::make_unique<vorn::ui::MainWindow>();
    form->setDialogs(&dialogs);
    tool = std::make_unique<vorn::app::Tool>(vorn::app::Settings::load(QDir(work.path())), port, clock, clock, *form,
                                             work.path(), vorn::app::Tool::Start::WindowFirst);
    EXPECT_NE(form->page(vorn::ui::Page::Registers), nullptr);
    // page() gives null for a page not built yet, so code running before the first frame has to
    // allow for that.
    EXPECT_EQ(form->page(vorn::ui::Page::Diagnostics), nullptr) << "only the page the window opens on";

    tool->FormCreate();
    settle();
    EXPECT_FALSE(port.isOpen()) << "nothing opened before the window is on the screen";
    EXPECT_FALSE(tool->otherPagesBuilt());
    EXPECT_FALSE(QDir(work.filePath(QStringLiteral("data"))).exists());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Tester VornSim 2.0   -->  Novy.cfg")) << "the window itself is ready";

    form->show();
    // The first frame comes from real window events, which the manual clock does not drive.
    // qWaitFor runs the event loop until the port opens, for 5000 ms at most.
    ASSERT_TRUE(QTest::qWaitFor([&] { return port.isOpen(); }, 5000));
    EXPECT_EQ(port.openedName, "COM7");
    EXPECT_TRUE(QDir(work.filePath(QStringLiteral("data"))).exists());
    EXPECT_TRUE(form->firstFrameShown());
    // The other pages are there, in their places, with what the settings give them.
    ASSERT_TRUE(tool->otherPagesBuilt());
    auto* tabs = form->PageControl1();
    ASSERT_EQ(tabs->count(), 8);  // and the compare page, the chart and the calibration page
    // The first five tabs must follow the order of the Page values 0 to 4, even though four of
    // those pages are added late.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(tabs->widget(i), form->page(static_cast<vorn::ui::Page>(i))) << i;
    EXPECT_EQ(tabs->tabText(4), QStringLiteral("On board diagnostics"));
    EXPECT_EQ(form->label("Label34")->text(), QStringLiteral("Bez jmena"));
    EXPECT_EQ(tool->emulation().emulationName(0), QStringLiteral("Nedefinováno"));
    // Adding pages to the tab control must not move the user away from the page already open.
    EXPECT_EQ(form->currentPage(), vorn::ui::Page::Registers);
}

TEST_F(ToolTest, APageBuiltAfterTheFirstFrameShowsTheBlockAlreadyThere)
{
    ASSERT_TRUE(work.isValid());
    form = std::make_unique<vorn::ui::MainWindow>();
    form->setDialogs(&dialogs);
    tool = std::make_unique<vorn::app::Tool>(vorn::app::Settings::load(QDir(work.path())), port, clock, clock, *form,
                                             work.path(), vorn::app::Tool::Start::WindowFirst);
    tool->FormCreate();
    // A block taken before the other pages exist (nothing does that today, but a page must not
    // depend on having seen every notice).
    vorn::model::ConfigBytes block{};
    block.front() = 0x01;
    block.back() = 0x03;
    block[6] = 30;    // lambda threshold
    block[7] = 0x06;  // LAMST: emulation type 3
    block[30] = 77;   // register 30
    // Taken while only the Registers page exists. The widgets checked below must therefore get
    // their values from the document when their pages are built, not from a change notice.
    ASSERT_TRUE(tool->document().takeBlock(block, vorn::model::ConfigDocument::Source::Unit));
    form->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tool->otherPagesBuilt(); }, 5000));
    // The marker sits at 20 - 10 + 30 * 600 / 60 = 310. Had the page missed the block, a threshold
    // of 0 would put it at 10.
    EXPECT_EQ(form->marker("HraniceLambda")->x(), 20 - 10 + 30 * 600 / 60);
    EXPECT_TRUE(form->radio("R11")->isChecked());
    EXPECT_EQ(form->edit("Prom30")->text(), QStringLiteral("77"));
}

TEST_F(ToolTest, AStopBeforeTheFirstFrameOpensNothingAfterIt)
{
    ASSERT_TRUE(work.isValid());
    form = std::make_unique<vorn::ui::MainWindow>();
    form->setDialogs(&dialogs);
    tool = std::make_unique<vorn::app::Tool>(vorn::app::Settings::load(QDir(work.path())), port, clock, clock, *form,
                                             work.path(), vorn::app::Tool::Start::WindowFirst);
    tool->FormCreate();
    // Comes between FormCreate() and the first frame, when the opening of the port is still
    // pending and has to be called off.
    tool->stop();
    // Connected after the tool, so the tool's handler of the first frame has run once this counts.
    QSignalSpy firstFrame(form.get(), &vorn::ui::MainWindow::firstFrame);
    // The window is shown in spite of the stop, because only a painted frame sets off the handler
    // that would open the port and create the folder.
    form->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return firstFrame.count() > 0; }, 5000));
    EXPECT_FALSE(port.isOpen());
    EXPECT_FALSE(QDir(work.filePath(QStringLiteral("data"))).exists());
}
