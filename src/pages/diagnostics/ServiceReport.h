#pragma once
// The one-page service report for the customer, as a PDF (QPdfWriter): the date, the workshop and
// the vehicle, the unit's diagnostics record as the page shows it, the tool's configuration block as
// a register table and the last minute of the live chart.

#include "model/ConfigBlock.h"
#include "ui/TraceChart.h"

#include <QString>

#include <array>
#include <vector>

namespace vorn::pages {

struct ServiceReportContent {
    QString date;      // "14.12.2026"
    QString workshop;
    QString vehicle;
    // The record's fields, caption and text as the page shows them.
    std::vector<std::array<QString, 2>> fields;
    // The error counters: regime, rich, lean.
    std::vector<std::array<QString, 3>> errorRows;
    // Why the record is not the unit's present one (never read, or changed since); empty otherwise.
    QString recordNote;
    model::ConfigBlock block;
    // TESTER.INI's register names, empty where it gives none (model::registerDisplayName).
    std::array<QString, model::kRegisterCount> iniNames;
    ui::TraceChartData chart;
};

// The register table's rows: number, name (as every view names the register), the byte in hex, the
// value as an editor shows it (status bytes as eight bits).
[[nodiscard]] std::vector<std::array<QString, 4>> registerRows(
    const model::ConfigBlock& block, const std::array<QString, model::kRegisterCount>& iniNames = {});

// Writes the report; false with a reason when the file cannot be written.
bool writeServiceReport(const QString& path, const ServiceReportContent& content, QString* error);

}  // namespace vorn::pages
