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

QString text(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
QString linesFile(const QString& dataFolder) { return QDir(dataFolder).filePath(QStringLiteral("servisni-protokol.txt")); }
}  // namespace

ReportController::ReportController(DiagnosticsView& view, const model::ConfigDocument& document, ui::MainWindow& window,
                                   const link::Clock& clock, std::function<ui::TraceChartData(std::int64_t)> chart,
                                   QString dataFolder)
    : m_view(view),
      m_document(document),
      m_window(window),
      m_clock(clock),
      m_chart(std::move(chart)),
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
    const link::CivilDate d = m_clock.today();
    c.date = QStringLiteral("%1.%2.%3").arg(d.day).arg(d.month).arg(d.year);
    c.workshop = m_view.workshop()->text();
    c.vehicle = m_view.vehicle()->text();
    for (const auto& f : model::kDiagFieldCaptions) {
        const QLineEdit* edit = m_view.field(f.control);
        c.fields.push_back({text(f.caption), edit ? edit->text() : QString()});
    }
    for (const auto& row : model::kDiagErrorRowCaptions) {
        const QLineEdit* rich = m_view.field(row.richControl);
        const QLineEdit* lean = m_view.field(row.leanControl);
        c.errorRows.push_back({text(row.caption), rich ? rich->text() : QString(), lean ? lean->text() : QString()});
    }
    c.block = m_document.block();
    c.iniNames = m_iniNames;
    c.chart = m_chart(kReportChartMs);
    if (m_probeTest)
        c.probeTest = m_probeTest();
    return c;
}

QString ReportController::writeReport()
{
    const store::ReportLines lines{m_view.workshop()->text(), m_view.vehicle()->text()};
    const QString reports = QDir(m_dataFolder).filePath(QStringLiteral("reports"));
    if (!QDir().mkpath(reports)) {
        m_window.dialogs().error(store::errorCaption(),
                                 QStringLiteral("Složku pro protokoly nelze vytvořit:\n%1").arg(QDir::toNativeSeparators(reports)));
        return {};
    }
    // Remembered for the next report; a failure here does not stop this one.
    store::saveReportLines(linesFile(m_dataFolder), lines);

    const link::CivilDate d = m_clock.today();
    const link::CivilTime t = m_clock.timeOfDay();
    const QString base = QStringLiteral("protokol_%1-%2-%3_%4-%5-%6")
                             .arg(d.year, 4, 10, QLatin1Char('0')).arg(d.month, 2, 10, QLatin1Char('0'))
                             .arg(d.day, 2, 10, QLatin1Char('0')).arg(t.hour, 2, 10, QLatin1Char('0'))
                             .arg(t.minute, 2, 10, QLatin1Char('0')).arg(t.second, 2, 10, QLatin1Char('0'));
    QString path = QDir(reports).filePath(base + QStringLiteral(".pdf"));
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = QDir(reports).filePath(QStringLiteral("%1_%2.pdf").arg(base).arg(n));
    QString why;
    if (!writeServiceReport(path, content(), &why)) {
        m_window.dialogs().error(store::errorCaption(), QStringLiteral("Protokol nelze uložit. %1").arg(why));
        return {};
    }
    m_view.reportNotice()->setText(QStringLiteral("Protokol uložen: %1").arg(QFileInfo(path).fileName()));
    m_view.reportNotice()->setToolTip(QDir::toNativeSeparators(path));
    m_view.reportNotice()->show();
    return path;
}

}  // namespace vorn::pages
