#include "pages/diagnostics/ReportController.h"

#include "model/DiagBlock.h"
#include "store/ConfigFileStore.h"
#include "store/ReportLines.h"
#include "ui/MainWindow.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vorn::pages {

namespace {
constexpr std::int64_t kReportChartMs = 60'000;

const QString kNotRead = QStringLiteral("–");
QString text(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
QString linesFile(const QString& dataFolder) { return QDir(dataFolder).filePath(QStringLiteral("servisni-protokol.txt")); }
}  // namespace

ReportController::ReportController(DiagnosticsView& view, const PageContext& page, QString dataFolder)
    : m_view(view),
      m_document(page.document),
      m_page(page),
      m_clock(page.clock),
      m_dataFolder(std::move(dataFolder))
{
    const store::ReportLines lines = store::loadReportLines(linesFile(m_dataFolder));
    m_view.workshop()->setText(lines.workshop);
    m_view.vehicle()->setText(lines.vehicle);
    m_view.reportNotice()->hide();
    connect(m_view.reportButton(), &QPushButton::clicked, this, [this] { writeReport(); });
}

ServiceReportContent ReportController::content() const
{
    ServiceReportContent c;
    const model::CivilDate d = m_clock.today();
    c.date = QStringLiteral("%1.%2.%3").arg(d.day).arg(d.month).arg(d.year);
    c.workshop = m_view.workshop()->text();
    c.vehicle = m_view.vehicle()->text();
    // The record as last read from the unit (the page shows the same), never a typed mileage.
    const model::LastDiagRecord& last = m_document.diagnostics();
    const auto field = [&last](model::DiagField f) {
        return last.record ? QString::fromStdString(model::diagFieldText(*last.record, f)) : kNotRead;
    };
    for (const auto& f : model::kDiagFieldCaptions)
        c.fields.push_back({text(f.caption), field(f.field)});
    for (const auto& row : model::kDiagErrorRowCaptions)
        c.errorRows.push_back({text(row.caption), field(model::counterField(row.rich)), field(model::counterField(row.lean))});
    if (!last.record)
        c.recordNote = QStringLiteral("Záznam z ŘJ nebyl načten.");
    else if (last.outdatedBy)
        c.recordNote = *last.outdatedBy == model::DiagRecordChange::ErrorsCleared
                           ? QStringLiteral("Záznam je z doby před smazáním chyb.")
                           : QStringLiteral("Záznam je z doby před zápisem servisu.");
    c.block = m_document.block();
    c.iniNames = m_iniNames;
    // The last minute up to now, whatever the page "Graf" is showing.
    c.chart = ui::liveChartData(m_document, m_clock.nowMs(), kReportChartMs);
    return c;
}

QString ReportController::writeReport()
{
    const store::ReportLines lines{m_view.workshop()->text(), m_view.vehicle()->text()};
    const QString reports = QDir(m_dataFolder).filePath(QStringLiteral("reports"));
    if (!QDir().mkpath(reports)) {
        m_page.dialogs().error(store::errorCaption(),
                                 QStringLiteral("Složku pro protokoly nelze vytvořit:\n%1").arg(QDir::toNativeSeparators(reports)));
        return {};
    }
    // Remembered for the next report; a failure here does not stop this one.
    store::saveReportLines(linesFile(m_dataFolder), lines);

    const model::CivilDate d = m_clock.today();
    const model::CivilTime t = m_clock.timeOfDay();
    const QString base = QStringLiteral("protokol_%1-%2-%3_%4-%5-%6")
                             .arg(d.year, 4, 10, QLatin1Char('0')).arg(d.month, 2, 10, QLatin1Char('0'))
                             .arg(d.day, 2, 10, QLatin1Char('0')).arg(t.hour, 2, 10, QLatin1Char('0'))
                             .arg(t.minute, 2, 10, QLatin1Char('0')).arg(t.second, 2, 10, QLatin1Char('0'));
    QString path = QDir(reports).filePath(base + QStringLiteral(".pdf"));
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = QDir(reports).filePath(QStringLiteral("%1_%2.pdf").arg(base).arg(n));
    QString why;
    if (!writeServiceReport(path, content(), &why)) {
        m_page.dialogs().error(store::errorCaption(), QStringLiteral("Protokol nelze uložit. %1").arg(why));
        return {};
    }
    m_view.reportNotice()->setText(QStringLiteral("Protokol uložen: %1").arg(QFileInfo(path).fileName()));
    m_view.reportNotice()->setToolTip(QDir::toNativeSeparators(path));
    m_view.reportNotice()->show();
    return path;
}

}  // namespace vorn::pages
