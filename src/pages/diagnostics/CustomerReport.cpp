/*
 * Lays out a customer's service report on a single A4 page and saves it as a PDF. The section
 * painters share one painter and a y cursor passed by reference: each starts at y and leaves it
 * below what it drew, so the order of the calls is the order on the page. Tables are built from
 * fixed boxes filled by one text helper, and the register rows come from a separate function that
 * needs no painter. The live chart is sized last, from the height still free above the notes and
 * signatures. The PDF is finished in memory before the target path is touched.
 */
#include "pages/diagnostics/CustomerReport.h"

#include "model/DiagBlock.h"
#include "model/RegisterCaptions.h"
#include "model/Registers.h"
#include "store/AtomicFile.h"
#include "ui/Fonts.h"

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace vorn::pages {

namespace {

// The page is laid out in points (72 a inch) on A4.
constexpr int kPageWidth = 595;
constexpr int kPageHeight = 842;
constexpr int kMargin = 40;
// 595 - 2 * 40 = 515 points. The two-column sections halve this with integer division, so a half
// is 257.
constexpr int kContentWidth = kPageWidth - 2 * kMargin;
constexpr int kLine = 13;
// Tighter than kLine, because the register table is the tallest one: 32 registers in two halves
// take 16 rows, 176 points here against 208 with kLine.
constexpr int kRowLine = 11;

// The length is passed along because a string_view need not end in a zero byte.
QString utf8(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Advances y by 24 in all: 6 of space above, then 18 for the text and its rule. With y = 100 the
// text box spans 106 to 122, the rule lies at 122 and the section starts at 124. The chart's
// height calculation counts on this 24.
void heading(QPainter& p, int& y, const QString& text)
{
    p.setFont(ui::arialFont(12, true));
    y += 6;
    p.drawText(QRect(kMargin, y, kContentWidth, 16), Qt::AlignLeft | Qt::AlignVCenter, text);
    y += 18;
    p.drawLine(kMargin, y - 2, kMargin + kContentWidth, y - 2);
}

// A cell's text, set smaller rather than cut when it is wider than its cell.
void cell(QPainter& p, const QRect& r, const QString& text, Qt::Alignment align, int size = 9, bool bold = false)
{
    p.setFont(ui::arialFont(size, bold));
    // Measures with the painter's current font, so the font has to be set again after each step
    // down. Size 6 is the floor: a text still too wide there is drawn at 6 anyway.
    while (size > 6 && p.fontMetrics().horizontalAdvance(text) > r.width())
        p.setFont(ui::arialFont(--size, bold));
    p.drawText(r, align | Qt::AlignVCenter, text);
}

// A bit register is shown as eight binary digits with leading zeros, so 5 becomes 00000101 and
// each bit keeps its place; the other encodings go through the model's conversion to a decimal
// number.
QString shownValue(const model::RegisterRow& row, std::uint8_t b)
{
    return row.encoding == model::Encoding::Bits ? QStringLiteral("%1").arg(b, 8, 2, QLatin1Char('0'))
                                                 : QString::number(model::shownValue(row.encoding, b));
}

void vehicleAndDate(QPainter& p, int& y, const CustomerReportContent& c)
{
    // Left: the date and the workshop; right: the vehicle, as many lines as it has.
    std::vector<std::array<QString, 2>> left{{QStringLiteral("Datum:"), c.date}, {QStringLiteral("Dílna:"), c.workshop}};
    const int half = kContentWidth / 2;
    // The longer side sets the height, so the section below clears both. The left side has two
    // lines, and with no vehicle lines the section is still two rows high.
    const int rows = static_cast<int>(std::max(left.size(), c.vehicle.size()));
    for (int i = 0; i < rows; ++i) {
        const int ry = y + i * (kLine + 1);
        if (i < static_cast<int>(left.size())) {
            cell(p, QRect(kMargin, ry, 60, kLine), left[static_cast<std::size_t>(i)][0], Qt::AlignLeft, 10);
            // The width half - 70 is the half less the 60 of the caption and a gap of 10, so a
            // long workshop name shrinks before it reaches the vehicle column.
            cell(p, QRect(kMargin + 60, ry, half - 70, kLine), left[static_cast<std::size_t>(i)][1], Qt::AlignLeft, 10);
        }
        if (i < static_cast<int>(c.vehicle.size())) {
            cell(p, QRect(kMargin + half, ry, 60, kLine), c.vehicle[static_cast<std::size_t>(i)][0], Qt::AlignLeft, 10);
            cell(p, QRect(kMargin + half + 60, ry, half - 60, kLine), c.vehicle[static_cast<std::size_t>(i)][1],
                 Qt::AlignLeft, 10, i == 0);
        }
    }
    y += rows * (kLine + 1);
}

// One record, as the page shows it: three columns of caption and value, then the counters.
void oneRecord(QPainter& p, int& y, const CustomerReportContent& c)
{
    const int columnWidth = kContentWidth / 3;
    for (std::size_t i = 0; i < c.fields.size(); ++i) {
        const int col = static_cast<int>(i % 3);
        const int x = kMargin + col * columnWidth;
        cell(p, QRect(x, y, 95, kLine), c.fields[i][0], Qt::AlignLeft, 10);
        cell(p, QRect(x + 95, y, columnWidth - 95, kLine), c.fields[i][1], Qt::AlignLeft, 10);
        // y moves on after the third column or after the last field, so a partly filled row still
        // takes its height. Seven fields give three rows, the last with one field; no fields leave
        // y where it was.
        if (col == 2 || i + 1 == c.fields.size())
            y += kLine + 1;
    }
    y += 4;
    cell(p, QRect(kMargin, y, 150, kLine), utf8(model::kDiagErrorGroupCaption), Qt::AlignLeft, 10, true);
    cell(p, QRect(kMargin + 150, y, 80, kLine), utf8(model::kDiagRichCaption), Qt::AlignRight, 10, true);
    cell(p, QRect(kMargin + 240, y, 80, kLine), utf8(model::kDiagLeanCaption), Qt::AlignRight, 10, true);
    y += kLine + 1;
    for (const auto& row : c.errorRows) {
        cell(p, QRect(kMargin, y, 150, kLine), row[0], Qt::AlignLeft, 10);
        cell(p, QRect(kMargin + 150, y, 80, kLine), row[1], Qt::AlignRight, 10);
        cell(p, QRect(kMargin + 240, y, 80, kLine), row[2], Qt::AlignRight, 10);
        y += kLine;
    }
}

// The record found on arrival beside the one after the work.
void beforeAndAfter(QPainter& p, int& y, const CustomerReportContent& c)
{
    const QString arrival = QStringLiteral("při příjezdu");
    const QString after = QStringLiteral("po práci");
    const int half = kContentWidth / 2;
    // Rounded up so the left column takes the odd field: 11 fields give 6 rows, with fields 0 to 5
    // on the left and 6 to 10 on the right. With no fields rows is 0, but the loop that divides by
    // it does not run then.
    const int rows = static_cast<int>((c.fields.size() + 1) / 2);
    for (int col = 0; col < 2; ++col) {
        const int x = kMargin + col * half;
        cell(p, QRect(x + 100, y, 70, kLine), arrival, Qt::AlignRight, 9, true);
        cell(p, QRect(x + 174, y, 70, kLine), after, Qt::AlignRight, 9, true);
    }
    y += kLine;
    for (std::size_t i = 0; i < c.fields.size(); ++i) {
        const int col = static_cast<int>(i) / rows;
        const int x = kMargin + col * half;
        const int ry = y + (static_cast<int>(i) % rows) * kLine;
        // Arrival values are paired with the present ones by position, not by caption, so both
        // lists must have the same field order. The conditional yields a temporary string, which
        // the const reference keeps alive to the end of the loop body.
        const QString& before = i < c.arrivalFields.size() ? c.arrivalFields[i][1] : QString();
        cell(p, QRect(x, ry, 96, kLine), c.fields[i][0], Qt::AlignLeft, 9);
        cell(p, QRect(x + 100, ry, 70, kLine), before, Qt::AlignRight, 9);
        // Bold marks a text that changed since arrival. A field without an arrival value compares
        // as empty, so any text in it is bold too.
        cell(p, QRect(x + 174, ry, 70, kLine), c.fields[i][1], Qt::AlignRight, 9, before != c.fields[i][1]);
    }
    y += rows * kLine + 4;

    // The regime's caption, then rich and lean on arrival, then rich and lean after the work. The
    // number columns are 80 wide with gaps of 10, so a title 170 wide spans one pair.
    const std::array<int, 5> x{kMargin, kMargin + 150, kMargin + 240, kMargin + 330, kMargin + 420};
    cell(p, QRect(x[0], y, 150, kLine), utf8(model::kDiagErrorGroupCaption), Qt::AlignLeft, 9, true);
    cell(p, QRect(x[1], y, 170, kLine), arrival, Qt::AlignHCenter, 9, true);
    cell(p, QRect(x[3], y, 170, kLine), after, Qt::AlignHCenter, 9, true);
    y += kLine;
    for (int k = 0; k < 4; ++k)
        cell(p, QRect(x[1 + k], y, 80, kLine), utf8(k % 2 == 0 ? model::kDiagRichCaption : model::kDiagLeanCaption),
             Qt::AlignRight, 9, true);
    y += kLine;
    for (std::size_t r = 0; r < c.errorRows.size(); ++r) {
        const auto& now = c.errorRows[r];
        // Paired by position as well. A regime without an arrival row gets blank cells, and its
        // caption comes from the present row.
        const std::array<QString, 3> before = r < c.arrivalErrorRows.size() ? c.arrivalErrorRows[r] : std::array<QString, 3>{};
        cell(p, QRect(x[0], y, 150, kLine), now[0], Qt::AlignLeft, 9);
        cell(p, QRect(x[1], y, 80, kLine), before[1], Qt::AlignRight, 9);
        cell(p, QRect(x[2], y, 80, kLine), before[2], Qt::AlignRight, 9);
        cell(p, QRect(x[3], y, 80, kLine), now[1], Qt::AlignRight, 9);
        cell(p, QRect(x[4], y, 80, kLine), now[2], Qt::AlignRight, 9);
        y += kLine;
    }
}

void registerTable(QPainter& p, int& y, const CustomerReportContent& c)
{
    const auto rows = registerRows(c.block, c.unit, c.iniNames);
    // 32 rows give 16 a side: index 17 lands on the right in its second row, since 17 % 16 is 1.
    const int half = static_cast<int>((rows.size() + 1) / 2);
    const int tableWidth = kContentWidth / 2 - 8;
    // The names are the register page's captions: the name column is the wide one.
    const std::array<int, 5> widths{14, tableWidth - 14 - 44 - 44 - 10 - 16, 44, 44, 10};
    const std::array<QString, 5> titles{QStringLiteral("č."), QStringLiteral("registr"), QStringLiteral("v ŘJ"),
                                        QStringLiteral("nástroj"), QString()};
    for (int side = 0; side < 2; ++side) {
        int x = kMargin + side * (kContentWidth / 2 + 8);
        for (std::size_t k = 0; k < 5; ++k) {
            cell(p, QRect(x, y, widths[k], kRowLine), titles[k], k == 1 ? Qt::AlignLeft : Qt::AlignRight, 8, true);
            x += widths[k] + 4;
        }
    }
    y += kRowLine + 1;
    const int top = y;
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        int x = kMargin + (i < half ? 0 : kContentWidth / 2 + 8);
        const int ry = top + (i % half) * kRowLine;
        const auto& row = rows[static_cast<std::size_t>(i)];
        // The mark in column 4 is empty when tool and unit agree; otherwise the tool's value and
        // the mark, columns 3 and 4, are set bold.
        const bool marked = !row[4].isEmpty();
        for (std::size_t k = 0; k < 5; ++k) {
            cell(p, QRect(x, ry, widths[k], kRowLine), row[k], k == 1 ? Qt::AlignLeft : Qt::AlignRight, 9,
                 marked && k >= 3);
            x += widths[k] + 4;
        }
    }
    y = top + half * kRowLine + 2;
    cell(p, QRect(kMargin, y, kContentWidth, kRowLine),
         QStringLiteral("Hodnoty v ŘJ, jak je nástroj zná z ŘJ.  ≠ nástroj má jinou hodnotu než ŘJ;  "
                        "? hodnota v ŘJ není známa."),
         Qt::AlignLeft, 8);
    y += kRowLine;
}

void notesAndSignatures(QPainter& p, int& y, const CustomerReportContent& c)
{
    heading(p, y, QStringLiteral("Poznámky"));
    const int boxHeight = 46;
    p.setFont(ui::arialFont(10));
    p.drawText(QRect(kMargin + 4, y, kContentWidth - 8, boxHeight), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
               c.notes);
    p.drawRect(QRect(kMargin, y - 2, kContentWidth, boxHeight));
    // The 46 of the box plus 28 of room to sign above the line. The chart's height calculation
    // repeats these numbers, so a change here belongs there too.
    y += boxHeight + 28;
    const int lineWidth = kContentWidth / 2 - 30;
    for (int side = 0; side < 2; ++side) {
        const int x = kMargin + side * (kContentWidth / 2 + 30);
        p.drawLine(x, y, x + lineWidth, y);
        cell(p, QRect(x, y + 2, lineWidth, kLine),
             side == 0 ? QStringLiteral("Podpis technika") : QStringLiteral("Podpis zákazníka"), Qt::AlignHCenter, 9);
    }
    y += kLine + 4;
}

}  // namespace

std::vector<std::array<QString, 5>> registerRows(
    const model::ConfigBlock& block, const std::array<std::optional<std::uint8_t>, model::kRegisterCount>& unit,
    const std::array<QString, model::kRegisterCount>& iniNames)
{
    std::vector<std::array<QString, 5>> rows;
    for (const model::RegisterRow& row : model::registers()) {
        const auto index = static_cast<std::size_t>(row.number - 1);
        const std::uint8_t tool = block.reg(row.number);
        const std::optional<std::uint8_t> inUnit = unit[index];
        // The raw bytes are compared, not the shown texts. Unit 12 and tool 12 give only the
        // unit's value; different bytes give both values and "≠"; an unknown unit value gives "?",
        // the tool's value and "?".
        const bool same = inUnit && *inUnit == tool;
        rows.push_back({QString::number(row.number), model::registerDisplayName(row.number, iniNames[index]),
                        inUnit ? shownValue(row, *inUnit) : QStringLiteral("?"),
                        same ? QString() : shownValue(row, tool),
                        same ? QString() : inUnit ? QStringLiteral("≠") : QStringLiteral("?")});
    }
    return rows;
}

bool writeCustomerReport(const QString& path, const CustomerReportContent& c, QString* error)
{
    // Drawn into memory first, then saved whole: a report that cannot be written leaves no half
    // of itself and no earlier file changed.
    QByteArray pdf;
    {
        // Buffer, writer and painter live in this inner block, so they are destroyed in reverse
        // order, painter first, before the bytes in pdf are checked and saved.
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        // At 72 dots an inch one painter unit is one point, which the layout constants rely on.
        // The writer's own margins are zero because kMargin already keeps the edge free.
        writer.setResolution(72);
        writer.setTitle(QStringLiteral("Servisní protokol"));
        writer.setCreator(QStringLiteral("Tester VornSim"));
        QPainter p;
        if (!p.begin(&writer)) {
            if (error)
                *error = QStringLiteral("Protokol nelze vytvořit.");
            return false;
        }
        int y = kMargin;
        p.setFont(ui::arialFont(18, true));
        p.drawText(QRect(kMargin, y, kContentWidth, 24), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Servisní protokol – lambda regulace"));
        y += 28;
        vehicleAndDate(p, y, c);

        heading(p, y, QStringLiteral("Diagnostika řídicí jednotky"));
        if (!c.recordNote.isEmpty()) {
            cell(p, QRect(kMargin, y, kContentWidth, kLine), c.recordNote, Qt::AlignLeft, 10, true);
            y += kLine + 1;
        }
        // The arrival fields alone choose the layout: arrival error rows without them are not
        // printed.
        if (!c.arrivalFields.empty())
            beforeAndAfter(p, y, c);
        else
            oneRecord(p, y, c);

        heading(p, y, QStringLiteral("Konfigurace v ŘJ (registry 1 až 32)"));
        registerTable(p, y, c);

        if (!c.probeTest.isEmpty()) {
            // The figures in two columns, the last two lines (resolution, verdict) across: the chart
            // below keeps its room.
            heading(p, y, QStringLiteral("Test sondy"));
            const int figures = std::max<int>(0, static_cast<int>(c.probeTest.size()) - 2);
            const int rows = (figures + 1) / 2;
            const int half = kContentWidth / 2;
            for (int i = 0; i < figures; ++i)
                cell(p, QRect(kMargin + (i < rows ? 0 : half), y + (i % rows) * kRowLine, half - 6, kRowLine),
                     c.probeTest[i], Qt::AlignLeft, 8);
            y += rows * kRowLine;
            for (int i = figures; i < c.probeTest.size(); ++i) {
                cell(p, QRect(kMargin, y, kContentWidth, kRowLine), c.probeTest[i], Qt::AlignLeft, 8, i + 1 == c.probeTest.size());
                y += kRowLine;
            }
            y += 2;
        }

        heading(p, y, QStringLiteral("Průběh za posledních 60 s"));
        // The chart takes what the notes and the signatures leave.
        const int rest = kPageHeight - kMargin - 24 - 46 - 28 - kLine - 4;
        // With y = 500 the chart gets 687 - 500 - 6 = 181 points. Once y passes 601 the minimum of
        // 80 takes over, so the chart stays readable.
        const int chartHeight = std::max(80, rest - y - 6);
        ui::paintTraceChart(p, QRect(kMargin, y, kContentWidth, chartHeight), c.chart);
        y += chartHeight + 4;
        notesAndSignatures(p, y, c);
        // Ending the painter completes the document in the buffer, so it has to come before pdf is
        // used, and its failure counts as a report not made.
        if (!p.end()) {
            if (error)
                *error = QStringLiteral("Protokol nelze vytvořit.");
            return false;
        }
    }
    if (pdf.isEmpty() || !store::saveWhole(path, pdf)) {
        // The caller may pass a null error pointer when it needs only the result.
        if (error)
            *error = QStringLiteral("Soubor %1 nelze zapsat.").arg(path);
        return false;
    }
    return true;
}

}  // namespace vorn::pages
