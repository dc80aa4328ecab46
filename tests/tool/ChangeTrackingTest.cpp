// Where the tool's configuration stands to the unit's, through a sitting against the simulated
// unit on the manual clock: the status bar's word, the tinted editors and the question on closing.

#include "SimToolFixture.h"

#include "ui/Colors.h"
#include "ui/FileListBox.h"
#include "ui/LinkStatusBar.h"
#include "ui/MainWindow.h"
#include "ui/WidgetKit.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include "ui/RegisterSpin.h"
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using namespace vorn;
using namespace vorn::testing;

namespace {

class ChangeTracking : public SimToolTest {
public:
    void SetUp() override
    {
        start();
        run(300);
    }
    [[nodiscard]] std::string state() const { return form->linkStatus()->syncState().toStdString(); }
    [[nodiscard]] QColor tint(const char* editor) const
    {
        QWidget* w = form->spin(editor);
        if (!w)
            w = form->edit(editor);
        return ui::markShownIn(w)->palette().color(QPalette::Base);
    }
};

}  // namespace

TEST_F(ChangeTracking, FollowsTheUnitThroughReadEditSendStoreLoadAndReset)
{
    EXPECT_EQ(state(), "nenačteno z ŘJ");
    EXPECT_EQ(tint("VolDorMax"), ui::colors::kUnknownInUnit) << "nothing is known of the unit yet";

    form->button("Button2")->click();
    run(300);
    ASSERT_EQ(tool->document().block().bytes(), unit.ram());
    EXPECT_EQ(state(), "shodné s ŘJ");
    const QColor plain = tint("VolDorMax");
    EXPECT_NE(plain, ui::colors::kUnknownInUnit);
    EXPECT_NE(plain, ui::colors::kDiffersFromUnit);

    // Two editors changed: both tinted, the others not.
    form->spin("VolDorMax")->setValue(unit.ram()[22] + 7);
    form->spin("MalyDorMax")->setValue(unit.ram()[24] + 5);
    EXPECT_EQ(state(), "2 změny neodeslány");
    EXPECT_EQ(tint("VolDorMax"), ui::colors::kDiffersFromUnit);
    EXPECT_EQ(tint("MalyDorMax"), ui::colors::kDiffersFromUnit);
    EXPECT_EQ(tint("VelkyDorMax"), plain);
    EXPECT_TRUE(form->spin("VolDorMax")->toolTip().contains(QString::number(unit.ram()[21])));

    // One of them sent with its "zapisz": one change left; the frame is what it always was.
    port.written.clear();
    form->button("Button7")->click();
    run(300);
    const std::vector<std::uint8_t> registerFrame{0x02, 0xB4, 0x44, static_cast<std::uint8_t>(unit.ram()[21]), 0x03};
    EXPECT_EQ(std::vector<std::uint8_t>(port.written.begin(), port.written.begin() + 5), registerFrame);
    EXPECT_EQ(state(), "1 změna neodeslána");
    EXPECT_EQ(tint("VolDorMax"), plain);
    const QRegularExpression sentAt(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d odesláno do ŘJ: "));
    EXPECT_TRUE(sentAt.match(form->linkStatus()->eventText()).hasMatch());
    EXPECT_TRUE(form->linkStatus()->eventText().endsWith(QStringLiteral("registr 21 = %1").arg(unit.ram()[21])));

    // The whole block sent: the unit holds it in RAM only.
    form->button("Button1")->click();
    run(300);
    ASSERT_EQ(unit.ram(), tool->document().block().bytes());
    EXPECT_EQ(state(), "odesláno, neuloženo do EEPROM");
    EXPECT_EQ(tint("MalyDorMax"), plain);
    EXPECT_TRUE(form->linkStatus()->eventText().endsWith(QStringLiteral("celá konfigurace")));

    // RAM to EEPROM: settled.
    form->button("Button4")->click();
    run(300);
    EXPECT_EQ(unit.eeprom(), unit.ram());
    EXPECT_EQ(state(), "shodné s ŘJ");
    EXPECT_TRUE(form->linkStatus()->eventText().endsWith(QStringLiteral("RAM->EEPROM")));

    // Edited again.
    form->spin("VelkyDorMax")->setValue(unit.ram()[26] + 3);
    EXPECT_EQ(state(), "1 změna neodeslána");

    // A file with other values loaded over it: every register that differs counts.
    QByteArray file(34, char(0x11));
    file[0] = 0x01;
    file[33] = 0x03;
    const QString path = QDir(work.path()).filePath(QStringLiteral("data/jiny.cfg"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(file);
    }
    int differing = 0;
    for (int n = 1; n <= 32; ++n)
        differing += unit.ram()[static_cast<std::size_t>(n)] != 0x11 ? 1 : 0;
    dialogs.answerOpen(path);
    form->button("Button23")->click();
    run(10);
    ASSERT_EQ(tool->document().reg(5), 0x11);
    EXPECT_EQ(state(), std::to_string(differing) + " změn neodesláno");

    // A factory reset leaves the unit's content unknown.
    dialogs.answerQuestion(true);
    form->button("Button5")->click();
    run(300);
    EXPECT_EQ(state(), "nenačteno z ŘJ");
    EXPECT_EQ(tint("VolDorMax"), ui::colors::kUnknownInUnit);
    EXPECT_TRUE(form->linkStatus()->eventText().endsWith(QStringLiteral("tovární RESET")));
    EXPECT_EQ(dialogs.count(ScriptedDialogs::Kind::Error), 0);
}

TEST_F(ChangeTracking, APageBehindAnotherShowsTheBlockAndItsMarksWhenItComesIntoSight)
{
    form->show();
    form->showPage(ui::Page::Registers);
    form->button("Button2")->click();
    run(300);
    ASSERT_EQ(state(), "shodné s ŘJ");
    const std::uint8_t limit = static_cast<std::uint8_t>(tool->document().reg(30) ^ 0x5A);
    tool->document().setRegister(30, limit);

    form->showPage(ui::Page::LambdaTps);
    EXPECT_EQ(form->edit("Prom30")->text(), QString::number(limit));
    EXPECT_EQ(tint("Prom30"), ui::colors::kDiffersFromUnit);
    EXPECT_EQ(form->edit("Prom29")->text(), QString::number(tool->document().reg(29)));
    EXPECT_NE(tint("Prom29"), ui::colors::kUnknownInUnit) << "read from the unit while out of sight";
    EXPECT_NE(tint("Prom29"), ui::colors::kDiffersFromUnit);

    // In sight, a change shows at once.
    tool->document().setRegister(31, 7);
    EXPECT_EQ(form->edit("Prom31")->text(), QStringLiteral("7"));
    EXPECT_EQ(tint("Prom31"), ui::colors::kDiffersFromUnit);
    form->hide();
}

TEST_F(ChangeTracking, ForgetsTheUnitWhenTheLineOpensAgain)
{
    form->button("Button2")->click();
    run(300);
    ASSERT_EQ(state(), "shodné s ŘJ");
    ASSERT_TRUE(tool->connectTo(QStringLiteral("sim")));
    run(300);
    EXPECT_EQ(state(), "nenačteno z ŘJ");
    EXPECT_EQ(tint("TPSVol"), ui::colors::kUnknownInUnit);
    form->button("Button2")->click();
    run(300);
    EXPECT_EQ(state(), "shodné s ŘJ");
}

TEST_F(ChangeTracking, ClosesWithoutAQuestionWhenNothingWouldBeLeftBehind)
{
    form->button("Button2")->click();
    run(300);
    form->show();
    form->close();
    EXPECT_EQ(dialogs.count(ScriptedDialogs::Kind::CloseQuestion), 0) << "nothing to lose: no question";
    EXPECT_FALSE(form->isVisible());
}

TEST_F(ChangeTracking, KeepsTheWindowOpenWhenTheTechnicianWantsToSendFirst)
{
    form->button("Button2")->click();
    run(300);
    form->spin("VolDorMax")->setValue(unit.ram()[22] + 7);
    form->show();
    dialogs.clear();
    dialogs.answerClose(ui::CloseChoice::Back);
    form->close();
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(port.isOpen()) << "the line stays open while the window does";
    ASSERT_EQ(dialogs.calls().size(), 1u);
    EXPECT_EQ(dialogs.calls().front().kind, ScriptedDialogs::Kind::CloseQuestion);
    EXPECT_TRUE(dialogs.calls().front().text.contains(QStringLiteral("1 změna neodeslána do ŘJ")));

    form->button("Button7")->click();
    run(300);
    ASSERT_EQ(state(), "odesláno, neuloženo do EEPROM");
    dialogs.clear();
    dialogs.answerClose(ui::CloseChoice::CloseWithoutSending);
    form->close();
    EXPECT_EQ(dialogs.count(ScriptedDialogs::Kind::CloseQuestion), 1);
    EXPECT_TRUE(dialogs.calls().front().text.contains(QStringLiteral("nejsou uloženy do EEPROM")));
    EXPECT_FALSE(form->isVisible()) << "the technician may close anyway";
    EXPECT_FALSE(port.isOpen());
}

TEST_F(ChangeTracking, KeepsEveryReadAndSendAndEditsAboutToBeLostInTheHistory)
{
    const QDir history(QDir(work.path()).filePath(QStringLiteral("data/history")));
    // The copies that came since the last look, by their reason. Copies made within a few
    // milliseconds may carry the same modification time, so the order is judged step by step.
    QStringList seen;
    std::map<std::string, QByteArray> added;
    const auto keptSince = [&] {
        std::vector<std::string> reasons;
        added.clear();
        for (const QString& name : history.entryList({QStringLiteral("*.cfg")}, QDir::Files, QDir::Name)) {
            if (seen.contains(name))
                continue;
            seen.append(name);
            const std::string reason = name.section(QLatin1Char('_'), 2, 2).section(QLatin1Char('.'), 0, 0).toStdString();
            reasons.push_back(reason);
            QFile f(history.filePath(name));
            EXPECT_TRUE(f.open(QIODevice::ReadOnly));
            added[reason] = f.readAll();
        }
        std::sort(reasons.begin(), reasons.end());
        return reasons;
    };

    form->button("Button2")->click();
    run(300);
    EXPECT_EQ(keptSince(), std::vector<std::string>{"nacteno"});

    // A register sent: what the unit now holds.
    form->spin("VolDorMax")->setValue(unit.ram()[22] + 7);
    form->button("Button7")->click();
    run(300);
    EXPECT_EQ(keptSince(), std::vector<std::string>{"odeslano"});
    EXPECT_EQ(static_cast<std::uint8_t>(added["odeslano"][21]), unit.ram()[21]);

    // Edited, never sent, then read over: the edit is kept (as it was before the read replaced
    // it), the block read too, and the bar says so.
    form->spin("MalyDorMax")->setValue(unit.ram()[24] + 5);
    const int typed = form->spin("MalyDorMax")->value();
    form->button("Button2")->click();
    run(300);
    EXPECT_EQ(keptSince(), (std::vector<std::string>{"nacteno", "neodeslano"}));
    EXPECT_TRUE(form->linkStatus()->eventText().startsWith(QStringLiteral("Neodeslané změny uloženy do historie: ")));
    EXPECT_EQ(static_cast<std::uint8_t>(added["neodeslano"][23]), typed);
    EXPECT_EQ(static_cast<std::uint8_t>(added["nacteno"][23]), unit.ram()[23]);
    EXPECT_NE(form->spin("MalyDorMax")->value(), typed) << "the read still replaces the editors";

    // The history folder is not in the Servis page's list.
    auto* list = form->findChild<ui::FileListBox*>(QStringLiteral("FLB"));
    ASSERT_NE(list, nullptr);
    QFile own(QDir(work.path()).filePath(QStringLiteral("data/audi.cfg")));
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.write(added["nacteno"]);
    own.close();
    list->refresh();
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("audi.cfg"));

    // Read once more: the unit holds what the last copy holds, so no copy.
    form->button("Button2")->click();
    run(300);
    EXPECT_TRUE(keptSince().empty());
}

TEST_F(ChangeTracking, AReadForTheComparePageLeavesTheEditorsAndTheNextReadFillsThemAgain)
{
    form->spin("VolDorMax")->setValue(17);
    const model::ConfigBytes before = tool->document().block().bytes();
    port.written.clear();
    form->showPage(ui::Page::Compare);
    form->button("CompareRead")->click();
    run(300);
    // The same request as "Načíst z ŘJ" ...
    EXPECT_NE(std::find(port.written.begin(), port.written.end(), std::uint8_t{0xFF}), port.written.end());
    // ... but the reply leaves the editors alone; it is a read of the unit all the same, so what the
    // unit holds is known and the edit shows as not sent.
    EXPECT_EQ(tool->document().block().bytes(), before);
    EXPECT_EQ(tool->document().unit().unitValue(21), unit.ram()[21]);
    EXPECT_NE(state(), "nenačteno z ŘJ");
    EXPECT_NE(state(), "shodné s ŘJ");
    auto* right = form->findChild<QComboBox*>(QStringLiteral("CompareRight"));
    ASSERT_NE(right, nullptr);
    EXPECT_TRUE(right->currentText().startsWith(QStringLiteral("ŘJ načteno k porovnání")));
    auto* table = form->findChild<QTableWidget*>(QStringLiteral("CompareTable"));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->item(20, 3)->text(), QString::number(unit.ram()[21]));
    EXPECT_EQ(table->item(20, 2)->text(), QStringLiteral("17"));

    // The ordinary read after it fills the editors as always.
    form->button("Button2")->click();
    run(300);
    EXPECT_EQ(tool->document().block().bytes(), unit.ram());
    EXPECT_EQ(state(), "shodné s ŘJ");
}
