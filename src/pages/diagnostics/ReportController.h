#pragma once
// "Servisní protokol (PDF)" on the diagnostics page: one click writes the one-page customer report
// into data/reports, named by the date and time, from the unit's last record, the tool's block and
// the last 60 s of the live readings. The workshop's and vehicle's lines are remembered in
// data/servisni-protokol.txt, read at start and written with each report.

#include "model/Clock.h"
#include "model/ConfigDocument.h"
#include "model/Visit.h"
#include "pages/PageContext.h"
#include "pages/diagnostics/DiagnosticsView.h"
#include "pages/diagnostics/CustomerReport.h"
#include "store/VehicleStore.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>


namespace vorn::pages {

class ReportController : public QObject {
    Q_OBJECT
public:
    // The live readings come from the document's trace.
    ReportController(DiagnosticsView& view, const PageContext& page, QString dataFolder);

    // The report button: writes the report; the path written, or empty after a box.
    QString writeReport();
    // "Otevřít": the last report written, in the system's viewer (through the dialog seam).
    bool openReport();
    [[nodiscard]] const QString& lastReport() const { return m_lastReport; }
    // The vehicle at the bench (its details head the report; the vehicle line of the page is not
    // used then) and where its reports go; nothing and data/reports with none.
    void setVehicle(const std::optional<store::VehicleDetails>& vehicle, const QString& reportsFolder);
    // The visit's records: the one found on arrival goes beside the page's.
    void setVisitSource(std::function<model::VisitRecords()> visit) { m_visit = std::move(visit); }
    // What the report would say now.
    [[nodiscard]] CustomerReportContent content() const;
    // TESTER.INI's register names (empty where it gives none), for the register table.
    void setRegisterNames(const std::array<QString, model::kRegisterCount>& names) { m_iniNames = names; }
    // Where the last probe test's lines come from (the calibration page); none by default.
    void setProbeTest(std::function<QStringList()> lines) { m_probeTest = std::move(lines); }

private:
    DiagnosticsView& m_view;
    const model::ConfigDocument& m_document;
    PageContext m_page;
    const model::Clock& m_clock;
    QString m_dataFolder;
    QString m_reportsFolder;
    QString m_lastReport;
    QString m_typedVehicle;
    std::optional<store::VehicleDetails> m_vehicle;
    std::function<model::VisitRecords()> m_visit;
    std::array<QString, model::kRegisterCount> m_iniNames;
    std::function<QStringList()> m_probeTest;
};

}  // namespace vorn::pages
