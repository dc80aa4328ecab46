// The dated history of configurations in a folder of its own.

#include "store/ConfigFileStore.h"
#include "store/HistoryStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vorn::store;
using vorn::model::ConfigBytes;
using Reason = HistoryStore::Reason;

namespace {

// Blocks of different fill differ in all 32 registers but share the frame bytes, so each is a
// valid configuration file.
ConfigBytes block(std::uint8_t fill)
{
    ConfigBytes b{};
    b.fill(fill);
    b.front() = 0x01;
    b.back() = 0x03;
    return b;
}

class History : public ::testing::Test {
public:
    QTemporaryDir work;
    QDateTime time{QDate(2025, 3, 14), QTime(9, 5, 7)};
    // The fixture creates neither this folder nor its parent, so the history store has to make
    // both.
    [[nodiscard]] QString folder() const { return QDir(work.path()).filePath(QStringLiteral("data/history")); }
    // Reads `time` anew at each call, so a test moves the store's clock by changing that field.
    // The lambda holds `this`: a store using it must not outlive the fixture.
    [[nodiscard]] HistoryStore::Now clock() const
    {
        return [this] { return time; };
    }
};

}  // namespace

TEST_F(History, KeepsEachNewBlockAsADatedFileAndNeverOverwrites)
{
    HistoryStore history(folder(), clock());
    const auto first = history.keep(block(0x11), Reason::Read);
    ASSERT_EQ(first.error, FileError::None);
    EXPECT_EQ(QFileInfo(first.path).fileName(), QStringLiteral("2025-03-14_09-05-07_nacteno.cfg"));

    // The same second, another block and the same reason: a name of its own.
    const auto second = history.keep(block(0x22), Reason::Read);
    EXPECT_EQ(QFileInfo(second.path).fileName(), QStringLiteral("2025-03-14_09-05-07_nacteno_2.cfg"));
    // 61 seconds change both the minute and the second: 09:05:07 becomes 09:06:08.
    time = time.addSecs(61);
    const auto third = history.keep(block(0x33), Reason::Unsent);
    EXPECT_EQ(QFileInfo(third.path).fileName(), QStringLiteral("2025-03-14_09-06-08_neodeslano.cfg"));

    // Each holds its block, 34 bytes, as an ordinary configuration file.
    const ConfigFileStore files(folder());
    EXPECT_EQ(files.load(first.path).bytes, block(0x11));
    EXPECT_EQ(files.load(second.path).bytes, block(0x22));
    EXPECT_EQ(QFileInfo(third.path).size(), 34);
    // Newest first, also within one second: the copy numbered _2 stands before the one without a
    // number.
    EXPECT_EQ(history.fileNames(),
              (QStringList{"2025-03-14_09-06-08_neodeslano.cfg", "2025-03-14_09-05-07_nacteno_2.cfg",
                           "2025-03-14_09-05-07_nacteno.cfg"}));
}

TEST_F(History, KeepsNoCopyWhenNothingChangedSinceTheLastOne)
{
    {
        // The inner scope destroys this store, so the later one cannot lean on anything held in
        // memory.
        HistoryStore history(folder(), clock());
        ASSERT_FALSE(history.keep(block(0x11), Reason::Read).path.isEmpty());
        time = time.addSecs(5);
        // Five seconds on, a copy would get a free name, so only the comparison of blocks can hold
        // it back. An empty path with FileError::None means that nothing needed keeping.
        const auto again = history.keep(block(0x11), Reason::Sent);
        EXPECT_EQ(again.error, FileError::None);
        EXPECT_TRUE(again.path.isEmpty()) << "the same block, whatever the reason";
    }
    // A tool started later knows the last one from the folder.
    HistoryStore later(folder(), clock());
    EXPECT_TRUE(later.keep(block(0x11), Reason::Read).path.isEmpty());
    // One step in the fill is enough to count as a change; the folder then holds this copy and the
    // very first.
    EXPECT_FALSE(later.keep(block(0x12), Reason::Read).path.isEmpty());
    EXPECT_EQ(later.fileNames().size(), 2);
}

TEST_F(History, StaysOutOfTheFileListOfTheDataFolder)
{
    const QString data = QDir(work.path()).filePath(QStringLiteral("data"));
    ConfigFileStore files(data);
    ASSERT_TRUE(files.createFolder());
    ASSERT_EQ(files.save(QDir(data).filePath(QStringLiteral("audi.cfg")), block(0x44)), FileError::None);
    // The history lies inside the data folder, so the list must not descend into subfolders or
    // show them.
    HistoryStore history(folder(), clock());
    ASSERT_EQ(history.keep(block(0x11), Reason::Read).error, FileError::None);
    EXPECT_EQ(files.fileNames(), QStringList{QStringLiteral("audi.cfg")});
}

TEST_F(History, SaysWhenTheFolderCannotBeMade)
{
    // A file where the history folder should be.
    QDir(work.path()).mkpath(QStringLiteral("data"));
    QFile blocker(folder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    HistoryStore history(folder(), clock());
    // The failure comes back as the result of keep. The path is empty here as it is for an
    // unchanged block, so a caller has to look at the error to tell the two apart.
    const auto kept = history.keep(block(0x11), Reason::Read);
    EXPECT_EQ(kept.error, FileError::CannotWrite);
    EXPECT_TRUE(kept.path.isEmpty());
}
