// The compare page on the real window: two configurations side by side, differences tinted, and
// taking one register or all of them into the tool's block without a unit.

#include "model/ConfigDocument.h"
#include "pages/Pages.h"
#include "pages/compare/CompareController.h"
#include "pages/compare/CompareView.h"
#include "store/ConfigFileStore.h"
#include "store/HistoryStore.h"
#include "ui/Colors.h"
#include "ui/MainWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace vorn;

namespace {

// A block whose register n holds base + n, with the given exceptions.
model::ConfigBytes block(int base, std::initializer_list<std::pair<int, std::uint8_t>> except = {})
{
    model::ConfigBlock b;
    // Registers are numbered from 1, and the cast keeps the low eight bits. The bases used here
    // stay within a byte: block(70) ends with 102 in register 32.
    for (int n = 1; n <= model::kRegisterCount; ++n)
        b.setReg(n, static_cast<std::uint8_t>(base + n));
    // Written after the fill, so an exception replaces the computed value: block(10, {{8, 246}})
    // holds 246 in register 8 instead of 18.
    for (const auto& [n, v] : except)
        b.setReg(n, v);
    return b.bytes();
}

// Puts the real controller and view on a real window, with files and history in a temporary
// folder. No unit is connected: a request for a read only raises readsAsked, and a test plays the
// answer itself through showUnitRead.
class ComparePageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        files = std::make_unique<store::ConfigFileStore>(tmp.filePath(QStringLiteral("data")));
        // The folder has to exist before the two saves below. A failed ASSERT here ends SetUp, and
        // the test body is then not run.
        ASSERT_TRUE(files->createFolder());
        history = std::make_unique<store::HistoryStore>(tmp.filePath(QStringLiteral("data/history")));
        // A = 10 + n; B differs in a speed (8), a status byte (1) and a position (21).
        ASSERT_EQ(files->save(files->pathOf(QStringLiteral("A.cfg")), block(10)), store::FileError::None);
        ASSERT_EQ(files->save(files->pathOf(QStringLiteral("B.cfg")), block(10, {{1, 0x81}, {8, 246}, {21, 200}})),
                  store::FileError::None);
        // The tool starts with 50 + n, which differs from both files in every register. Taking it
        // as a file leaves the unit's values unknown, and later tests rely on that.
        ASSERT_TRUE(document.takeBlock(block(50), model::ConfigDocument::Source::File));
        compare = std::make_unique<pages::CompareController>(*views.compare, document, *files, *history,
                                                             [this] { ++readsAsked; });
        // As the technician has it when using it.
        form.showPage(ui::Page::Compare);
    }

    pages::CompareView& view() { return *views.compare; }
    // Selects by the entry's exact text, so a changed label fails here. The ASSERT only leaves
    // this helper: the calling test goes on with the previous selection, and its later failures
    // may just follow from this one.
    void choose(QComboBox* box, const QString& text)
    {
        const int at = box->findText(text);
        ASSERT_GE(at, 0) << text.toStdString();
        box->setCurrentIndex(at);
    }
    // Register n is in row n - 1. Column 0 holds the number, 1 the name, 2 the left value and 3
    // the right value. The item must exist, because item() returns null for a cell without one.
    QString cell(int number, int column) { return view().table()->item(number - 1, column)->text(); }
    // Looks at the left value's cell only; the background of the right one is not checked.
    bool tinted(int number) { return view().table()->item(number - 1, 2)->background().color() == ui::colors::kDiffersFromUnit; }
    void click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    // The order of these members matters. The pages are built from form, so form comes before
    // views. Destruction runs in reverse, so compare goes before the stores, the document and the
    // window it was given, and the folder goes after them all.
    QTemporaryDir tmp;
    ui::MainWindow form;
    pages::PageViews views = pages::addPages(form);
    model::ConfigDocument document;
    std::unique_ptr<store::ConfigFileStore> files;
    std::unique_ptr<store::HistoryStore> history;
    std::unique_ptr<pages::CompareController> compare;
    int readsAsked = 0;
};

}  // namespace

TEST_F(ComparePageTest, TwoFilesShowSideBySideAsTheEditorsShowThemWithTheDifferencesTinted)
{
    EXPECT_EQ(form.PageControl1()->tabText(5), QStringLiteral("Porovnání"));
    choose(view().leftChoice(), QStringLiteral("soubor A.cfg"));
    choose(view().rightChoice(), QStringLiteral("soubor B.cfg"));

    EXPECT_EQ(cell(1, 0), QStringLiteral("1"));
    EXPECT_EQ(cell(8, 1), QStringLiteral("bieg jałowy – szybkość silnika krok. dół")) << "as the register page captions it";
    EXPECT_EQ(cell(29, 1), QStringLiteral("Prom29"));
    EXPECT_EQ(cell(1, 2), QStringLiteral("00001011"));  // 11 as a status byte
    EXPECT_EQ(cell(1, 3), QStringLiteral("10000001"));
    EXPECT_EQ(cell(8, 2), QStringLiteral("238"));        // byte 18 is speed 238
    // Both speeds here fit 256 minus the byte: 256 - 18 = 238 on the left and 256 - 246 = 10 on
    // the right, so the larger byte shows as the smaller speed.
    EXPECT_EQ(cell(8, 3), QStringLiteral("10"));
    EXPECT_EQ(cell(21, 3), QStringLiteral("200"));
    // Goes through all the registers, so a tint on an equal pair fails as well as a missing one.
    for (int n = 1; n <= model::kRegisterCount; ++n)
        EXPECT_EQ(tinted(n), n == 1 || n == 8 || n == 21) << "register " << n;
    EXPECT_EQ(view().summary(), QStringLiteral("Rozdílných registrů: 3"));
    EXPECT_EQ(view().table()->horizontalHeaderItem(3)->text(), QStringLiteral("soubor B.cfg"));
}

TEST_F(ComparePageTest, TakingOneRegisterThenAllPutsTheOtherColumnIntoTheToolsBlockOnly)
{
    choose(view().leftChoice(), QStringLiteral("Nástroj (nastavení)"));
    choose(view().rightChoice(), QStringLiteral("soubor B.cfg"));
    EXPECT_TRUE(tinted(21));

    // Nothing selected: nothing taken.
    click(view().takeOneButton());
    EXPECT_EQ(document.block().bytes(), block(50));

    // Rows count from 0, so row 20 is register 21.
    view().table()->selectRow(20);
    click(view().takeOneButton());
    // Only register 21 changes, from 71 to 200. Registers 1 and 8 differ from the file too and
    // keep the tool's 51 and 58.
    EXPECT_EQ(document.block().bytes(), block(50, {{21, 200}}));
    EXPECT_EQ(cell(21, 2), QStringLiteral("200"));
    EXPECT_FALSE(tinted(21));
    // Register 20 was not taken: the tool still has 70 and the file 30.
    EXPECT_TRUE(tinted(20));

    // The tool on the right instead: the other column is still the file's.
    choose(view().leftChoice(), QStringLiteral("soubor B.cfg"));
    choose(view().rightChoice(), QStringLiteral("Nástroj (nastavení)"));
    click(view().takeAllButton());
    // The whole block is now B's, including the registers that were never selected.
    EXPECT_EQ(document.block().bytes(), block(10, {{1, 0x81}, {8, 246}, {21, 200}}));
    EXPECT_EQ(view().summary(), QStringLiteral("Žádný rozdíl."));
    // The unit was never asked: taking only edits the block.
    EXPECT_EQ(readsAsked, 0);
    EXPECT_EQ(document.syncSummary().state, model::SyncState::Unknown);
}

TEST_F(ComparePageTest, TheUnitsConfigurationReadForComparingGoesToThePageNotTheBlock)
{
    // Nothing known of the unit: its column is all question marks, neither same nor different.
    EXPECT_EQ(view().rightChoice()->currentText(), QStringLiteral("ŘJ (poslední známý stav)"));
    EXPECT_EQ(cell(5, 3), QStringLiteral("?"));
    EXPECT_FALSE(tinted(5));

    click(view().readButton());
    EXPECT_EQ(readsAsked, 1);
    // Stands in for the unit's answer. Register 5 is 99 here and 55 in the tool's block, so the
    // check of the block below would notice if the read had been stored there.
    compare->showUnitRead(block(50, {{5, 99}}));
    // Only the start of the label is compared, since more text follows it. The test does not
    // choose this entry: the page selects the read itself.
    EXPECT_TRUE(view().rightChoice()->currentText().startsWith(QStringLiteral("ŘJ načteno k porovnání ")));
    EXPECT_EQ(cell(5, 3), QStringLiteral("99"));
    EXPECT_TRUE(tinted(5));
    EXPECT_EQ(document.block().bytes(), block(50));
}

TEST_F(ComparePageTest, NamesFromTheSettingsFileNameTheRegistersWithoutACaptionAndHistoryIsOffered)
{
    std::array<QString, model::kRegisterCount> names{};
    // The array counts from 0, so index 20 names register 21 and index 29 names register 30. The
    // names left empty show the fallback, as register 31 does with Prom31.
    names[20] = QStringLiteral("Poloha volnoběh max");
    names[29] = QStringLiteral("Hranice Max 1");
    compare->setRegisterNames(names);
    // The register page's caption first, as in every view; TESTER.INI's name where it has none.
    EXPECT_EQ(cell(21, 1), QStringLiteral("bieg jałowy – pozycia silnika krok. MAX"));
    EXPECT_EQ(cell(22, 1), QStringLiteral("bieg jałowy – pozycia silnika krok. MIN"));
    EXPECT_EQ(cell(30, 1), QStringLiteral("Hranice Max 1"));
    EXPECT_EQ(cell(31, 1), QStringLiteral("Prom31"));

    const auto kept = history->keep(block(70), store::HistoryStore::Reason::Read);
    ASSERT_FALSE(kept.path.isEmpty());
    // The copy was put straight into the history store, so the page has to be told to list its
    // sources again before the entry can be chosen.
    compare->refreshSources();
    const QString entry = QStringLiteral("historie ") + QFileInfo(kept.path).fileName();
    choose(view().rightChoice(), entry);
    // The kept block is 70 + n, so register 21 holds 91.
    EXPECT_EQ(cell(21, 3), QStringLiteral("91"));
}

TEST_F(ComparePageTest, WhatChangedWhileThePageWasBehindShowsAsItComesToTheFrontWithTheChoicesKept)
{
    choose(view().leftChoice(), QStringLiteral("Nástroj (nastavení)"));
    choose(view().rightChoice(), QStringLiteral("soubor B.cfg"));
    ASSERT_EQ(cell(21, 2), QStringLiteral("71"));
    // Counted before the page goes behind, so that both the unchanged list and the later growth
    // can be measured against it.
    const int entries = view().leftChoice()->count();

    form.showPage(ui::Page::Registers);
    // Behind another page: an edit, a file saved and a copy in the history.
    document.setRegister(21, 200);
    ASSERT_EQ(files->save(files->pathOf(QStringLiteral("C.cfg")), block(30)), store::FileError::None);
    const auto kept = history->keep(block(70), store::HistoryStore::Reason::Read);
    ASSERT_FALSE(kept.path.isEmpty());
    compare->refreshSources();
    EXPECT_EQ(cell(21, 2), QStringLiteral("71")) << "a page behind another is not redrawn for nobody";
    EXPECT_EQ(view().leftChoice()->count(), entries);

    form.showPage(ui::Page::Compare);
    EXPECT_EQ(cell(21, 2), QStringLiteral("200"));
    EXPECT_FALSE(tinted(21));
    // The tool holds 50 + n and B mostly 10 + n. B's exceptions in registers 1 and 8 differ from
    // the tool as well (51 against 129, 58 against 246). Only register 21 agrees, at 200, which
    // leaves 31 of 32.
    EXPECT_EQ(view().summary(), QStringLiteral("Rozdílných registrů: 31"));
    // One entry for C.cfg and one for the history copy.
    EXPECT_EQ(view().leftChoice()->count(), entries + 2);
    EXPECT_GE(view().rightChoice()->findText(QStringLiteral("soubor C.cfg")), 0);
    EXPECT_GE(view().rightChoice()->findText(QStringLiteral("historie ") + QFileInfo(kept.path).fileName()), 0);
    EXPECT_EQ(view().leftChoice()->currentText(), QStringLiteral("Nástroj (nastavení)"));
    EXPECT_EQ(view().rightChoice()->currentText(), QStringLiteral("soubor B.cfg"));
}

TEST_F(ComparePageTest, AReadForComparingThatComesWhileThePageIsBehindIsShownAsItComesToTheFront)
{
    click(view().readButton());
    form.showPage(ui::Page::Registers);
    // The answer arrives while another page is in front. It must be kept until the page is shown
    // again, because nothing sends it a second time.
    compare->showUnitRead(block(50, {{5, 99}}));

    form.showPage(ui::Page::Compare);
    EXPECT_TRUE(view().rightChoice()->currentText().startsWith(QStringLiteral("ŘJ načteno k porovnání ")));
    EXPECT_EQ(cell(5, 3), QStringLiteral("99"));
    EXPECT_TRUE(tinted(5));
}

TEST_F(ComparePageTest, JenRozdilyListsOnlyTheDifferingRegistersAndTheNoteSaysWhichWayTakingCopies)
{
    choose(view().leftChoice(), QStringLiteral("soubor A.cfg"));
    choose(view().rightChoice(), QStringLiteral("soubor B.cfg"));
    // Returns register numbers, not rows. The filter hides rows without removing them, so row n -
    // 1 stays register n and cell() works with the filter on or off.
    const auto shownRows = [this] {
        std::vector<int> shown;
        for (int r = 0; r < model::kRegisterCount; ++r)
            if (!view().table()->isRowHidden(r))
                shown.push_back(r + 1);
        return shown;
    };
    EXPECT_EQ(shownRows().size(), 32u);
    view().onlyDifferingBox()->click();
    EXPECT_EQ(shownRows(), (std::vector<int>{1, 8, 21}));
    // Another pair: the filter follows it.
    choose(view().rightChoice(), QStringLiteral("soubor A.cfg"));
    // The same file on both sides has no differences, so the filter that is still on hides every
    // row.
    EXPECT_TRUE(shownRows().empty());
    EXPECT_EQ(view().summary(), QStringLiteral("Žádný rozdíl."));
    view().onlyDifferingBox()->click();
    EXPECT_EQ(shownRows().size(), 32u);

    struct Direction {
        const char* left;
        const char* right;
        const char* said;
        bool enabled;
    };
    // The side that is not the tool is the one copied. With two files it is the right one, and
    // with the tool on both sides there is no source, so both buttons are disabled.
    const Direction directions[] = {
        {"Nástroj (nastavení)", "soubor B.cfg", "převzít: Vpravo → nástroj", true},
        {"soubor B.cfg", "Nástroj (nastavení)", "převzít: Vlevo → nástroj", true},
        {"soubor A.cfg", "soubor B.cfg", "převzít: Vpravo → nástroj", true},
        {"Nástroj (nastavení)", "Nástroj (nastavení)", "Oba sloupce jsou nástroj: není co převzít.", false},
    };
    for (const Direction& d : directions) {
        // Names the pair in any failure below, since all four run through the same lines.
        SCOPED_TRACE(std::string(d.left) + " | " + d.right);
        choose(view().leftChoice(), QString::fromUtf8(d.left));
        choose(view().rightChoice(), QString::fromUtf8(d.right));
        EXPECT_EQ(view().takeDirection(), QString::fromUtf8(d.said));
        EXPECT_EQ(view().takeOneButton()->isEnabled(), d.enabled);
        EXPECT_EQ(view().takeAllButton()->isEnabled(), d.enabled);
    }
}
