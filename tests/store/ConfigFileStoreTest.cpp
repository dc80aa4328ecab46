/*
 * Checks the store for 34-byte configuration files against real files in a temporary folder: what
 * a save puts on disk, what a load accepts, which error a failure yields and what the folder list
 * shows. The fixture can write and read raw bytes past the store, so a save and a load that were
 * wrong in the same way would still be caught. Failing saves come from a write step the test hands
 * to the store, or from permissions and paths that cannot work. The last two tests need no folder
 * and cover the ordering of names and the error texts.
 */
#include "store/ConfigFileStore.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace vorn::store;
using vorn::model::ConfigBytes;

namespace {

// The trail goes to offset 33 whatever the size: framed(40) has 0x03 there and 0x42 from 34 to 39.
// The two guards leave out a byte the size has no room for, so framed(33) has a lead but no trail
// and framed(0) is empty.
QByteArray framed(int size, char lead = 0x01, char trail = 0x03)
{
    QByteArray b(size, char(0x42));
    if (size > 0)
        b[0] = lead;
    if (size > 33)
        b[33] = trail;
    return b;
}

// Each register has a value of its own, so a shifted or swapped byte shows: offset 1 holds 0x91
// and offset 32 holds 0xB0. The frame bytes replace the 0x90 and 0xB1 that the loop puts at the
// ends.
ConfigBytes sampleBlock()
{
    ConfigBytes b{};
    for (std::size_t i = 0; i < b.size(); ++i)
        b[i] = static_cast<std::uint8_t>(0x90 + i);
    b.front() = 0x01;
    b.back() = 0x03;
    return b;
}

class ConfigFileStoreTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test goes on without its
    // folder.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString path(const QString& name) const { return m_dir.filePath(name); }

    // Must return void for ASSERT to compile, and ASSERT leaves only this helper: the test is
    // marked failed, but its body carries on. The content is flushed when f closes at the end of
    // the scope.
    void writeRaw(const QString& name, const QByteArray& content) const
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(content), content.size());
    }

    // A file that cannot be opened reads as empty, so a comparison means something only against
    // content that is not empty.
    QByteArray readRaw(const QString& name) const
    {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Hidden and system entries count too, so a temporary file left by a save shows whatever its
    // name is.
    QStringList folderContent() const
    {
        return QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    // Must stay declared before m_store, which is built from its path.
    QTemporaryDir m_dir;
    ConfigFileStore m_store{m_dir.path()};
};

}  // namespace

TEST_F(ConfigFileStoreTest, SavedBlockIsThe34BytesAloneAndLoadsBackIdentical)
{
    const ConfigBytes block = sampleBlock();
    ASSERT_EQ(m_store.save(path("Novy.cfg"), block), FileError::None);

    // Built without sampleBlock, so the bytes on disk are compared with values that do not pass
    // through ConfigBytes.
    QByteArray expected(34, 0);
    for (int i = 0; i < 34; ++i)
        expected[i] = char(0x90 + i);
    expected[0] = 0x01;
    expected[33] = 0x03;
    EXPECT_EQ(readRaw("Novy.cfg"), expected);

    const LoadResult loaded = m_store.load(path("Novy.cfg"));
    ASSERT_TRUE(loaded.ok());
    EXPECT_EQ(loaded.bytes, block);
}

TEST_F(ConfigFileStoreTest, FreshBlockIsSavedAsLeadThirtyTwoZerosAndTrail)
{
    ASSERT_EQ(m_store.save(path("Novy.cfg"), vorn::model::ConfigBlock().bytes()), FileError::None);
    QByteArray expected(34, 0);
    expected[0] = 0x01;
    expected[33] = 0x03;
    EXPECT_EQ(readRaw("Novy.cfg"), expected);
}

TEST_F(ConfigFileStoreTest, FilesAreCheckedByLengthLeadAndTrailOnly)
{
    struct Case {
        const char* what;
        QByteArray content;
        FileError error;
    };
    // The tail from offset 34 is 0xEE, unlike the filler, and must not turn up in the loaded
    // bytes.
    QByteArray longer = framed(40);
    longer.replace(34, 6, QByteArray(6, char(0xEE)));
    QByteArray anyRegisters = framed(34);
    anyRegisters.replace(1, 32, QByteArray(32, char(0xFF)));
    // The last case is 41 bytes long with 0x42 at offset 33 and 0x03 at offset 40: the trail
    // counts at its fixed offset, not at the end of the file.
    const Case cases[] = {
        {"34 bytes", framed(34), FileError::None},
        {"40 bytes, the rest ignored", longer, FileError::None},
        {"registers are not range-checked", anyRegisters, FileError::None},
        {"33 bytes", framed(33), FileError::Damaged},
        {"empty", QByteArray(), FileError::Damaged},
        {"diagnostics lead", framed(34, 0x02), FileError::Damaged},
        {"zero lead", framed(34, 0x00), FileError::Damaged},
        {"wrong trail", framed(34, 0x01, 0x04), FileError::Damaged},
        {"trail at the end of a longer file only", framed(40, 0x01, 0x42) + QByteArray(1, 0x03), FileError::Damaged},
    };
    for (const auto& c : cases) {
        // One name serves all cases, since opening with WriteOnly truncates: the 33-byte case
        // keeps nothing of the longer content before it.
        writeRaw("case.cfg", c.content);
        const LoadResult r = m_store.load(path("case.cfg"));
        EXPECT_EQ(r.error, c.error) << c.what;
        if (c.error == FileError::None) {
            // first(34) needs at least 34 bytes, which holds for the accepted cases. After an
            // error the bytes are not looked at.
            EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(r.bytes.data()), 34), c.content.first(34)) << c.what;
        }
    }
}

TEST_F(ConfigFileStoreTest, WhatCannotBeOpenedIsReportedAsSuch)
{
    // This entry exists and has the right suffix, so a check for existence alone would not refuse
    // it.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("folder.cfg"));
    EXPECT_EQ(m_store.load(path("missing.cfg")).error, FileError::CannotOpen);
    EXPECT_EQ(m_store.load(path("folder.cfg")).error, FileError::CannotOpen);
    EXPECT_EQ(m_store.load(QString()).error, FileError::CannotOpen);  // a list with no entry selected
}

TEST_F(ConfigFileStoreTest, FileWithoutReadPermissionCannotBeOpened)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every file regardless of its permissions";
    writeRaw("locked.cfg", framed(34));
    // The content is a valid block, so only the missing read permission can make the load fail.
    ASSERT_TRUE(QFile::setPermissions(path("locked.cfg"), QFileDevice::WriteOwner));
    EXPECT_EQ(m_store.load(path("locked.cfg")).error, FileError::CannotOpen);
}

TEST_F(ConfigFileStoreTest, SaveThatFailsHalfWayLeavesTheOldFileAndNoLeftovers)
{
    writeRaw("audi.cfg", framed(34));
    const QByteArray before = readRaw("audi.cfg");
    // Taken once before the loop: as no failed save may change anything, each round is compared
    // with the same state.
    const QStringList contentBefore = folderContent();

    struct Step {
        const char* what;
        WriteStep write;
    };
    // The steps report 17, -1 and 0 instead of 34, and the save must treat each as a failure. In
    // the second, half of the bytes have already gone to the device when the error comes.
    const Step steps[] = {
        {"short write", [](QIODevice& out, QByteArrayView b) { return out.write(b.data(), b.size() / 2); }},
        {"write error after half",
         [](QIODevice& out, QByteArrayView b) {
             out.write(b.data(), b.size() / 2);
             return qint64(-1);
         }},
        {"nothing written", [](QIODevice&, QByteArrayView) { return qint64(0); }},
    };
    for (const auto& s : steps) {
        const ConfigFileStore failing(m_dir.path(), s.write);
        EXPECT_EQ(failing.save(path("audi.cfg"), sampleBlock()), FileError::CannotWrite) << s.what;
        EXPECT_EQ(readRaw("audi.cfg"), before) << s.what;
        EXPECT_EQ(folderContent(), contentBefore) << s.what << ": no temporary file may stay behind";
    }
}

TEST_F(ConfigFileStoreTest, SaveThatFailsHalfWayCreatesNoNewFile)
{
    // Half of the 34 bytes, with no old file to fall back on: neither the target nor a temporary
    // file may remain.
    const ConfigFileStore failing(m_dir.path(), [](QIODevice& out, QByteArrayView b) {
        return out.write(b.data(), 17);
    });
    EXPECT_EQ(failing.save(path("new.cfg"), sampleBlock()), FileError::CannotWrite);
    EXPECT_TRUE(folderContent().isEmpty());
    EXPECT_TRUE(failing.fileNames().isEmpty());
}

TEST_F(ConfigFileStoreTest, SaveWhereNoFileCanBeCreatedFails)
{
    writeRaw("plain.cfg", framed(34));
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("folder.cfg"));
    // In turn: a parent folder that is missing, a target that is a folder, a parent that is a
    // file, and no path at all. The file used as a parent must come out unchanged.
    EXPECT_EQ(m_store.save(path("no/such/folder/x.cfg"), sampleBlock()), FileError::CannotWrite);
    EXPECT_EQ(m_store.save(path("folder.cfg"), sampleBlock()), FileError::CannotWrite);
    EXPECT_EQ(m_store.save(path("plain.cfg/x.cfg"), sampleBlock()), FileError::CannotWrite);
    EXPECT_EQ(m_store.save(QString(), sampleBlock()), FileError::CannotWrite);
    EXPECT_EQ(readRaw("plain.cfg"), framed(34));
}

TEST_F(ConfigFileStoreTest, SaveIntoAReadOnlyFolderFailsAndKeepsTheOldFile)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    writeRaw("audi.cfg", framed(34));
    const auto writable = QFile::permissions(m_dir.path());
    // The owner may list and enter the folder, but nothing can be created or replaced in it,
    // although audi.cfg itself stays writable.
    ASSERT_TRUE(QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const FileError error = m_store.save(path("audi.cfg"), sampleBlock());
    const FileError newFile = m_store.save(path("new.cfg"), sampleBlock());
    // Restored before the results are checked, so that the temporary folder can be emptied when
    // the fixture goes.
    QFile::setPermissions(m_dir.path(), writable);
    EXPECT_EQ(error, FileError::CannotWrite);
    EXPECT_EQ(newFile, FileError::CannotWrite);
    EXPECT_EQ(readRaw("audi.cfg"), framed(34));
}

TEST_F(ConfigFileStoreTest, ListShowsANewSaveAtOnceAndOnlyCfgFilesOfTheFolder)
{
    // Of these four entries only b.cfg qualifies: the others have another suffix, a leading dot,
    // or are a folder.
    writeRaw("b.cfg", framed(34));
    writeRaw("notes.txt", "x");
    writeRaw(".hidden.cfg", framed(34));
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("sub.cfg"));
    EXPECT_EQ(m_store.fileNames(), QStringList{"b.cfg"});

    ASSERT_EQ(m_store.save(path("a.cfg"), sampleBlock()), FileError::None);
    ASSERT_EQ(m_store.save(path("UPPER.CFG"), sampleBlock()), FileError::None);
    // The suffix matches in either case, and UPPER.CFG comes last because case is ignored; by
    // character code it would come first.
    EXPECT_EQ(m_store.fileNames(), (QStringList{"a.cfg", "b.cfg", "UPPER.CFG"}));

    QTemporaryDir elsewhere;
    ASSERT_EQ(m_store.save(elsewhere.filePath("other.cfg"), sampleBlock()), FileError::None);
    EXPECT_EQ(m_store.fileNames(), (QStringList{"a.cfg", "b.cfg", "UPPER.CFG"}));
}

TEST_F(ConfigFileStoreTest, ListEntryNamesTheFileInTheFolder)
{
    ASSERT_EQ(m_store.save(m_store.pathOf("skoda.cfg"), sampleBlock()), FileError::None);
    // value(0) gives an empty name if the list is empty, so a failed listing ends in a mismatch
    // here and not in an access out of range.
    EXPECT_EQ(m_store.load(m_store.pathOf(m_store.fileNames().value(0))).bytes, sampleBlock());
    // No name gives no path, rather than the path of the folder itself; load answers an empty path
    // with CannotOpen.
    EXPECT_TRUE(m_store.pathOf(QString()).isEmpty());
}

TEST_F(ConfigFileStoreTest, CreatesItsFolderWhenMissing)
{
    const ConfigFileStore store(path("data"));
    EXPECT_TRUE(store.fileNames().isEmpty());
    EXPECT_TRUE(store.createFolder());
    EXPECT_TRUE(QFileInfo(path("data")).isDir());
    EXPECT_TRUE(store.createFolder());  // an existing folder is fine
}

TEST(ConfigFileList, IsOrderedIgnoringCaseWithNumbersByValue)
{
    QStringList names{"auto10.cfg", "Auto2.cfg", "zetor.cfg", "auto2a.cfg", "Škoda 120.cfg", "skoda 105.cfg",
                      "Seat.cfg", "auto02.cfg", "1.cfg", "AUTO2.cfg"};
    // std::sort is not stable, so names that differ only in case or leading zeros need a fixed
    // order too: AUTO2, Auto2, auto02, as their character codes have it. By value 2 comes before
    // 10, and Š sorts with s, so 105 and 120 decide between the two skodas.
    std::sort(names.begin(), names.end(), fileNameLess);
    EXPECT_EQ(names, (QStringList{"1.cfg", "AUTO2.cfg", "Auto2.cfg", "auto02.cfg", "auto2a.cfg", "auto10.cfg",
                                  "Seat.cfg", "skoda 105.cfg", "Škoda 120.cfg", "zetor.cfg"}));
}

// Only the caption and the text for a damaged file are pinned word for word. The texts for opening
// and writing must be present and differ from each other, so they can be reworded without touching
// this test.
TEST(ConfigFileErrors, EveryFailureHasItsOwnTextUnderTheCaptionChyba)
{
    EXPECT_EQ(errorCaption(), QString::fromUtf8("Chyba"));
    EXPECT_EQ(errorText(FileError::Damaged), QString::fromUtf8("Poškozený konfigurační soubor!"));
    EXPECT_TRUE(errorText(FileError::None).isEmpty());
    const QString open = errorText(FileError::CannotOpen), write = errorText(FileError::CannotWrite);
    EXPECT_FALSE(open.isEmpty());
    EXPECT_FALSE(write.isEmpty());
    EXPECT_NE(open, write);
    EXPECT_NE(open, errorText(FileError::Damaged));
}
