// The configuration files on the real window: save and both loads through the dialog seam, the
// title, the file list, and what a refused file leaves behind.

#include "FilesPageFixture.h"
#include "ui/FileListBox.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QListWidgetItem>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <memory>

using namespace vorn;
using Kind = vorn::testing::ScriptedDialogs::Kind;
using vorn::testing::files::kCannotOpen;
using vorn::testing::files::kCannotWrite;
using vorn::testing::files::kTitleStart;

namespace {

// The first line of the message for a damaged file; a second line gives the reason.
const QString kDamaged = QStringLiteral("Poškozený konfigurační soubor!");

// A framed file of `size` bytes whose registers count up from 0x20.
QByteArray framedFile(int size, int lead = 0x01, int trail = 0x03)
{
    // Byte i holds 0x20 + i, so a wrong offset shows in the value: register 5 is 0x25. The lead
    // and the trail then overwrite bytes 0 and 33.
    QByteArray b(size, 0);
    for (int i = 0; i < size; ++i)
        b[i] = static_cast<char>(0x20 + i);
    if (size > 0)
        b[0] = static_cast<char>(lead);
    // The trail belongs at index 33 and not at the end. A 40-byte file has it followed by six more
    // bytes, and a 33-byte file has no place for it.
    if (size > 33)
        b[33] = static_cast<char>(trail);
    return b;
}

// Adds to the page fixture a count of the whole blocks the document announced, and helpers that
// set up files, blocks and list entries. The count lets a test tell a load that was refused from
// one that put the same bytes in again.
class ConfigFilesTest : public vorn::testing::files::FilesPageFixture {
protected:
    void SetUp() override
    {
        FilesPageFixture::SetUp();
        // Every whole block the document takes is shown by every page.
        QObject::connect(&document, &model::ConfigDocument::changed, [this](model::RegisterSet r) {
            // Changes of single registers are announced by the same signal and must not be
            // counted.
            if (r.isAll())
                ++blocksShown;
        });
    }

    // Puts a block into the document as the tool holds it before a file operation (not counted
    // as a block the files shown).
    void setBlock(const model::ConfigBlock& block)
    {
        // Taking the block raises the changed signal before takeBlock() returns, so the count is
        // put back afterwards. A failed ASSERT leaves only this helper, not the test that called
        // it.
        const int shown = blocksShown;
        ASSERT_TRUE(document.takeBlock(block.bytes(), model::ConfigDocument::Source::File));
        blocksShown = shown;
    }

    QString writeFile(const QString& name, const QByteArray& content) const
    {
        // EXPECT is used because the ASSERT macros need a function returning void. The file list
        // is not told about the new file, so tests that use the list call refresh() themselves.
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        EXPECT_EQ(f.write(content), content.size());
        return path(name);
    }

    QStringList listed() const
    {
        QStringList names;
        for (int i = 0; i < views.files->fileList()->count(); ++i)
            names << views.files->fileList()->item(i)->text();
        return names;
    }

    // The technician double-clicks the entry (selecting it) in the list.
    void doubleClickEntry(const QString& name)
    {
        // The list must already show the entry, and the dialog's answer must be scripted
        // beforehand, because the whole load runs inside the emit below.
        const auto found = views.files->fileList()->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        views.files->fileList()->setCurrentItem(found.front());
        emit views.files->fileList()->listDoubleClicked();
    }

    // A block unlike the one at start-up, with both extremes among its registers.
    static model::ConfigBlock sampleBlock()
    {
        // The values run from 10 in register 1 to 227 in register 32 and all differ, so shifted or
        // swapped registers are noticed. Registers 4 and 16 then get 0x00 and 0xFF, the bytes most
        // easily lost if a block were handled as text.
        model::ConfigBlock block;
        for (int r = 1; r <= 32; ++r)
            block.setReg(r, static_cast<std::uint8_t>(r * 7 + 3));
        block.setReg(4, 0x00);
        block.setReg(16, 0xFF);
        return block;
    }

    // Whole blocks announced since SetUp(), without those put in by setBlock().
    int blocksShown = 0;
};

}  // namespace

TEST_F(ConfigFilesTest, ASaveRightAfterStartUpProposesNovyCfgAndWritesAnEmptyFramedBlock)
{
    EXPECT_EQ(form.windowTitle(), kTitleStart + QStringLiteral("Novy.cfg"));
    // The answer is scripted before the click, since the dialog is asked and answered while
    // click() runs.
    dialogs.answerSave(path(QStringLiteral("Novy.cfg")));

    form.button("Button24")->click();

    const auto* asked = dialogs.last(Kind::SaveFile);
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(asked->options.title, QStringLiteral("Uložit konfiguraci do souboru"));
    EXPECT_EQ(asked->options.proposedName, QStringLiteral("Novy.cfg"));
    EXPECT_EQ(asked->options.directory, folder);
    EXPECT_EQ(asked->options.defaultSuffix, QStringLiteral("cfg"));
    EXPECT_TRUE(asked->options.confirmOverwrite);

    // A document nobody has filled has 32 zero registers, yet the file still carries the frame, so
    // it can be loaded again.
    QByteArray expected(34, 0);
    expected[0] = 0x01;
    expected[33] = 0x03;
    EXPECT_EQ(readFile(path(QStringLiteral("Novy.cfg"))), expected);
    // Before the first save the title holds the bare proposed name; from here on it holds the full
    // path.
    EXPECT_EQ(form.windowTitle(), kTitleStart + path(QStringLiteral("Novy.cfg")));
    EXPECT_EQ(files->currentConfigFile(), path(QStringLiteral("Novy.cfg")));
}

TEST_F(ConfigFilesTest, AFileSavedAndLoadedAgainByEitherLoadGivesTheIdenticalBlock)
{
    const model::ConfigBlock saved = sampleBlock();
    setBlock(saved);
    dialogs.answerSave(path(QStringLiteral("golf.cfg")));
    form.button("Button24")->click();

    // By the open dialog: the block, and every page shows it.
    setBlock(model::ConfigBlock());
    // The document was blanked just before, so the block found after the click can only have come
    // from the file.
    dialogs.answerOpen(path(QStringLiteral("golf.cfg")));
    form.button("Button23")->click();
    EXPECT_EQ(document.block(), saved);
    EXPECT_EQ(blocksShown, 1);
    EXPECT_EQ(form.windowTitle(), kTitleStart + path(QStringLiteral("golf.cfg")));

    // By the list: the same.
    setBlock(model::ConfigBlock());
    // The first load left golf.cfg as the current name. Another name is set so that the check
    // below proves the load from the list sets it too.
    files->setCurrentConfigFile(QStringLiteral("other.cfg"));
    dialogs.answerOpen(path(QStringLiteral("golf.cfg")));
    doubleClickEntry(QStringLiteral("golf.cfg"));
    EXPECT_EQ(document.block(), saved);
    EXPECT_EQ(blocksShown, 2);
    EXPECT_EQ(files->currentConfigFile(), path(QStringLiteral("golf.cfg")));
    EXPECT_EQ(form.windowTitle(), kTitleStart + path(QStringLiteral("golf.cfg")));
    // The dialog was only a confirmation, proposing the entry.
    EXPECT_EQ(dialogs.last(Kind::OpenFile)->options.proposedName, path(QStringLiteral("golf.cfg")));
    EXPECT_EQ(dialogs.last(Kind::OpenFile)->options.title, QStringLiteral("Vyber soubor s konfigurací"));
    // Neither the save nor the two loads may have shown a message.
    EXPECT_EQ(dialogs.count(Kind::Information), 0);
}

TEST_F(ConfigFilesTest, TheListConfirmationReadsTheEntryWhateverWasPickedInTheDialog)
{
    writeFile(QStringLiteral("entry.cfg"), framedFile(34));
    // Only byte 5, which is register 5, differs between the two files: 0x77 here and 0x20 + 5 =
    // 0x25 in the entry. One byte replaces one, so the length stays 34.
    writeFile(QStringLiteral("picked.cfg"), framedFile(34, 0x01, 0x03).replace(5, 1, "\x77"));
    views.files->fileList()->refresh();

    dialogs.answerOpen(path(QStringLiteral("picked.cfg")));
    doubleClickEntry(QStringLiteral("entry.cfg"));

    // The dialog's answer counts only as consent. The file read and the name kept are those of the
    // entry, although picked.cfg was returned.
    EXPECT_EQ(document.reg(5), 0x25);
    EXPECT_EQ(files->currentConfigFile(), path(QStringLiteral("entry.cfg")));
}

TEST_F(ConfigFilesTest, AFortyByteFileIsAcceptedAndItsTailIgnored)
{
    const QString file = writeFile(QStringLiteral("long.cfg"), framedFile(40));
    dialogs.answerOpen(file);

    form.button("Button23")->click();

    EXPECT_EQ(dialogs.count(Kind::Information), 0);
    // The first 34 bytes of both sizes are the same, trail included, so the shorter file serves as
    // the expected block.
    const QByteArray head = framedFile(34);
    for (int i = 0; i < 34; ++i)
        EXPECT_EQ(document.block().byteAt(static_cast<std::size_t>(i)), static_cast<std::uint8_t>(head[i])) << i;
    EXPECT_EQ(blocksShown, 1);
}

// ---------------------------------------------------------------------------------------------
// Damaged files, by both loads

struct DamagedCase {
    // Becomes the end of the test's name, so it must be unique in the list and may hold only
    // letters, digits and, by the framework's advice, no underscore.
    const char* name;
    QByteArray content;
    const char* why;  // the line under the message
};

// Runs the same test once for each damaged content, with all the helpers of the plain fixture.
class DamagedFileTest : public ConfigFilesTest, public ::testing::WithParamInterface<DamagedCase> {};

// A damaged file could be opened and read, so its name becomes the current one and goes into the
// title although its content is refused. A file that cannot be opened leaves both names alone.
TEST_P(DamagedFileTest, IsRefusedByBothLoadsWithTheBlockUnchangedAndItsNameInTheTitle)
{
    const QString file = writeFile(QStringLiteral("bad.cfg"), GetParam().content);
    views.files->fileList()->refresh();
    const model::ConfigBlock before = sampleBlock();
    setBlock(before);

    // Both loads must end in the same state, so they share these checks. An ASSERT that fails in
    // here returns from the lambda only.
    const auto expectRefused = [&](const char* how) {
        SCOPED_TRACE(how);
        const auto* box = dialogs.last(Kind::Information);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->caption, QStringLiteral("Chyba"));
        EXPECT_EQ(box->text, kDamaged + QLatin1Char('\n') + QString::fromUtf8(GetParam().why));
        EXPECT_EQ(document.block(), before);
        // Zero also rules out a block that was taken and then put back.
        EXPECT_EQ(blocksShown, 0);
        EXPECT_EQ(files->currentConfigFile(), file);
        EXPECT_EQ(form.windowTitle(), kTitleStart + file);
        // Without this the second load could pass on the message box left by the first.
        dialogs.clear();
    };

    dialogs.answerOpen(file);
    form.button("Button23")->click();
    expectRefused("open dialog");

    // The first load already left the refused name behind. Going back to Novy.cfg, in the title as
    // well, makes the second load set both by itself.
    files->setCurrentConfigFile(QStringLiteral("Novy.cfg"));
    files->showTitle();
    dialogs.answerOpen(file);
    doubleClickEntry(QStringLiteral("bad.cfg"));
    expectRefused("list");

    // The next save proposes the refused file.
    form.button("Button24")->click();
    // No answer is scripted for this save, so it ends as cancelled; only the proposal matters.
    EXPECT_EQ(dialogs.last(Kind::SaveFile)->options.proposedName, file);
}

// Each content breaks one rule: too short by a byte, empty, wrong lead, wrong trail. The message
// counts bytes from one, so byte 34 is index 33.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedFileTest,
    ::testing::Values(DamagedCase{"ThirtyThreeBytes", framedFile(33), "Soubor má jen 33 B, konfigurace má 34 B."},
                      DamagedCase{"Empty", QByteArray(), "Soubor má jen 0 B, konfigurace má 34 B."},
                      DamagedCase{"WrongLead", framedFile(34, 0x02, 0x03), "První bajt je 0x02, konfigurace začíná 0x01."},
                      DamagedCase{"WrongTrail", framedFile(34, 0x01, 0xA2), "34. bajt je 0xA2, konfigurace končí 0x03."}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Files that cannot be read or written

enum class Unreadable { NoSuchFile, Folder, NoPermission };

// The parameter is only a kind and not a path: parameter values are made before any fixture
// exists, while the file needs the fixture's folder.
class UnreadableFileTest : public ConfigFilesTest, public ::testing::WithParamInterface<Unreadable> {};

TEST_P(UnreadableFileTest, IsReportedAndChangesNeitherBlockNorTitleNorProposedName)
{
    QString file;
    switch (GetParam()) {
    case Unreadable::NoSuchFile:
        file = path(QStringLiteral("nic.cfg"));
        break;
    // The folder bears the .cfg ending, so its name alone does not give it away.
    case Unreadable::Folder:
        ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("slozka.cfg")));
        file = path(QStringLiteral("slozka.cfg"));
        break;
    case Unreadable::NoPermission:
        if (::geteuid() == 0)
            GTEST_SKIP() << "root reads any file";
        file = writeFile(QStringLiteral("zamceno.cfg"), framedFile(34));
        // An empty permission set takes reading away from the owner as well.
        ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::Permissions()));
        break;
    }
    const model::ConfigBlock before = sampleBlock();
    setBlock(before);
    // Only the name is needed; no golf.cfg is created. It differs from both the start-up name and
    // the file being opened, so a change to either would show.
    files->setCurrentConfigFile(path(QStringLiteral("golf.cfg")));
    files->showTitle();

    dialogs.answerOpen(file);
    form.button("Button23")->click();

    const auto* box = dialogs.last(Kind::Information);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->caption, QStringLiteral("Chyba"));
    // The second line names the file the user asked for, not the current one.
    EXPECT_EQ(box->text, kCannotOpen + QLatin1Char('\n') + file);
    EXPECT_EQ(document.block(), before);
    EXPECT_EQ(blocksShown, 0);
    EXPECT_EQ(files->currentConfigFile(), path(QStringLiteral("golf.cfg")));
    EXPECT_EQ(form.windowTitle(), kTitleStart + path(QStringLiteral("golf.cfg")));
}

INSTANTIATE_TEST_SUITE_P(Files, UnreadableFileTest,
                         ::testing::Values(Unreadable::NoSuchFile, Unreadable::Folder, Unreadable::NoPermission),
                         [](const auto& info) {
                             // The lambda's return type is deduced, so each return has to build a
                             // std::string; a bare literal among them would not compile.
                             switch (info.param) {
                             case Unreadable::NoSuchFile: return std::string("NoSuchFile");
                             case Unreadable::Folder: return std::string("Folder");
                             case Unreadable::NoPermission: return std::string("NoPermission");
                             }
                             // Reached by none of the three kinds; it gives the lambda a value on
                             // the path after the switch.
                             return std::string();
                         });

TEST_F(ConfigFilesTest, ADoubleClickWithNoEntrySelectedSaysSoAndAsksNothing)
{
    writeFile(QStringLiteral("golf.cfg"), framedFile(34));
    views.files->fileList()->refresh();
    // A refresh might leave an entry selected, and the case needs none. For the same reason the
    // signal is raised directly and not through doubleClickEntry(), which selects.
    views.files->fileList()->clearSelection();
    const model::ConfigBlock before = document.block();

    emit views.files->fileList()->listDoubleClicked();

    EXPECT_EQ(dialogs.count(Kind::OpenFile), 0);
    ASSERT_EQ(dialogs.count(Kind::Information), 1);
    // With no entry there is no path to name, so the message has just its first line.
    EXPECT_EQ(dialogs.last(Kind::Information)->text, kCannotOpen);
    EXPECT_EQ(document.block(), before);
    EXPECT_EQ(files->currentConfigFile(), QStringLiteral("Novy.cfg"));
    EXPECT_EQ(blocksShown, 0);
}

TEST_F(ConfigFilesTest, AListEntryThatVanishedBeforeTheConfirmationLeavesTheNamesAsTheyWere)
{
    const QString file = writeFile(QStringLiteral("gone.cfg"), framedFile(34));
    views.files->fileList()->refresh();
    // The file goes after the refresh, so the list still shows an entry with nothing behind it.
    ASSERT_TRUE(QFile::remove(file));

    // The confirmation is answered with the file itself, so the refusal cannot be mistaken for a
    // cancelled dialog.
    dialogs.answerOpen(file);
    doubleClickEntry(QStringLiteral("gone.cfg"));

    EXPECT_EQ(dialogs.last(Kind::Information)->text, kCannotOpen + QLatin1Char('\n') + file);
    EXPECT_EQ(files->currentConfigFile(), QStringLiteral("Novy.cfg"));
    EXPECT_EQ(form.windowTitle(), kTitleStart + QStringLiteral("Novy.cfg"));
    EXPECT_EQ(blocksShown, 0);
}

TEST_F(ConfigFilesTest, AFailingSaveLeavesTheOldFileAndTheTitleAndSaysSo)
{
    const QByteArray old = framedFile(34);
    const QString file = writeFile(QStringLiteral("golf.cfg"), old);
    // The block differs from the old content; otherwise a file that had been rewritten would
    // compare equal below.
    setBlock(sampleBlock());
    // The disk fills up half way through the block.
    writer = [](QIODevice& out, QByteArrayView bytes) { return out.write(bytes.data(), 17); };

    dialogs.answerSave(file);
    form.button("Button24")->click();

    // The writer stored 17 of the 34 bytes and returned 17, not an error value. The save therefore
    // has to compare the count with the block's size to notice the failure.
    const auto* box = dialogs.last(Kind::Information);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->caption, QStringLiteral("Chyba"));
    EXPECT_EQ(box->text, kCannotWrite + QLatin1Char('\n') + file);
    EXPECT_EQ(readFile(file), old);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("golf.cfg")});  // no leftovers
    // The name answered in the dialog is not taken over when the save fails, so the next proposal
    // is still Novy.cfg.
    EXPECT_EQ(files->currentConfigFile(), QStringLiteral("Novy.cfg"));
    EXPECT_EQ(form.windowTitle(), kTitleStart + QStringLiteral("Novy.cfg"));
}

TEST_F(ConfigFilesTest, ASaveIntoTheFolderShowsInTheListAtOnceAndOneElsewhereLeavesTheList)
{
    writeFile(QStringLiteral("audi.cfg"), framedFile(34));
    views.files->fileList()->refresh();
    ASSERT_EQ(listed(), QStringList{QStringLiteral("audi.cfg")});

    dialogs.answerSave(path(QStringLiteral("skoda.cfg")));
    form.button("Button24")->click();
    // No refresh() is called here, so the save itself must have renewed the list.
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("audi.cfg"), QStringLiteral("skoda.cfg")}));

    // This path lies outside the folder the list shows, so the save must succeed and change the
    // title without adding an entry.
    const QString elsewhere = tmp.filePath(QStringLiteral("jinde.cfg"));
    dialogs.answerSave(elsewhere);
    form.button("Button24")->click();
    EXPECT_EQ(readFile(elsewhere).size(), 34);
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("audi.cfg"), QStringLiteral("skoda.cfg")}));
    EXPECT_EQ(form.windowTitle(), kTitleStart + elsewhere);
}

TEST_F(ConfigFilesTest, CancellingTheListConfirmationKeepsBlockAndTitleButTheNextSaveProposesTheEntry)
{
    const QString file = writeFile(QStringLiteral("golf.cfg"), framedFile(34));
    views.files->fileList()->refresh();
    const model::ConfigBlock before = document.block();

    // An empty optional stands for the user cancelling the dialog.
    dialogs.answerOpen(std::nullopt);
    doubleClickEntry(QStringLiteral("golf.cfg"));

    EXPECT_EQ(document.block(), before);
    EXPECT_EQ(blocksShown, 0);
    // After the cancel the title and the proposal differ: the title still shows Novy.cfg, while
    // the save below already proposes golf.cfg.
    EXPECT_EQ(form.windowTitle(), kTitleStart + QStringLiteral("Novy.cfg"));
    form.button("Button24")->click();
    EXPECT_EQ(dialogs.last(Kind::SaveFile)->options.proposedName, file);
}

TEST_F(ConfigFilesTest, CancellingTheOpenOrSaveDialogChangesNothing)
{
    const model::ConfigBlock before = sampleBlock();
    setBlock(before);

    // Neither dialog has a scripted answer, which counts as cancelling.
    form.button("Button23")->click();
    form.button("Button24")->click();

    EXPECT_EQ(dialogs.count(Kind::OpenFile), 1);
    EXPECT_EQ(dialogs.count(Kind::SaveFile), 1);
    EXPECT_EQ(document.block(), before);
    EXPECT_EQ(files->currentConfigFile(), QStringLiteral("Novy.cfg"));
    EXPECT_EQ(form.windowTitle(), kTitleStart + QStringLiteral("Novy.cfg"));
    // A cancelled save may not leave even an empty file behind.
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
}

TEST_F(ConfigFilesTest, CtrlSShowsTheServisPageAndSavesAlthoughTheMenuIsHidden)
{
    form.show();
    form.activateWindow();
    // A shortcut reaches only the active window, and activation may come with a delay, so the key
    // has to wait for it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // Starting on another page is what makes the page check after the key meaningful.
    ASSERT_NE(form.currentPage(), ui::Page::Files);
    dialogs.answerSave(path(QStringLiteral("zkratka.cfg")));

    QTest::keyClick(&form, Qt::Key_S, Qt::ControlModifier);

    EXPECT_EQ(form.currentPage(), ui::Page::Files);
    // One key press must ask exactly once, even though it both changes the page and saves.
    EXPECT_EQ(dialogs.count(Kind::SaveFile), 1);
    EXPECT_EQ(readFile(path(QStringLiteral("zkratka.cfg"))).size(), 34);
}
