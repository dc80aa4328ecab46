/*
 * Keeps two free-text lines in a key=value text file: saving writes them in a fixed order, and
 * loading finds them by key in whatever order they stand.
 */
#include "store/ReportLines.h"

#include "store/AtomicFile.h"

#include <QFile>

namespace vorn::store {

namespace {
const QByteArray kWorkshopKey = "dilna=";
const QByteArray kVehicleKey = "vozidlo=";
}  // namespace

ReportLines loadReportLines(const QString& path)
{
    ReportLines lines;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return lines;
    // Lines with neither key are skipped, and a repeated key keeps its last value. trimmed() also
    // drops the carriage return of a file saved with Windows line ends.
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith(kWorkshopKey))
            lines.workshop = QString::fromUtf8(line.mid(kWorkshopKey.size())).trimmed();
        else if (line.startsWith(kVehicleKey))
            lines.vehicle = QString::fromUtf8(line.mid(kVehicleKey.size())).trimmed();
    }
    return lines;
}

bool saveReportLines(const QString& path, const ReportLines& lines)
{
    // A line edit holds no line breaks, but a pasted one must not split the file's lines.
    const auto oneLine = [](const QString& s) { return QString(s).replace(QLatin1Char('\n'), QLatin1Char(' ')).toUtf8(); };
    const QByteArray bytes = kWorkshopKey + oneLine(lines.workshop) + '\n' + kVehicleKey + oneLine(lines.vehicle) + '\n';
    return saveWhole(path, bytes);
}

}  // namespace vorn::store
