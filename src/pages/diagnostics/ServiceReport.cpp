/*
 * Draws a service report onto a single A4 page and turns a configuration block into the rows of
 * its register table. writeServiceReport works from top to bottom with one running y, which each
 * section moves down by the space it used, so the sections must be drawn in order. The chart comes
 * last and takes the height left above the bottom margin. registerRows does no drawing and can be
 * used without a PDF. There is no page break, so anything added above makes the chart lower.
 */
#include "pages/diagnostics/ServiceReport.h"

#include "model/DiagBlock.h"
#include "model/RegisterCaptions.h"
#include "model/Registers.h"
#include "ui/Fonts.h"

#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace vorn::pages {

namespace {

// The page is laid out in points (72 a inch) on A4.
constexpr int kPageWidth = 595;
constexpr int kMargin = 40;
// 595 - 2 * 40 = 515 points between the margins.
constexpr int kContentWidth = kPageWidth - 2 * kMargin;
constexpr int kLine = 13;

// Moves y down by 26 in all: with y = 100 the text fills 108 to 124, the rule is drawn at 124 and
// the section starts at 126. The bold font stays set, so the caller has to choose its own before
// drawing on.
void heading(QPainter& p, int& y, const QString& text)
{
    p.setFont(ui::arialFont(12, true));
    y += 8;
    p.drawText(QRect(kMargin, y, kContentWidth, 16), Qt::AlignLeft | Qt::AlignVCenter, text);
    y += 18;
    p.drawLine(kMargin, y - 2, kMargin + kContentWidth, y - 2);
}

}  // namespace

std::vector<std::array<QString, 4>> registerRows(const model::ConfigBlock& block,
                                                 const std::array<QString, model::kRegisterCount>& iniNames)
{
    std::vector<std::array<QString, 4>> rows;
    for (const model::RegisterRow& row : model::registers()) {
        const std::uint8_t b = block.reg(row.number);
        // Status bytes show each bit, so 5 becomes "00000101"; other encodings go through
        // shownValue to the number an editor shows. The hex column always has two digits, as in
        // "0A" for 10.
        const QString shown = row.encoding == model::Encoding::Bits
                                  ? QStringLiteral("%1").arg(b, 8, 2, QLatin1Char('0'))
                                  : QString::number(model::shownValue(row.encoding, b));
        rows.push_back({QString::number(row.number),
                        model::registerDisplayName(row.number, iniNames[static_cast<std::size_t>(row.number - 1)]),
                        QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper(), shown});
    }
    return rows;
}

bool writeServiceReport(const QString& path, const ServiceReportContent& c, QString* error)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    // Without writer margins the origin is the corner of the sheet, and kMargin is the only
    // margin. At a resolution of 72 one unit is one point, which the fixed sizes here depend on.
    // Both are set before painting starts, so they apply to the first page.
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(72);
    writer.setTitle(QStringLiteral("Servisní protokol"));
    writer.setCreator(QStringLiteral("Tester VornSim"));
    QPainter p;
    if (!p.begin(&writer)) {
        // The caller may pass null when it doesn't need the reason.
        if (error)
            *error = QStringLiteral("Soubor %1 nelze vytvořit.").arg(path);
        return false;
    }
    int y = kMargin;
    p.setFont(ui::arialFont(18, true));
    p.drawText(QRect(kMargin, y, kContentWidth, 24), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Servisní protokol – lambda regulace"));
    y += 30;
    p.setFont(ui::arialFont(10));
    const std::array<std::array<QString, 2>, 3> head{{{QStringLiteral("Datum:"), c.date},
                                                       {QStringLiteral("Dílna:"), c.workshop},
                                                       {QStringLiteral("Vozidlo:"), c.vehicle}}};
    for (const auto& [caption, text] : head) {
        p.drawText(QRect(kMargin, y, 60, kLine), Qt::AlignLeft | Qt::AlignVCenter, caption);
        p.drawText(QRect(kMargin + 60, y, kContentWidth - 60, kLine), Qt::AlignLeft | Qt::AlignVCenter, text);
        y += kLine + 1;
    }

    heading(p, y, QStringLiteral("Diagnostika řídicí jednotky"));
    if (!c.recordNote.isEmpty()) {
        p.setFont(ui::arialFont(10, true));
        p.drawText(QRect(kMargin, y, kContentWidth, kLine), Qt::AlignLeft | Qt::AlignVCenter, c.recordNote);
        y += kLine + 1;
    }
    p.setFont(ui::arialFont(10));
    // Integer division gives 515 / 3 = 171, of which 95 go to the caption and 76 to the value.
    const int columnWidth = kContentWidth / 3;
    for (std::size_t i = 0; i < c.fields.size(); ++i) {
        const int col = static_cast<int>(i % 3);
        const int x = kMargin + col * columnWidth;
        p.drawText(QRect(x, y, 95, kLine), Qt::AlignLeft | Qt::AlignVCenter, c.fields[i][0]);
        p.drawText(QRect(x + 95, y, columnWidth - 95, kLine), Qt::AlignLeft | Qt::AlignVCenter, c.fields[i][1]);
        // y moves on after the third column or after the last field, so an unfinished row still
        // takes its line. Eight fields end rows at i = 2, 5 and 7, which makes three lines or 42
        // points.
        if (col == 2 || i + 1 == c.fields.size())
            y += kLine + 1;
    }
    y += 4;
    p.setFont(ui::arialFont(10, true));
    // The counters are right-aligned under their headings, ending 230 and 320 points from the left
    // margin. The rows below repeat these offsets and must change with them.
    p.drawText(QRect(kMargin, y, 150, kLine), Qt::AlignLeft | Qt::AlignVCenter,
               QString::fromUtf8(model::kDiagErrorGroupCaption.data(), static_cast<qsizetype>(model::kDiagErrorGroupCaption.size())));
    p.drawText(QRect(kMargin + 150, y, 80, kLine), Qt::AlignRight | Qt::AlignVCenter,
               QString::fromUtf8(model::kDiagRichCaption.data(), static_cast<qsizetype>(model::kDiagRichCaption.size())));
    p.drawText(QRect(kMargin + 240, y, 80, kLine), Qt::AlignRight | Qt::AlignVCenter,
               QString::fromUtf8(model::kDiagLeanCaption.data(), static_cast<qsizetype>(model::kDiagLeanCaption.size())));
    y += kLine + 1;
    p.setFont(ui::arialFont(10));
    for (const auto& row : c.errorRows) {
        p.drawText(QRect(kMargin, y, 150, kLine), Qt::AlignLeft | Qt::AlignVCenter, row[0]);
        p.drawText(QRect(kMargin + 150, y, 80, kLine), Qt::AlignRight | Qt::AlignVCenter, row[1]);
        p.drawText(QRect(kMargin + 240, y, 80, kLine), Qt::AlignRight | Qt::AlignVCenter, row[2]);
        y += kLine;
    }

    heading(p, y, QStringLiteral("Konfigurace v nástroji (registry 1 až 32)"));
    const auto rows = registerRows(c.block, c.iniNames);
    // Rounding up puts the odd row on the left: 32 rows split into 16 and 16, 33 into 17 and 16.
    const int half = static_cast<int>((rows.size() + 1) / 2);
    // 515 / 2 - 10 = 247. The fixed columns take 16 + 150 + 22 = 188 and the three gaps of 4 take
    // 12, hence the 200 subtracted below, which leaves 47 for the value.
    const int tableWidth = kContentWidth / 2 - 10;
    // The names are the settings page's captions: the name column is the wide one, and a name longer
    // than it is set smaller rather than cut.
    const std::array<int, 4> widths{16, 150, 22, tableWidth - 200};
    const int tableTop = y;
    // Rows run down the left half first, then the right. With 32 rows, i = 16 has the remainder 0
    // and starts the right half at the top, at x = 40 + 257 + 10 = 307.
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const int x0 = kMargin + (i < half ? 0 : kContentWidth / 2 + 10);
        const int ry = tableTop + (i % half) * 11;
        int x = x0;
        for (std::size_t k = 0; k < 4; ++k) {
            const QString& cell = rows[static_cast<std::size_t>(i)][k];
            // Each cell starts again at size 9, so one long name doesn't shrink the cells after
            // it. The size stops at 6 even if the text is still too wide.
            int size = 9;
            p.setFont(ui::arialFont(size));
            while (size > 6 && p.fontMetrics().horizontalAdvance(cell) > widths[k])
                p.setFont(ui::arialFont(--size));
            p.drawText(QRect(x, ry, widths[k], 11), (k == 1 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter, cell);
            x += widths[k] + 4;
        }
    }
    p.setFont(ui::arialFont(9));
    // The loop used ry and left y alone, so y is set here from the taller left half: 16 rows add
    // 16 * 11 + 4 = 180.
    y = tableTop + half * 11 + 4;

    heading(p, y, QStringLiteral("Průběh za posledních 60 s"));
    // 842 is the height of A4 in points. With eight fields, four counter rows, 32 registers and no
    // note, y is 482 here and the chart gets 320; a note takes 14 of that.
    const int chartHeight = 842 - kMargin - y;
    ui::paintTraceChart(p, QRect(kMargin, y, kContentWidth, chartHeight), c.chart);
    // The PDF is finished by end(), so the size is checked after it. A missing file also reports
    // size 0 and counts as a failure.
    if (!p.end() || QFileInfo(path).size() == 0) {
        if (error)
            *error = QStringLiteral("Soubor %1 nelze zapsat.").arg(path);
        return false;
    }
    return true;
}

}  // namespace vorn::pages
