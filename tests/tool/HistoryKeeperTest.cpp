// The configuration's history written as the program writes it: on a thread of its own, in the
// order the document moved, each block taken at the document's notice, the status-bar line back on
// the window's thread, and nothing lost when the keeper goes.

#include "SimToolFixture.h"

#include "app/HistoryKeeper.h"
#include "model/ConfigDocument.h"
#include "store/ConfigFileStore.h"
#include "store/HistoryStore.h"
#include "ui/LinkStatusBar.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

// Names in a failure as text.
void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

using namespace vorn;
using namespace vorn::testing;
using model::ConfigBytes;

namespace {

constexpr int kDeadlineMs = 10000;

ConfigBytes block(std::uint8_t fill)
{
    ConfigBytes b{};
    b.fill(fill);
    b.front() = 0x01;
    b.back() = 0x03;
    return b;
}

// A document, its history in a fresh folder and the keeper writing in the background, with the
// status-bar lines and the thread each came on.
class Keeper : public ::testing::Test {
public:
    struct Line {
        QString text;
        QThread* thread;
    };

    void SetUp() override { ASSERT_TRUE(work.isValid()); }

    void start()
    {
        history = std::make_unique<store::HistoryStore>(folder(), [this] { return time; });
        keeper = std::make_unique<app::HistoryKeeper>(document, *history, [this](const QString& text) {
            lines.push_back({text, QThread::currentThread()});
        });
        QObject::connect(keeper.get(), &app::HistoryKeeper::kept, keeper.get(),
                         [this](const QString& path) { kept.push_back(QFileInfo(path).fileName()); });
        keeper->writeInBackground();
    }

    void readFromUnit(const ConfigBytes& bytes) { document.takeBlock(bytes, model::ConfigDocument::Source::Unit); }

    [[nodiscard]] QString folder() const { return QDir(work.path()).filePath(QStringLiteral("data/history")); }

    // The history files by name: by the time in the name, then by the reason, then by the number
    // after it.
    [[nodiscard]] QStringList onDisk() const
    {
        return QDir(folder()).entryList({QStringLiteral("*.cfg")}, QDir::Files, QDir::Name);
    }

    [[nodiscard]] ConfigBytes bytesOf(const QString& name) const
    {
        const store::LoadResult loaded = store::ConfigFileStore(folder()).load(QDir(folder()).filePath(name));
        EXPECT_TRUE(loaded.ok()) << name.toStdString();
        return loaded.bytes;
    }

    QTemporaryDir work;
    QDateTime time{QDate(2025, 3, 14), QTime(9, 5, 7)};
    model::ConfigDocument document;
    std::unique_ptr<store::HistoryStore> history;
    std::unique_ptr<app::HistoryKeeper> keeper;
    std::vector<Line> lines;
    QStringList kept;
};

}  // namespace

TEST_F(Keeper, AReadAndEditsNeverSentThenReadOverAreBothKeptAndSaidOnTheWindowsThread)
{
    start();
    const ConfigBytes first = block(0x11);
    const ConfigBytes second = block(0x22);
    readFromUnit(first);
    document.setRegister(5, 0x77);
    const ConfigBytes edited = document.block().bytes();
    ASSERT_NE(edited, first);
    readFromUnit(second);
    EXPECT_TRUE(lines.empty()) << "the line comes through the event loop, never from the document's notice";

    ASSERT_TRUE(QTest::qWaitFor([&] { return kept.size() == 3; }, kDeadlineMs)) << kept.join(QStringLiteral(" ")).toStdString();
    const QStringList names{QStringLiteral("2025-03-14_09-05-07_nacteno.cfg"),
                            QStringLiteral("2025-03-14_09-05-07_neodeslano.cfg"),
                            QStringLiteral("2025-03-14_09-05-07_nacteno_2.cfg")};
    EXPECT_EQ(kept, names) << "in the order the document moved";
    const QStringList byName{names[0], names[2], names[1]};
    EXPECT_EQ(onDisk(), byName);
    EXPECT_EQ(bytesOf(names[0]), first) << "the edit made after the read is not in the read's copy";
    EXPECT_EQ(bytesOf(names[1]), edited);
    EXPECT_EQ(bytesOf(names[2]), second);

    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, QStringLiteral("Neodeslané změny uloženy do historie: 2025-03-14_09-05-07_neodeslano.cfg"));
    EXPECT_EQ(lines[0].thread, QThread::currentThread());

    // The same block read again: the last copy holds it already.
    readFromUnit(second);
    keeper.reset();
    EXPECT_EQ(onDisk(), byName);
}

TEST_F(Keeper, ACopyTakenBeforeAnotherVehicleIsChosenGoesWhereItWasToGo)
{
    start();
    const QString vehicle = QDir(work.path()).filePath(QStringLiteral("data/vozidla/1AB 2345/history"));
    readFromUnit(block(0x11));
    keeper->setFolder(vehicle);
    // The same block, read again for the vehicle: its history has none yet.
    readFromUnit(block(0x11));
    readFromUnit(block(0x22));
    keeper->setFolder(folder());
    readFromUnit(block(0x33));
    ASSERT_TRUE(QTest::qWaitFor([&] { return kept.size() == 4; }, kDeadlineMs)) << kept.join(QStringLiteral(" ")).toStdString();
    keeper.reset();
    EXPECT_EQ(onDisk(), (QStringList{QStringLiteral("2025-03-14_09-05-07_nacteno.cfg"),
                                     QStringLiteral("2025-03-14_09-05-07_nacteno_2.cfg")}));
    EXPECT_EQ(bytesOf(QStringLiteral("2025-03-14_09-05-07_nacteno_2.cfg")), block(0x33));
    EXPECT_EQ(QDir(vehicle).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("2025-03-14_09-05-07_nacteno.cfg"),
                           QStringLiteral("2025-03-14_09-05-07_nacteno_2.cfg")}));
}

TEST_F(Keeper, AHistoryFolderThatCannotBeMadeIsSaidAfterEachFailedWrite)
{
    ASSERT_TRUE(QDir(work.path()).mkpath(QStringLiteral("data")));
    QFile inTheWay(folder());
    ASSERT_TRUE(inTheWay.open(QIODevice::WriteOnly));
    inTheWay.close();
    start();

    readFromUnit(block(0x11));
    ASSERT_TRUE(QTest::qWaitFor([&] { return lines.size() == 1; }, kDeadlineMs));
    document.setRegister(5, 0x77);
    readFromUnit(block(0x22));
    ASSERT_TRUE(QTest::qWaitFor([&] { return lines.size() == 3; }, kDeadlineMs));

    const QString readFailed = QStringLiteral("Konfiguraci nelze uložit do historie (%1)").arg(folder());
    const QString unsentFailed = QStringLiteral("Neodeslané změny nelze uložit do historie (%1)").arg(folder());
    const std::vector<QString> expected{readFailed, unsentFailed, readFailed};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(lines[i].text, expected[i]) << i;
        EXPECT_EQ(lines[i].thread, QThread::currentThread()) << i;
    }
    EXPECT_TRUE(kept.isEmpty());
    EXPECT_TRUE(QFileInfo(folder()).isFile()) << "the file in the way is left as it was";
}

TEST_F(Keeper, CopiesAskedForJustBeforeTheKeeperGoesAreAllWrittenInOrderAndNamedByTheirNotice)
{
    start();
    // Twenty blocks read one after another faster than any disk, the clock moving on a second
    // after every fifth: each copy is named by the time the block came, not the time it was written.
    constexpr int kCopies = 20;
    QStringList names;
    for (int i = 0; i < kCopies; ++i) {
        readFromUnit(block(static_cast<std::uint8_t>(0x40 + i)));
        const QString stem = time.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss_")) + QStringLiteral("nacteno");
        names << (i % 5 == 0 ? stem + QStringLiteral(".cfg") : stem + QStringLiteral("_%1.cfg").arg(i % 5 + 1));
        if (i % 5 == 4)
            time = time.addSecs(1);
    }
    keeper.reset();

    ASSERT_EQ(onDisk(), names);
    for (int i = 0; i < kCopies; ++i)
        EXPECT_EQ(bytesOf(names[i]), block(static_cast<std::uint8_t>(0x40 + i))) << names[i].toStdString();
    QCoreApplication::processEvents();
    EXPECT_TRUE(kept.isEmpty()) << "what was still on its way to the keeper went with it";
}

// The program's own wiring: a sitting against the simulated unit with the history written in the
// background; the status bar and the compare page follow the copies once they are on disk.
class KeeperInTheTool : public SimToolTest {
public:
    void SetUp() override
    {
        start(QByteArrayLiteral("[Komunikace]\nPort=sim\n"), History::InTheBackground);
        run(300);
    }
    [[nodiscard]] QStringList historyChoices() const
    {
        QStringList out;
        auto* box = form->findChild<QComboBox*>(QStringLiteral("CompareLeft"));
        for (int i = 0; box && i < box->count(); ++i)
            if (box->itemText(i).startsWith(QStringLiteral("historie ")))
                out << box->itemText(i).mid(9);
        return out;
    }
};

TEST_F(KeeperInTheTool, TheStatusBarAndTheComparePageFollowTheCopiesWrittenInTheBackground)
{
    const QDir history(QDir(work.path()).filePath(QStringLiteral("data/history")));
    // The compare page in front follows the history as the copies land (behind another page it
    // lists the folder again only as it comes to the front).
    form->showPage(ui::Page::Compare);
    form->button("Button2")->click();
    run(300);
    ASSERT_TRUE(QTest::qWaitFor([&] { return historyChoices().size() == 1; }, kDeadlineMs));

    form->spin("MalyDorMax")->setValue(unit.ram()[24] + 5);
    const int typed = form->spin("MalyDorMax")->value();
    form->button("Button2")->click();
    run(300);
    ASSERT_TRUE(QTest::qWaitFor([&] { return historyChoices().size() == 3; }, kDeadlineMs)) << "read, edits, read";
    const QStringList unsent = history.entryList({QStringLiteral("*neodeslano*.cfg")}, QDir::Files);
    ASSERT_EQ(unsent.size(), 1);
    EXPECT_EQ(form->linkStatus()->eventText(), QStringLiteral("Neodeslané změny uloženy do historie: ") + unsent[0]);
    QFile edits(history.filePath(unsent[0]));
    ASSERT_TRUE(edits.open(QIODevice::ReadOnly));
    EXPECT_EQ(static_cast<std::uint8_t>(edits.readAll()[23]), typed);
    EXPECT_TRUE(historyChoices().contains(unsent[0]));
}
