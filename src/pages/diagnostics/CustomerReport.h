#pragma once
// The one-page report for the customer, as a PDF (QPdfWriter): the date, the workshop and
// the vehicle, the unit's diagnostics record (as found on arrival beside the one after the work
// when the visit read both), the unit's configuration as the tool knows it from the unit with the
// registers marked where the tool's block differs or the unit's value is not known, the last
// minute of the live chart, the notes and the lines for the signatures.

#include "model/ConfigBlock.h"
#include "ui/TraceChart.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace vorn::pages {

struct CustomerReportContent {
    QString date;      // "14.12.2026"
    QString workshop;
    // The vehicle's lines, caption and text ("SPZ:", "1AB 2345"); from its details file when a
    // vehicle is current, else the one line typed on the page.
    std::vector<std::array<QString, 2>> vehicle;
    // The record's fields, caption and text: as the page shows them (after the work) and, when the
    // visit read a record before, as found on arrival (empty otherwise).
    std::vector<std::array<QString, 2>> fields;
    std::vector<std::array<QString, 2>> arrivalFields;
    // The error counters: regime, rich, lean; the same on arrival (empty when none).
    std::vector<std::array<QString, 3>> errorRows;
    std::vector<std::array<QString, 3>> arrivalErrorRows;
    // Why the record is not the unit's present one (never read, or changed since); empty otherwise.
    QString recordNote;
    model::ConfigBlock block;
    // What the tool knows the unit holds, register 1..32 at index 0..31; nothing where not known.
    std::array<std::optional<std::uint8_t>, model::kRegisterCount> unit{};
    // TESTER.INI's register names, empty where it gives none (model::registerDisplayName).
    std::array<QString, model::kRegisterCount> iniNames;
    ui::TraceChartData chart;
    QString notes;
    // The last probe test of the calibration page, a line a figure; none when it has not run.
    QStringList probeTest;
};

// The register table's rows: number, name (as every view names the register), the value in the
// unit as an editor shows it ("?" when not known), the tool's value where it differs or the unit's
// is not known (empty otherwise), and the mark: "≠" differs, "?" not known, empty when the same.
[[nodiscard]] std::vector<std::array<QString, 5>> registerRows(
    const model::ConfigBlock& block, const std::array<std::optional<std::uint8_t>, model::kRegisterCount>& unit,
    const std::array<QString, model::kRegisterCount>& iniNames = {});

// Writes the report; false with a reason when the file cannot be written.
bool writeCustomerReport(const QString& path, const CustomerReportContent& content, QString* error);

}  // namespace vorn::pages
