// The customer report against the simulated unit: read the record, type the workshop and vehicle,
// one click writes a one-page PDF whose texts are read back with pdftotext; the lines are
// remembered for the next start.

#include "ChartFixture.h"

#include "store/ReportLines.h"

#include <QDateTime>
#include <QLineEdit>
#include <QProcess>

namespace vorn::testing {
namespace {

QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(20000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>").arg(program, QString::fromUtf8(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

class Report : public ChartFixture {};

TEST_F(Report, OneClickWritesAOnePagePdfWithTheRecordTheBlockTheChartAndTheLines)
{
    clock.setToday({2026, 12, 14});
    clock.setTimeOfDay({10, 15, 0});
    tool->document().setRegister(6, 27);  // the lambda threshold, in the register table
    clock.advance(300);
    click("Button28");  // the unit's record as the page shows it
    clock.advance(3000);
    form->edit("ReportWorkshop")->setText(QStringLiteral("Autoservis Novák, Brno"));
    form->edit("ReportVehicle")->setText(QStringLiteral("Škoda Octavia 1.6 MPI, 1AB 2345"));

    click("ReportButton");
    const QString path = QDir(work.path()).filePath(QStringLiteral("data/reports/protokol_2026-12-14_10-15-00.pdf"));
    ASSERT_TRUE(QFileInfo::exists(path)) << text("ReportNotice").toStdString();
    EXPECT_TRUE(text("ReportNotice").endsWith(QStringLiteral("protokol_2026-12-14_10-15-00.pdf")));
    EXPECT_EQ(dialogs.count(ScriptedDialogs::Kind::Error), 0);

    EXPECT_TRUE(run(QStringLiteral("pdfinfo"), {path}).contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))));
    const QString pdfText = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    for (const char* expected : {"Servisní protokol", "14.12.2026", "Autoservis Novák, Brno", "Škoda Octavia 1.6 MPI, 1AB 2345",
                                 // the factory record of the simulated unit
                                 "versia", "23", "rok produkcji", "2019", "123456", "14/06/23", "17:12", "bieg jałowy",
                                 // the register table, named as on the register page
                                 "granica lambdy", "bieg jałowy – pozycia silnika krok. MAX", "Prom29",
                                 // the chart
                                 "Lambda [V]", "TPS [V]", "Poloha motoru", "-60 s"}) {
        EXPECT_TRUE(pdfText.contains(QString::fromUtf8(expected))) << expected << "\n" << pdfText.toStdString();
    }
    // The threshold typed and never sent: the unit's value is not known, the tool's 27 is marked.
    EXPECT_TRUE(pdfText.contains(QRegularExpression(QStringLiteral("6 granica lambdy\\s+\\?\\s+27\\s+\\?"))))
        << pdfText.toStdString();

    // The lines are remembered in the tool's own file, and the settings file is not written.
    EXPECT_EQ(store::loadReportLines(QDir(work.path()).filePath(QStringLiteral("data/servisni-protokol.txt"))),
              (store::ReportLines{QStringLiteral("Autoservis Novák, Brno"), QStringLiteral("Škoda Octavia 1.6 MPI, 1AB 2345")}));
    EXPECT_FALSE(QFileInfo::exists(QDir(work.path()).filePath(QStringLiteral("TESTER.INI"))));
    tool.reset();
    form = std::make_unique<ui::MainWindow>();
    form->setDialogs(&dialogs);
    tool = std::make_unique<app::Tool>(app::Settings::load(QDir(work.path())), port, clock, clock, *form, work.path());
    EXPECT_EQ(form->edit("ReportWorkshop")->text(), QStringLiteral("Autoservis Novák, Brno"));

    // A second report in the same second does not overwrite the first.
    click("ReportButton");
    EXPECT_TRUE(QFileInfo::exists(QDir(work.path()).filePath(QStringLiteral("data/reports/protokol_2026-12-14_10-15-00_2.pdf"))));
}

TEST_F(Report, PrintsTheUnitsLastRecordNotWhatIsTypedAndSaysWhenItIsNotTheUnitsPresentOne)
{
    const auto mileage = [this] {
        const auto c = tool->report().content();
        return c.fields.at(5);  // "przebieg"
    };
    // Before any read: no record, and the report says so rather than print zeros as the unit's.
    EXPECT_EQ(mileage()[0], QStringLiteral("przebieg"));
    EXPECT_EQ(mileage()[1], QStringLiteral("–"));
    EXPECT_EQ(tool->report().content().recordNote, QStringLiteral("Záznam z ŘJ nebyl načten."));

    clock.advance(300);
    click("Button28");
    clock.advance(3000);
    ASSERT_EQ(form->edit("STacho")->text(), QStringLiteral("123456"));
    form->edit("STacho")->setText(QStringLiteral("130000"));  // typed for a service record
    EXPECT_EQ(mileage()[1], QStringLiteral("123456"));
    EXPECT_EQ(tool->report().content().recordNote, QString());
    EXPECT_EQ(tool->report().content().errorRows.at(0)[0], QStringLiteral("bieg jałowy"));
    EXPECT_EQ(tool->report().content().errorRows.at(0)[1], form->edit("CVB")->text());

    click("Button33");  // the unit clears its counters: the record printed is the one from before
    clock.advance(300);
    ASSERT_TRUE(tool->diagnostics().recordOutdated());
    EXPECT_EQ(tool->report().content().recordNote, QStringLiteral("Záznam je z doby před smazáním chyb."));
}

TEST_F(Report, ItsChartIsTheLastMinuteOfTheDocumentsReadingsUpToNowWhateverTheChartPageShows)
{
    showChart();
    clock.advance(3000);
    tool->chart().setFrozen(true);
    clock.advance(5000);
    const ui::TraceChartData d = tool->report().content().chart;
    EXPECT_EQ(d.toMs, clock.now());
    EXPECT_EQ(d.fromMs, clock.now() - 60'000);
    // The readings the document keeps, not a copy of them.
    EXPECT_EQ(d.samples.data(), tool->document().trace().samples().data());
    EXPECT_EQ(d.samples.size(), tool->document().trace().samples().size());
    EXPECT_GT(d.samples.size(), 10u);
}

TEST_F(Report, AReportThatCannotBeWrittenSaysSo)
{
    // A file where the reports folder should be.
    QDir().mkpath(QDir(work.path()).filePath(QStringLiteral("data")));
    QFile blocker(QDir(work.path()).filePath(QStringLiteral("data/reports")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    click("ReportButton");
    ASSERT_EQ(dialogs.count(ScriptedDialogs::Kind::Error), 1);
    EXPECT_TRUE(dialogs.last(ScriptedDialogs::Kind::Error)->text.contains(QStringLiteral("protokoly")));
}

// A workshop's own TESTER.INI in the working folder, in code page 1250 with CR LF, comments and a
// register name with a doubled blank: the tool reads it once and never writes it, also not when a
// report is written, its lines remembered, and the tool started again.
class ReportWithSettingsFile : public Report {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(work.isValid());
        iniBytes = QStringLiteral("; dílna Novák\r\n[Komunikace]\r\nPort=sim\r\nObeznik=250\r\n\r\n"
                                  "[REGISTRY]\r\nReg29=Hranice  Min 1\r\n; poznámka\r\n[Emulace]\r\n00=Klid\r\n")
                       .toLatin1();  // the diacritics only in comments: the same bytes in 1250 and Latin-1
        iniBytes.replace("dílna", "d\xEDlna");
        iniBytes.replace("poznámka", "pozn\xE1mka");
        QFile ini(iniPath());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ASSERT_EQ(ini.write(iniBytes), iniBytes.size());
        ini.close();
        mtime = QFileInfo(iniPath()).lastModified();
        ChartFixture::SetUp();
    }
    [[nodiscard]] QString iniPath() const { return QDir(work.path()).filePath(QStringLiteral("TESTER.INI")); }
    [[nodiscard]] QByteArray iniNow() const
    {
        QFile ini(iniPath());
        return ini.open(QIODevice::ReadOnly) ? ini.readAll() : QByteArray("<unreadable>");
    }

    QByteArray iniBytes;
    QDateTime mtime;
};

TEST_F(ReportWithSettingsFile, LeavesTheSettingsFileAsItWasByteForByte)
{
    clock.setToday({2026, 12, 14});
    clock.setTimeOfDay({10, 15, 0});
    clock.advance(300);
    click("Button28");
    clock.advance(3000);
    form->edit("ReportWorkshop")->setText(QStringLiteral("Autoservis Novák, Brno"));
    form->edit("ReportVehicle")->setText(QStringLiteral("Škoda Octavia 1.6 MPI, 1AB 2345"));
    click("ReportButton");
    const QString pdf = QDir(work.path()).filePath(QStringLiteral("data/reports/protokol_2026-12-14_10-15-00.pdf"));
    ASSERT_TRUE(QFileInfo::exists(pdf)) << text("ReportNotice").toStdString();
    // The settings file's register name is the report's (the text tool's layout may join blanks).
    const QString pdfText = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(pdfText.contains(QRegularExpression(QStringLiteral("29 +Hranice +Min 1")))) << pdfText.toStdString();

    EXPECT_EQ(iniNow(), iniBytes);
    tool.reset();
    form = std::make_unique<ui::MainWindow>();
    form->setDialogs(&dialogs);
    tool = std::make_unique<app::Tool>(app::Settings::load(QDir(work.path())), port, clock, clock, *form, work.path());
    tool->FormCreate();
    EXPECT_EQ(form->edit("ReportVehicle")->text(), QStringLiteral("Škoda Octavia 1.6 MPI, 1AB 2345"));
    tool.reset();
    EXPECT_EQ(iniNow(), iniBytes) << "after a report, a second start and a close";
    EXPECT_EQ(QFileInfo(iniPath()).lastModified(), mtime);
    EXPECT_EQ(QDir(work.path()).entryList({QStringLiteral("TESTER*")}, QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("TESTER.INI")})
        << "no copy or backup beside it";
}

}  // namespace
}  // namespace vorn::testing
