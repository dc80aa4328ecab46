/*
 * Gathers what the customer report says and has it written as a PDF, then offers the result for
 * opening. A click runs writeReport, which makes the folder, saves the typed lines, picks an
 * unused file name and passes the result of content() to writeCustomerReport. content() takes a
 * fresh snapshot of the view, the document, the clock and the optional visit and probe test
 * sources, so nothing has to be prepared before a click. setVehicle switches both the vehicle
 * lines and the target folder. The path of the last successful report is kept for openReport.
 */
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
// The remembered lines live in the data folder itself, so they stay in one place when setVehicle
// changes the reports folder.
QString linesFile(const QString& dataFolder) { return QDir(dataFolder).filePath(QStringLiteral("servisni-protokol.txt")); }
}  // namespace

// dataFolder is moved from in the initializer list, so the reports path has to be built from
// m_dataFolder. That works because the header declares m_dataFolder before m_reportsFolder, and
// members are initialized in declaration order.
ReportController::ReportController(DiagnosticsView& view, const PageContext& page, QString dataFolder)
    : m_view(view),
      m_document(page.document),
      m_page(page),
      m_clock(page.clock),
      m_dataFolder(std::move(dataFolder)),
      m_reportsFolder(QDir(m_dataFolder).filePath(QStringLiteral("reports")))
{
    const store::ReportLines lines = store::loadReportLines(linesFile(m_dataFolder));
    m_view.workshop()->setText(lines.workshop);
    m_view.vehicle()->setText(lines.vehicle);
    m_view.reportNotice()->hide();
    // The lambda drops the returned path; writeReport has already told the user the outcome by a
    // box or the notice.
    connect(m_view.reportButton(), &QPushButton::clicked, this, [this] { writeReport(); });
    connect(m_view.reportOpen(), &QPushButton::clicked, this, &ReportController::openReport);
}

// The typed line is saved only while no vehicle is set, and before m_vehicle is replaced. Going
// from none to A saves it, from A to B leaves it alone, and from B to none puts it back. Saving
// after the assignment would lose the typed text or store a vehicle's details in its place.
void ReportController::setVehicle(const std::optional<store::VehicleDetails>& vehicle, const QString& reportsFolder)
{
    // With a vehicle the report takes it from its details and the line shows them; the line typed
    // for no vehicle is kept aside and comes back with none.
    if (!m_vehicle)
        m_typedVehicle = m_view.vehicle()->text();
    m_vehicle = vehicle;
    m_reportsFolder = reportsFolder;
    m_view.vehicle()->setEnabled(!vehicle);
    // The registration stands alone when the make is empty, which avoids a trailing comma. The
    // two-argument arg() fills both places at once, so a "%2" inside the registration is not
    // replaced.
    m_view.vehicle()->setText(!vehicle                     ? m_typedVehicle
                              : vehicle->makeModel.isEmpty() ? vehicle->registration
                                                             : QStringLiteral("%1, %2").arg(vehicle->registration, vehicle->makeModel));
}

bool ReportController::openReport()
{
    // The file may have been deleted or moved since it was written, so its existence is checked at
    // each opening.
    if (m_lastReport.isEmpty() || !QFileInfo::exists(m_lastReport)) {
        m_page.dialogs().error(store::errorCaption(), QStringLiteral("Protokol už neexistuje:\n%1")
                                                            .arg(QDir::toNativeSeparators(m_lastReport)));
        return false;
    }
    if (!m_page.dialogs().openDocument(m_lastReport)) {
        m_page.dialogs().error(store::errorCaption(),
                                 QStringLiteral("Protokol nelze otevřít: systém nemá prohlížeč PDF.\n%1")
                                     .arg(QDir::toNativeSeparators(m_lastReport)));
        return false;
    }
    return true;
}

CustomerReportContent ReportController::content() const
{
    CustomerReportContent c;
    const model::CivilDate d = m_clock.today();
    // Day and month are not padded: 5 March 2026 gives "5.3.2026".
    c.date = QStringLiteral("%1.%2.%3").arg(d.day).arg(d.month).arg(d.year);
    c.workshop = m_view.workshop()->text();
    // The registration line is added even when it is empty, while the other details appear only
    // when filled in. Without a vehicle there is one line, with whatever text the page holds.
    if (m_vehicle) {
        const store::VehicleDetails& v = *m_vehicle;
        c.vehicle.push_back({QStringLiteral("SPZ:"), v.registration});
        const std::array<std::array<QString, 2>, 4> more{{{QStringLiteral("Vozidlo:"), v.makeModel},
                                                          {QStringLiteral("VIN:"), v.vin},
                                                          {QStringLiteral("Zákazník:"), v.customer},
                                                          {QStringLiteral("Telefon:"), v.phone}}};
        for (const auto& line : more)
            if (!line[1].isEmpty())
                c.vehicle.push_back(line);
    } else {
        c.vehicle.push_back({QStringLiteral("Vozidlo:"), m_view.vehicle()->text()});
    }
    // The record as last read from the unit (the page shows the same), never a typed mileage.
    const model::LastDiagRecord& last = m_document.diagnostics();
    // Without a record each field becomes a dash, so the report keeps all its rows and a missing
    // value can't be mistaken for a zero.
    const auto field = [&last](model::DiagField f) {
        return last.record ? QString::fromStdString(model::diagFieldText(*last.record, f)) : kNotRead;
    };
    for (const auto& f : model::kDiagFieldCaptions)
        c.fields.push_back({text(f.caption), field(f.field)});
    for (const auto& row : model::kDiagErrorRowCaptions)
        c.errorRows.push_back({text(row.caption), field(model::counterField(row.rich)), field(model::counterField(row.lean))});
    // Three cases: no record, a record older than a command sent to the unit, and a current one.
    // The last leaves recordNote empty.
    if (!last.record)
        c.recordNote = QStringLiteral("Záznam z ŘJ nebyl načten.");
    else if (last.outdatedBy)
        c.recordNote = *last.outdatedBy == model::DiagRecordChange::ErrorsCleared
                           ? QStringLiteral("Záznam je z doby před smazáním chyb.")
                           : QStringLiteral("Záznam je z doby před zápisem servisu.");
    // The record found on arrival, beside the last one when the visit read another since.
    const model::VisitRecords visit = m_visit ? m_visit() : model::VisitRecords{};
    // An unset visit source yields an empty VisitRecords above, since calling an empty
    // std::function would throw. The arrival columns are filled only if the arrival bytes also
    // decode; otherwise they stay empty and the report goes on without them.
    if (visit.beforeAndAfter() && last.record) {
        if (const auto arrival = model::decodeDiagBlock(*visit.arrival)) {
            const auto before = [&arrival](model::DiagField f) {
                return QString::fromStdString(model::diagFieldText(*arrival, f));
            };
            for (const auto& f : model::kDiagFieldCaptions)
                c.arrivalFields.push_back({text(f.caption), before(f.field)});
            for (const auto& row : model::kDiagErrorRowCaptions)
                c.arrivalErrorRows.push_back(
                    {text(row.caption), before(model::counterField(row.rich)), before(model::counterField(row.lean))});
        }
    }
    c.block = m_document.block();
    // Registers count from 1 and the array from 0, so register 1 goes to slot 0.
    for (int n = 1; n <= model::kRegisterCount; ++n)
        c.unit[static_cast<std::size_t>(n - 1)] = m_document.unit().unitValue(n);
    c.notes = m_view.reportNotes()->text();
    c.iniNames = m_iniNames;
    // The last minute up to now, whatever the page "Graf" is showing.
    c.chart = ui::liveChartData(m_document, m_clock.nowMs(), kReportChartMs);
    if (m_probeTest)
        c.probeTest = m_probeTest();
    return c;
}

// Returns an empty string on failure, and then the notice, m_lastReport and the open button keep
// their state from the previous report.
QString ReportController::writeReport()
{
    // With a vehicle set, the page line shows that vehicle's details, so the typed line kept aside
    // is saved instead. Otherwise the next start would offer one vehicle's details as the general
    // line.
    const store::ReportLines lines{m_view.workshop()->text(), m_vehicle ? m_typedVehicle : m_view.vehicle()->text()};
    const QString& reports = m_reportsFolder;
    // mkpath also creates missing parent folders and succeeds when the folder already exists.
    if (!QDir().mkpath(reports)) {
        m_page.dialogs().error(store::errorCaption(),
                                 QStringLiteral("Složku pro protokoly nelze vytvořit:\n%1").arg(QDir::toNativeSeparators(reports)));
        return {};
    }
    // Remembered for the next report; a failure here does not stop this one.
    store::saveReportLines(linesFile(m_dataFolder), lines);

    // Zero padding gives names such as protokol_2026-12-14_09-05-03, which sort by time. The time
    // uses dashes because colons are not allowed in Windows file names.
    const model::CivilDate d = m_clock.today();
    const model::CivilTime t = m_clock.timeOfDay();
    const QString base = QStringLiteral("protokol_%1-%2-%3_%4-%5-%6")
                             .arg(d.year, 4, 10, QLatin1Char('0')).arg(d.month, 2, 10, QLatin1Char('0'))
                             .arg(d.day, 2, 10, QLatin1Char('0')).arg(t.hour, 2, 10, QLatin1Char('0'))
                             .arg(t.minute, 2, 10, QLatin1Char('0')).arg(t.second, 2, 10, QLatin1Char('0'));
    QString path = QDir(reports).filePath(base + QStringLiteral(".pdf"));
    // A second report within the same second gets "_2", a third "_3", so an earlier report is not
    // overwritten.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = QDir(reports).filePath(QStringLiteral("%1_%2.pdf").arg(base).arg(n));
    QString why;
    if (!writeCustomerReport(path, content(), &why)) {
        m_page.dialogs().error(store::errorCaption(), QStringLiteral("Protokol nelze uložit. %1").arg(why));
        return {};
    }
    m_view.reportNotice()->setText(QStringLiteral("Protokol uložen: %1").arg(QFileInfo(path).fileName()));
    m_view.reportNotice()->setToolTip(QDir::toNativeSeparators(path));
    m_view.reportNotice()->show();
    // Set only after the write succeeded, so the open button leads to a finished report.
    m_lastReport = path;
    m_view.reportOpen()->setEnabled(true);
    return path;
}

}  // namespace vorn::pages
