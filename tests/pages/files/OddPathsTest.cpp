// Configuration files with names a technician may well type or be sent: blanks, Czech and Polish
// letters, quotes, a leading dash, shell characters, names at and over the file system's limit,
// symbolic links, folders that may not be written. Each one either works both ways (saved, listed,
// loaded back the same) or ends in a box that names the file, with the block and the title as
// they were.

#include "FilesPageFixture.h"
#include "ui/FileListBox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidgetItem>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>

using namespace vorn;
using Kind = vorn::testing::ScriptedDialogs::Kind;
using vorn::testing::files::kCannotOpen;
using vorn::testing::files::kCannotWrite;
using vorn::testing::files::kTitleStart;

namespace {

// A block with registers 1..32 set to 0x41..0x60, framed by 0x01 and 0x03, as a file holds it.
QByteArray fileBytes()
{
    // The register number is the index into the array, so a test can change one register by
    // position: old[5] = 0x7F in a test below replaces the 0x45 of register 5.
    QByteArray b(34, 0);
    b[0] = 0x01;
    for (int r = 1; r <= 32; ++r)
        b[r] = static_cast<char>(0x40 + r);
    b[33] = 0x03;
    return b;
}

// The same registers as the tool holds them in memory. They are taken from fileBytes(), so what a
// test puts into the document and what it expects on disk cannot drift apart.
model::ConfigBlock blockFromFile()
{
    model::ConfigBlock block;
    const QByteArray b = fileBytes();
    // The frame bytes at 0 and 33 are not registers and stay out of the block.
    for (int r = 1; r <= 32; ++r)
        block.setReg(r, static_cast<std::uint8_t>(b[r]));
    return block;
}

// The helpers go through the window's own buttons and list, with the dialogs answered by script,
// so a test covers the way from the click to the file. An ASSERT inside a helper leaves only that
// helper; the test is marked failed but runs on.
class OddPaths : public vorn::testing::files::FilesPageFixture {
protected:
    // Puts a block into the document as the tool holds it before a file operation.
    void setBlock(const model::ConfigBlock& block)
    {
        ASSERT_TRUE(document.takeBlock(block.bytes(), model::ConfigDocument::Source::File));
    }

    // Writes straight to the disk, past the store, to lay down the file that a test finds there
    // beforehand.
    static void writeFile(const QString& file, const QByteArray& content)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << file.toStdString();
        ASSERT_EQ(f.write(content), content.size());
    }

    void save(const QString& file)
    {
        // The answer has to be queued first, because click() runs the page's handler before it
        // returns.
        dialogs.answerSave(file);
        form.button("Button24")->click();
    }

    void load(const QString& file)
    {
        dialogs.answerOpen(file);
        form.button("Button23")->click();
    }

    // The match has to be exact: the names tried include *, ? and [ ], which a wildcard search
    // would read as a pattern.
    bool listed(const QString& name) const { return !views.files->fileList()->findItems(name, Qt::MatchExactly).isEmpty(); }

    void loadFromList(const QString& name)
    {
        const auto found = views.files->fileList()->findItems(name, Qt::MatchExactly);
        // Stops before front() is called on an empty result, and also catches a file listed twice.
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        views.files->fileList()->setCurrentItem(found.front());
        dialogs.answerOpen(path(name));
        emit views.files->fileList()->listDoubleClicked();
    }

    // The last box, which must name the file it is about.
    void expectBox(const QString& text, const QString& file)
    {
        // Looks only at the latest box, so a test that expects several calls this after each
        // operation. The ASSERT keeps a null box from being read below.
        const auto* box = dialogs.last(Kind::Information);
        ASSERT_NE(box, nullptr) << "no box for " << file.toStdString();
        EXPECT_EQ(box->caption, QStringLiteral("Chyba"));
        EXPECT_EQ(box->text, text + QLatin1Char('\n') + file);
    }

};

// `what` labels the failure messages. `name` is a bare file name in the first test and a full path
// in the second.
struct NameCase {
    const char* what;
    QString name;
};

}  // namespace

TEST_F(OddPaths, NamesTheFileSystemTakesAreSavedListedAndLoadedBackTheSame)
{
    // The limit is counted in UTF-8 bytes, not letters: 251 + 4 for ".cfg" makes 255, and 125
    // letters of two bytes each plus 4 make 254.
    const NameCase cases[] = {
        {"blanks and Czech letters", QStringLiteral("Škoda Octavia 1.6 MPI – zkouška.cfg")},
        {"Polish letters", QStringLiteral("Żółć gęślą jaźń.cfg")},
        {"quotes", QStringLiteral("it's a \"test\".cfg")},
        {"a leading dash", QStringLiteral("-rf.cfg")},
        {"blanks at both ends", QStringLiteral(" mezera .cfg")},
        {"shell and pattern characters", QStringLiteral("a*b?[c]$HOME;`x`&|<>.cfg")},
        {"a backslash, an ordinary character here", QStringLiteral("C:\\cesta\\auto.cfg")},
        {"255 bytes, the longest name", QString(251, QLatin1Char('a')) + QStringLiteral(".cfg")},
        {"254 bytes of two-byte letters", QString(125, QChar(0x0159)) + QStringLiteral(".cfg")},
    };
    const model::ConfigBlock saved = blockFromFile();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = path(c.name);
        setBlock(saved);
        // Forgets the boxes of the previous name, so the zero counts below speak for this name
        // alone.
        dialogs.clear();

        save(file);
        EXPECT_EQ(dialogs.count(Kind::Information), 0);
        EXPECT_EQ(readFile(file), fileBytes());
        EXPECT_EQ(form.windowTitle(), kTitleStart + file);
        EXPECT_TRUE(listed(c.name));

        // Clears the registers between the steps; otherwise a load that did nothing would still
        // compare equal to the saved block.
        setBlock(model::ConfigBlock());
        load(file);
        EXPECT_EQ(document.block(), saved);

        setBlock(model::ConfigBlock());
        loadFromList(c.name);
        EXPECT_EQ(document.block(), saved);
        EXPECT_EQ(dialogs.count(Kind::Information), 0);
    }
}

TEST_F(OddPaths, NamesTooLongForTheFileSystemAreRefusedWithABoxNamingThem)
{
    // Each folder name is one letter long, so only the whole path breaks a limit: 2100 times two
    // characters is 4200, already over 4096.
    QString deep = folder;
    for (int i = 0; i < 2100; ++i)
        deep += QStringLiteral("/d");
    // One byte over the limit in two ways: 252 + 4, and 126 * 2 + 4. The second name has only 130
    // characters, so a check that counted characters would let it through.
    const NameCase cases[] = {
        {"a name of 256 bytes", path(QString(252, QLatin1Char('a')) + QStringLiteral(".cfg"))},
        {"a name of 256 bytes in two-byte letters", path(QString(126, QChar(0x0159)) + QStringLiteral(".cfg"))},
        {"a path over 4096 bytes", deep + QStringLiteral("/x.cfg")},
    };
    const model::ConfigBlock before = blockFromFile();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setBlock(before);
        // Gives the title a known name in each round, so that a refused save that took over the
        // new name would show.
        files->setCurrentConfigFile(QStringLiteral("Novy.cfg"));
        files->showTitle();

        save(c.name);
        expectBox(kCannotWrite, c.name);
        EXPECT_EQ(form.windowTitle(), kTitleStart + QStringLiteral("Novy.cfg"));
        EXPECT_FALSE(QFileInfo::exists(c.name));

        load(c.name);
        expectBox(kCannotOpen, c.name);
        EXPECT_EQ(document.block(), before);
        EXPECT_EQ(files->currentConfigFile(), QStringLiteral("Novy.cfg"));
    }
    // Hidden entries are asked for too, so a temporary file with a leading dot left by a refused
    // save would be noticed.
    EXPECT_TRUE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

TEST_F(OddPaths, ALinkToAFileLoadsTheFileAndASaveThroughItUpdatesTheFileAndKeepsTheLink)
{
    // The technician keeps one configuration elsewhere and links it into the folder.
    const QString target = tmp.filePath(QStringLiteral("sdilene.cfg"));
    QByteArray old = fileBytes();
    // Marks the old content: register 5 is 0x7F here and 0x45 in the block saved later.
    old[5] = 0x7F;
    writeFile(target, old);
    const QString link = path(QStringLiteral("odkaz.cfg"));
    ASSERT_TRUE(QFile::link(target, link));
    // The link was made behind the list's back, so the list has to read the folder again before it
    // can show it.
    views.files->fileList()->refresh();
    ASSERT_TRUE(listed(QStringLiteral("odkaz.cfg")));

    loadFromList(QStringLiteral("odkaz.cfg"));
    EXPECT_EQ(document.reg(5), 0x7F);

    setBlock(blockFromFile());
    save(link);
    EXPECT_EQ(dialogs.count(Kind::Information), 0);
    // A save that put a new file in the place of the link would fail here and leave the target
    // with its old bytes.
    EXPECT_TRUE(QFileInfo(link).isSymLink()) << "the link stays a link";
    EXPECT_EQ(readFile(target), fileBytes()) << "the linked file holds the saved block";
    EXPECT_EQ(form.windowTitle(), kTitleStart + link);
}

TEST_F(OddPaths, ADanglingLinkCannotBeLoadedAndASaveThroughItCreatesTheFileItNames)
{
    const QString target = tmp.filePath(QStringLiteral("zatim-neni.cfg"));
    const QString link = path(QStringLiteral("visici.cfg"));
    ASSERT_TRUE(QFile::link(target, link));
    const model::ConfigBlock before = blockFromFile();
    setBlock(before);

    load(link);
    expectBox(kCannotOpen, link);
    EXPECT_EQ(document.block(), before);
    EXPECT_EQ(form.windowTitle(), kTitleStart + QStringLiteral("Novy.cfg"));

    save(link);
    // The boxes are not cleared between the two steps, so a count of one means that the save
    // raised none.
    EXPECT_EQ(dialogs.count(Kind::Information), 1) << "only the box of the load";
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readFile(target), fileBytes());
}

TEST_F(OddPaths, ALinkIntoAFolderThatIsGoneIsRefusedWithABoxNamingIt)
{
    const QString link = path(QStringLiteral("usb.cfg"));
    // The folder in the target path is never created, so unlike with the dangling link above, the
    // save cannot create the file either.
    ASSERT_TRUE(QFile::link(tmp.filePath(QStringLiteral("odpojeny-disk/auto.cfg")), link));

    save(link);
    expectBox(kCannotWrite, link);
    load(link);
    expectBox(kCannotOpen, link);
    EXPECT_EQ(form.windowTitle(), kTitleStart + QStringLiteral("Novy.cfg"));
}

TEST_F(OddPaths, AFolderThatMayNotBeWrittenRefusesTheSaveWithABoxAndKeepsTheOldFile)
{
    // The permission bits set below do not bind root, so the save would go through and the test
    // would fail.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into any folder; run the test as another user";
    const QString file = path(QStringLiteral("golf.cfg"));
    QByteArray old = fileBytes();
    old[7] = 0x10;
    writeFile(file, old);
    const auto writable = QFile::permissions(folder);
    // Reading and entering the folder stay allowed, but no entry can be created or replaced in it.
    // The file itself keeps the permissions it was written with, so the refusal comes from the
    // folder.
    ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    setBlock(blockFromFile());

    save(file);
    save(path(QStringLiteral("novy-soubor.cfg")));
    // Restored before the checks, because the temporary folder cannot be emptied at the end while
    // this one is closed to writing.
    QFile::setPermissions(folder, writable);

    // Both refusals are compared in order, since expectBox() would see only the second.
    QStringList boxes;
    for (const auto& call : dialogs.calls())
        if (call.kind == Kind::Information)
            boxes << call.text;
    EXPECT_EQ(boxes, (QStringList{kCannotWrite + QLatin1Char('\n') + file,
                                  kCannotWrite + QLatin1Char('\n') + path(QStringLiteral("novy-soubor.cfg"))}));
    EXPECT_EQ(readFile(file), old);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("golf.cfg")});
}

TEST_F(OddPaths, AFileMarkedReadOnlyIsNotReplacedButLoadsAsUsual)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes any file; run the test as another user";
    const QString file = path(QStringLiteral("chraneny.cfg"));
    QByteArray old = fileBytes();
    old[7] = 0x10;
    writeFile(file, old);
    // The folder stays writable, so the file system would allow the file to be swapped for a new
    // one; the save has to respect the mark on the file itself.
    ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    setBlock(blockFromFile());

    save(file);
    expectBox(kCannotWrite, file);
    EXPECT_EQ(readFile(file), old);

    load(file);
    EXPECT_EQ(document.reg(7), 0x10);
    // The one box is that of the refused save; the load added none.
    EXPECT_EQ(dialogs.count(Kind::Information), 1);
}
