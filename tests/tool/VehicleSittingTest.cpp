// A car at the bench, against the simulated unit: the technician makes the vehicle on the Servis
// page, reads the configuration and the on-board record, edits, sends, clears the errors, reads
// the record again, records a minute and prints the customer report; afterwards everything of the
// sitting is in the vehicle's folder and nothing in the tool's own. With no vehicle chosen the
// tool keeps its files where it always has.

#include "SimToolFixture.h"

#include "store/VehicleStore.h"
#include "ui/LinkStatusBar.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>

#include <algorithm>

namespace vorn::testing {
namespace {

QString pdfText(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!p.waitForFinished(20000) || p.exitCode() != 0)
        return QStringLiteral("<pdftotext failed: %1>").arg(QString::fromUtf8(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

std::string hexOf(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data() + at), 3).toHex(' ').toUpper().toStdString();
}

ui::VehicleForm octavia()
{
    return {QStringLiteral("1ab 2345"), QStringLiteral("Škoda Octavia 1.6 MPI"), QStringLiteral("tmbab41u012345678"),
            QStringLiteral("Jan Dvořák"), QStringLiteral("+420 601 234 567"), QStringLiteral("sonda vyměněna 2025"), false};
}

class VehicleSitting : public SimToolTest {
public:
    void SetUp() override
    {
        start();
        clock.setToday({2026, 12, 14});
        clock.setTimeOfDay({10, 15, 0});
        run(1000);
    }

    void click(const char* name)
    {
        QPushButton* b = form->button(QString::fromLatin1(name));
        ASSERT_NE(b, nullptr) << name;
        ASSERT_TRUE(b->isEnabled()) << name;
        b->click();
        run(400);
    }

    [[nodiscard]] QString data(const QString& rest = {}) const
    {
        return QDir(work.path()).filePath(QStringLiteral("data/") + rest);
    }
    [[nodiscard]] QString vehicleFolder(const QString& registration = QStringLiteral("1AB 2345")) const
    {
        return data(QStringLiteral("vozidla/") + store::vehicleFolderName(registration));
    }
    [[nodiscard]] static QStringList files(const QString& folder)
    {
        return QDir(folder).entryList(QDir::Files, QDir::Name);
    }

    // "Nové vozidlo…" on the Servis page, the form answered.
    void makeVehicle(const ui::VehicleForm& f)
    {
        dialogs.answerVehicle(f);
        form->showPage(ui::Page::Files);
        click("VehicleNew");
    }
};

TEST_F(VehicleSitting, EverythingOfTheSittingGoesIntoTheVehiclesFolder)
{
    makeVehicle(octavia());
    EXPECT_EQ(form->linkStatus()->vehicle(), QStringLiteral("1AB 2345"));
    EXPECT_EQ(form->label("VehicleCurrent")->text(), QStringLiteral("1AB 2345, Škoda Octavia 1.6 MPI"));
    QFile details(QDir(vehicleFolder()).filePath(QStringLiteral("vozidlo.txt")));
    ASSERT_TRUE(details.open(QIODevice::ReadOnly));
    EXPECT_EQ(store::parseDetails(details.readAll()),
              (store::VehicleDetails{QStringLiteral("1AB 2345"), QStringLiteral("Škoda Octavia 1.6 MPI"),
                                     QStringLiteral("TMBAB41U012345678"), QStringLiteral("Jan Dvořák"),
                                     QStringLiteral("+420 601 234 567"), QStringLiteral("sonda vyměněna 2025")}));

    // Read, the record on arrival, an edit sent, the errors cleared, the record after the work.
    click("Button2");
    click("Button28");
    form->spin("VolDorMax")->setValue(form->spin("VolDorMax")->value() - 9);
    click("Button1");
    clock.setTimeOfDay({10, 40, 0});
    click("Button33");
    click("Button28");
    // A minute recorded.
    form->showPage(ui::Page::Chart);
    click("ChartRecord");
    run(1000);
    click("ChartRecord");
    // One edit not sent: the report marks it against the unit.
    form->spin("TPSVol")->setValue(form->spin("TPSVol")->value() + 3);
    const int tpsVol = form->spin("TPSVol")->value();
    form->edit("ReportWorkshop")->setText(QStringLiteral("Autoservis Novák, Brno"));
    form->edit("ReportNotes")->setText(QStringLiteral("Vyčištěn krokový motor, seřízen volnoběh."));
    clock.setTimeOfDay({11, 5, 0});
    click("ReportButton");
    EXPECT_EQ(dialogs.count(ScriptedDialogs::Kind::Error), 0) << dialogs.last(ScriptedDialogs::Kind::Error)->text.toStdString();

    // The vehicle's folder holds the sitting.
    const QStringList history = files(QDir(vehicleFolder()).filePath(QStringLiteral("history")));
    ASSERT_EQ(history.size(), 2) << history.join(u' ').toStdString();
    EXPECT_TRUE(history[0].endsWith(QStringLiteral("_nacteno.cfg")));
    EXPECT_TRUE(history[1].endsWith(QStringLiteral("_odeslano.cfg")));
    const auto records = store::keptDiagRecords(QDir(vehicleFolder()).filePath(QStringLiteral("diagnostics")));
    ASSERT_EQ(records.size(), 2U);
    EXPECT_EQ(records[0].at, QDateTime(QDate(2026, 12, 14), QTime(10, 15, 0)));
    EXPECT_EQ(records[1].at, QDateTime(QDate(2026, 12, 14), QTime(10, 40, 0)));
    EXPECT_NE(records[0].record[17], 0) << "the arrival's counters";
    EXPECT_EQ(records[1].record[17], 0) << "cleared";
    EXPECT_EQ(files(QDir(vehicleFolder()).filePath(QStringLiteral("logs"))).size(), 1);
    const QString report = QDir(vehicleFolder()).filePath(QStringLiteral("reports/protokol_2026-12-14_11-05-00.pdf"));
    ASSERT_TRUE(QFileInfo::exists(report));
    // ... and the tool's own folders nothing.
    for (const char* own : {"history", "logs", "reports"})
        EXPECT_FALSE(QFileInfo::exists(data(QString::fromLatin1(own)))) << own;

    // The report: the vehicle from its file, before and after, the unit's configuration with the
    // edit not sent marked, the notes and the signatures.
    const QString text = pdfText(report);
    for (const char* expected : {"SPZ:", "1AB 2345", "Škoda Octavia 1.6 MPI", "TMBAB41U012345678", "Jan Dvořák",
                                 "+420 601 234 567", "Autoservis Novák, Brno", "14.12.2026", "při příjezdu", "po práci",
                                 "Konfigurace v ŘJ", "Vyčištěn krokový motor, seřízen volnoběh.", "Podpis technika",
                                 "Podpis zákazníka"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    }
    // The factory counters on arrival (2 and 5 at idle), none after the clearing.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("bieg jałowy\\s+2\\s+5\\s+0\\s+0")))) << text.toStdString();
    // TPS boundary 1: the unit's value, then the tool's that was not sent, marked.
    const QRegularExpression tpsRow(QStringLiteral("17 1 granica TPSu\\s+(\\d+)\\s+(\\d+)\\s+≠"));
    const auto m = tpsRow.match(text);
    ASSERT_TRUE(m.hasMatch()) << text.toStdString();
    EXPECT_EQ(m.captured(1).toInt(), unit.ram()[17]);
    EXPECT_EQ(m.captured(2).toInt(), tpsVol);
    // The idle position limit was sent: the unit's value, nothing marked.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("21 bieg jałowy – pozycia silnika krok. MAX\\s+%1\\s*\\n")
                                                     .arg(unit.ram()[21]))))
        << text.toStdString();

    // "Otevřít" hands the report to the system's viewer, through the dialog seam.
    click("ReportOpen");
    ASSERT_NE(dialogs.last(ScriptedDialogs::Kind::OpenDocument), nullptr);
    EXPECT_EQ(dialogs.last(ScriptedDialogs::Kind::OpenDocument)->text, report);

    // The list shows the vehicle with the day of its last visit: the newest file kept for it (the
    // history's names come from the system's clock, the report's from the tool's).
    ASSERT_EQ(form->control<QListWidget>("VehicleList")->count(), 1);
    const QDate last = std::max(QDate(2026, 12, 14), QDate::currentDate());
    EXPECT_EQ(form->control<QListWidget>("VehicleList")->item(0)->text(),
              QStringLiteral("1AB 2345\n   ") + last.toString(QStringLiteral("d.M.yyyy")));
}

TEST_F(VehicleSitting, WithNoVehicleTheToolKeepsItsFilesWhereItAlwaysHas)
{
    EXPECT_EQ(form->linkStatus()->vehicle(), QStringLiteral("SPZ –"));
    click("Button2");
    click("Button28");
    click("ReportButton");
    EXPECT_EQ(files(data(QStringLiteral("history"))).size(), 1);
    EXPECT_EQ(files(data(QStringLiteral("reports"))).size(), 1);
    EXPECT_FALSE(QFileInfo::exists(data(QStringLiteral("vozidla"))));
    EXPECT_FALSE(QFileInfo::exists(data(QStringLiteral("diagnostics"))));

    // A vehicle chosen and given up again: the next read is the tool's own again.
    makeVehicle(octavia());
    form->spin("VolDorMax")->setValue(form->spin("VolDorMax")->value() - 1);
    click("Button2");  // the edit is about to be replaced: kept in the vehicle's history first, then the read
    const QStringList vehicleHistory = files(QDir(vehicleFolder()).filePath(QStringLiteral("history")));
    ASSERT_EQ(vehicleHistory.size(), 2);
    // Named by the system's clock to the second: within one second the read sorts first, across a
    // second's turn the edit does.
    const auto endingIn = [&](const char* end) {
        return std::count_if(vehicleHistory.begin(), vehicleHistory.end(),
                             [&](const QString& name) { return name.endsWith(QLatin1String(end)); });
    };
    EXPECT_EQ(endingIn("_nacteno.cfg"), 1) << vehicleHistory.join(u' ').toStdString();
    EXPECT_EQ(endingIn("_neodeslano.cfg"), 1) << vehicleHistory.join(u' ').toStdString();
    click("VehicleNone");
    EXPECT_EQ(form->linkStatus()->vehicle(), QStringLiteral("SPZ –"));
    form->spin("VolDorMax")->setValue(form->spin("VolDorMax")->value() - 2);
    click("Button1");
    EXPECT_EQ(files(data(QStringLiteral("history"))).size(), 2);
    EXPECT_EQ(files(QDir(vehicleFolder()).filePath(QStringLiteral("history"))), vehicleHistory);
}

TEST_F(VehicleSitting, TheComparePageListsTheVehiclesHistoryFirstAndObnovitTakesItInOneStep)
{
    // Something in the tool's own history; then, for the vehicle, a read and a send.
    click("Button2");
    const model::ConfigBytes read = tool->document().block().bytes();
    makeVehicle(octavia());
    click("Button2");
    const int before = form->spin("VolDorMax")->value();
    form->spin("VolDorMax")->setValue(before - 20);
    form->spin("MalyDorMax")->setValue(form->spin("MalyDorMax")->value() - 20);
    click("Button1");
    ASSERT_EQ(tool->document().syncSummary().state, model::SyncState::SentNotStored);

    form->showPage(ui::Page::Compare);
    run(100);
    auto* right = form->control<QComboBox>("CompareRight");
    QStringList entries;
    for (int i = 0; i < right->count(); ++i)
        entries << right->itemText(i);
    ASSERT_GE(entries.size(), 5) << entries.join(u'|').toStdString();
    // The tool, the unit, then the vehicle's history newest first, then the tool's own history.
    EXPECT_TRUE(entries[2].startsWith(QStringLiteral("1AB 2345: historie "))) << entries.join(u'|').toStdString();
    EXPECT_TRUE(entries[2].endsWith(QStringLiteral("_odeslano.cfg")));
    EXPECT_TRUE(entries[3].endsWith(QStringLiteral("_nacteno.cfg")));
    EXPECT_TRUE(entries.last().startsWith(QStringLiteral("historie "))) << entries.join(u'|').toStdString();
    EXPECT_FALSE(form->button("CompareRestore")->isEnabled()) << "the unit is no history entry";

    // Back to the configuration as the car came in.
    right->setCurrentIndex(3);
    ASSERT_TRUE(form->button("CompareRestore")->isEnabled());
    const std::size_t wireBefore = port.written.size();
    click("CompareRestore");
    EXPECT_EQ(tool->document().block().bytes(), read) << "the whole configuration in one step";
    EXPECT_EQ(form->spin("VolDorMax")->value(), before);
    // Unsent changes: the two registers the unit holds otherwise.
    EXPECT_EQ(tool->document().syncSummary(), (model::SyncSummary{model::SyncState::Unsent, 2}));
    // Nothing went to the unit but its polls.
    for (std::size_t i = wireBefore; i + 2 < port.written.size(); i += 3)
        EXPECT_EQ(hexOf(port.written, i), "02 0F 03") << "only polls";
}

TEST_F(VehicleSitting, TheStatusBarOffersTheLatestVehiclesNoneAndANewOne)
{
    makeVehicle(octavia());
    makeVehicle({QStringLiteral("5T0 0001"), QStringLiteral("Fabia"), {}, {}, {}, {}, false});
    EXPECT_EQ(form->linkStatus()->vehicle(), QStringLiteral("5T0 0001"));

    QMenu* menu = tool->vehicles().showMenu();
    ASSERT_NE(menu, nullptr);
    QStringList texts;
    QAction* octaviaAction = nullptr;
    QAction* none = nullptr;
    for (QAction* a : menu->actions()) {
        if (a->isSeparator())
            continue;
        texts << a->text();
        if (a->text().startsWith(QStringLiteral("1AB")))
            octaviaAction = a;
        if (a->text() == QStringLiteral("Bez vozidla"))
            none = a;
    }
    EXPECT_EQ(texts.mid(texts.size() - 3), (QStringList{QStringLiteral("Bez vozidla"), QStringLiteral("Nové vozidlo…"),
                                                         QStringLiteral("Všechna vozidla…")}));
    ASSERT_NE(octaviaAction, nullptr);
    octaviaAction->trigger();
    run(0);
    EXPECT_EQ(form->linkStatus()->vehicle(), QStringLiteral("1AB 2345"));
    EXPECT_EQ(form->label("VehicleCurrent")->text(), QStringLiteral("1AB 2345, Škoda Octavia 1.6 MPI"));

    menu = tool->vehicles().showMenu();
    for (QAction* a : menu->actions())
        if (a->text() == QStringLiteral("Bez vozidla"))
            none = a;
    ASSERT_NE(none, nullptr);
    none->trigger();
    EXPECT_EQ(form->linkStatus()->vehicle(), QStringLiteral("SPZ –"));

    // The search finds by registration; Enter picks the one it found.
    form->showPage(ui::Page::Files);
    form->edit("VehicleSearch")->setText(QStringLiteral("5t0"));
    ASSERT_EQ(form->control<QListWidget>("VehicleList")->count(), 1);
    QMetaObject::invokeMethod(form->edit("VehicleSearch"), "returnPressed");
    EXPECT_EQ(form->linkStatus()->vehicle(), QStringLiteral("5T0 0001"));
}

TEST_F(VehicleSitting, ARegistrationThatCannotBeAFolderIsAskedForAgainOrStoredSafely)
{
    // Empty: said, and the form comes back with what was typed; then cancelled.
    ui::VehicleForm empty = octavia();
    empty.registration = QStringLiteral("   ");
    dialogs.answerVehicle(empty);
    dialogs.answerVehicle(std::nullopt);
    form->showPage(ui::Page::Files);
    click("VehicleNew");
    ASSERT_EQ(dialogs.count(ScriptedDialogs::Kind::VehicleForm), 2);
    EXPECT_EQ(dialogs.last(ScriptedDialogs::Kind::Information)->text, QStringLiteral("Zadejte SPZ vozidla."));
    EXPECT_EQ(dialogs.last(ScriptedDialogs::Kind::VehicleForm)->form.makeModel, QStringLiteral("Škoda Octavia 1.6 MPI"));
    EXPECT_EQ(form->linkStatus()->vehicle(), QStringLiteral("SPZ –"));
    EXPECT_FALSE(QFileInfo::exists(data(QStringLiteral("vozidla"))));

    // A path: stored under its encoded name, inside data/vozidla, and read into its history.
    ui::VehicleForm hostile = octavia();
    hostile.registration = QStringLiteral("../../x");
    makeVehicle(hostile);
    EXPECT_EQ(form->linkStatus()->vehicle(), QStringLiteral("../../X"));
    click("Button2");
    EXPECT_EQ(files(QDir(data(QStringLiteral("vozidla/%2E%2E%2F%2E%2E%2FX"))).filePath(QStringLiteral("history"))).size(), 1);
    EXPECT_EQ(QDir(work.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("data"), QStringLiteral("TESTER.INI")}));

    // The same registration again does not overwrite the details kept.
    ui::VehicleForm again = hostile;
    again.makeModel = QStringLiteral("jiné");
    makeVehicle(again);
    EXPECT_TRUE(dialogs.last(ScriptedDialogs::Kind::Information)->text.contains(QStringLiteral("beze změny")));
    EXPECT_EQ(tool->vehicles().current()->makeModel, QStringLiteral("Škoda Octavia 1.6 MPI"));
}

TEST_F(VehicleSitting, AVehiclesFolderThatCannotBeMadeIsSaidAndNothingChanges)
{
    QDir().mkpath(data());
    QFile blocker(data(QStringLiteral("vozidla")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    makeVehicle(octavia());
    ASSERT_EQ(dialogs.count(ScriptedDialogs::Kind::Error), 1);
    EXPECT_TRUE(dialogs.last(ScriptedDialogs::Kind::Error)->text.contains(QStringLiteral("Vozidlo nelze uložit")));
    EXPECT_EQ(form->linkStatus()->vehicle(), QStringLiteral("SPZ –"));
    click("Button2");
    EXPECT_EQ(files(data(QStringLiteral("history"))).size(), 1);
    // What was typed is offered again once the folder can be made.
    QFile::remove(data(QStringLiteral("vozidla")));
    dialogs.answerVehicle(octavia());
    click("VehicleNew");
    EXPECT_EQ(dialogs.last(ScriptedDialogs::Kind::VehicleForm)->form.customer, QStringLiteral("Jan Dvořák"));
    EXPECT_EQ(form->linkStatus()->vehicle(), QStringLiteral("1AB 2345"));
}

TEST_F(VehicleSitting, AReportTheViewerCannotOpenIsSaid)
{
    click("ReportButton");
    dialogs.setViewerOpens(false);
    click("ReportOpen");
    ASSERT_EQ(dialogs.count(ScriptedDialogs::Kind::Error), 1);
    EXPECT_TRUE(dialogs.last(ScriptedDialogs::Kind::Error)->text.contains(QStringLiteral("prohlížeč PDF")));
}

}  // namespace
}  // namespace vorn::testing
