#pragma once
// The workshop's and the vehicle's lines of the customer report, kept between runs in a small file
// of the tool's own (UTF-8, "dilna=" and "vozidlo=" lines; never the settings file, which the tool
// only reads).

#include <QString>

namespace vorn::store {

struct ReportLines {
    QString workshop;
    QString vehicle;
    bool operator==(const ReportLines&) const = default;
};

// Empty lines when the file is missing or unreadable.
[[nodiscard]] ReportLines loadReportLines(const QString& path);
// Atomic (QSaveFile); false when the file cannot be written.
bool saveReportLines(const QString& path, const ReportLines& lines);

}  // namespace vorn::store
