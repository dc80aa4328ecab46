#pragma once
// "Servisní protokol (PDF)" on the diagnostics page: one click writes the one-page service report
// into data/reports, named by the date and time, from the unit's last record, the tool's block and
// the last 60 s of the live readings. The workshop's and vehicle's lines are remembered in
// data/servisni-protokol.txt, read at start and written with each report.

#include "model/Clock.h"
#include "model/ConfigDocument.h"
#include "pages/PageContext.h"
#include "pages/diagnostics/DiagnosticsView.h"
#include "pages/diagnostics/ServiceReport.h"

#include <QObject>
#include <QString>


namespace vorn::pages {

class ReportController : public QObject {
    Q_OBJECT
public:
    // The live readings come from the document's trace.
    ReportController(DiagnosticsView& view, const PageContext& page, QString dataFolder);

    // The report button: writes the report; the path written, or empty after a box.
    QString writeReport();
    // What the report would say now.
    [[nodiscard]] ServiceReportContent content() const;
    // TESTER.INI's register names (empty where it gives none), for the register table.
    void setRegisterNames(const std::array<QString, model::kRegisterCount>& names) { m_iniNames = names; }

private:
    DiagnosticsView& m_view;
    const model::ConfigDocument& m_document;
    PageContext m_page;
    const model::Clock& m_clock;
    QString m_dataFolder;
    std::array<QString, model::kRegisterCount> m_iniNames;
};

}  // namespace vorn::pages
