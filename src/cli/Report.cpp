/*
 * Formats results as text or JSON and prints nothing itself; the caller sends what it gets to its
 * output. Text reports collect rows of cells and leave the widths to table(), while JSON reports
 * build objects that document() turns into indented bytes. Both forms take a register's value and
 * encoding from registerText(), so they cannot disagree. The monitor's CSV is put together by the
 * store's recording functions.
 */
#include "cli/Report.h"

#include "cli/RegisterText.h"
#include "model/LiveReadings.h"
#include "model/Registers.h"
#include "pages/diagnostics/DiagnosticsLayout.h"  // the page's control names, constants only
#include "store/SessionRecording.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <algorithm>

namespace vorn::cli {

namespace {

QString fromView(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Two digits at least, so 5 gives 0x05 and 171 gives 0xAB. Only the digits are put in upper case;
// the x stays small.
QString byteHex(std::uint8_t b)
{
    return QStringLiteral("0x") + QString::number(b, 16).rightJustified(2, u'0').toUpper();
}

// Rows of a text table with every column but the last padded to its widest cell.
QString table(const std::vector<QStringList>& rows, const std::vector<bool>& rightAligned)
{
    // The first pass finds the widest cell of each column, the second writes the lines. Rows may
    // differ in length: the list of widths grows when a longer row comes.
    std::vector<qsizetype> width;
    for (const auto& row : rows)
        for (qsizetype c = 0; c < row.size(); ++c) {
            if (static_cast<std::size_t>(c) >= width.size())
                width.push_back(0);
            width[static_cast<std::size_t>(c)] = std::max(width[static_cast<std::size_t>(c)], row[c].size());
        }
    QString out;
    for (const auto& row : rows) {
        QString line;
        for (qsizetype c = 0; c < row.size(); ++c) {
            const auto w = width[static_cast<std::size_t>(c)];
            const bool last = c + 1 == row.size();
            // Columns past the end of rightAligned are aligned left, so {true} moves only the
            // first column to the right and {} moves none.
            const bool right = static_cast<std::size_t>(c) < rightAligned.size() && rightAligned[static_cast<std::size_t>(c)];
            if (c > 0)
                line += QStringLiteral("  ");
            // A last column aligned left is not padded, but one aligned right is, or its numbers
            // would not line up.
            line += right ? row[c].rightJustified(w) : (last ? row[c] : row[c].leftJustified(w));
        }
        // An empty last cell would otherwise leave the padding and the gap before it at the end of
        // the line.
        while (line.endsWith(u' '))
            line.chop(1);
        out += line + u'\n';
    }
    return out;
}

QString orDash(const QString& s) { return s.isEmpty() ? QStringLiteral("-") : s; }

// A default QJsonValue is null, so a reader of the JSON can tell a missing text from a real one.
QJsonValue orNull(const QString& s) { return s.isEmpty() ? QJsonValue() : QJsonValue(s); }

QJsonObject registerJson(const RegisterText& r, const RegisterNames& names)
{
    return {
        {QStringLiteral("number"), r.number},
        {QStringLiteral("register"), orNull(r.name)},
        {QStringLiteral("name"), names[static_cast<std::size_t>(r.number)]},
        {QStringLiteral("byte"), int{r.byte}},
        {QStringLiteral("shown"), orNull(r.shown)},
        {QStringLiteral("encoding"), r.encoding},
    };
}

QByteArray document(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Indented); }

}  // namespace

QString showText(const model::ConfigBytes& block, const RegisterNames& names)
{
    std::vector<QStringList> rows{{QStringLiteral("č."), QStringLiteral("registr"), QStringLiteral("bajt"),
                                   QStringLiteral("hodnota"), QStringLiteral("název")}};
    // The register number is also the index into the block, so the loop starts at 1 and byte 0 is
    // not listed.
    for (int n = 1; n <= kRegisterCount; ++n) {
        const RegisterText r = registerText(n, block[static_cast<std::size_t>(n)]);
        rows.push_back({QString::number(n), orDash(r.name), byteHex(r.byte), orDash(r.shown),
                        names[static_cast<std::size_t>(n)]});
    }
    return table(rows, {true});
}

QByteArray showJson(const QString& file, const model::ConfigBytes& block, const RegisterNames& names)
{
    QJsonArray registers;
    for (int n = 1; n <= kRegisterCount; ++n)
        registers.append(registerJson(registerText(n, block[static_cast<std::size_t>(n)]), names));
    return document({{QStringLiteral("file"), file}, {QStringLiteral("registers"), registers}});
}

// The one test of equality behind the exit code of diff, the sentence for equal files and the
// check after a write.
bool blocksDiffer(const model::ConfigBytes& a, const model::ConfigBytes& b) { return a != b; }

QString diffText(const QString& fileA, const model::ConfigBytes& a, const QString& fileB,
                 const model::ConfigBytes& b, const RegisterNames& names)
{
    // Said in words: an empty answer would read as a command that did nothing.
    if (!blocksDiffer(a, b))
        return QStringLiteral("Žádný rozdíl.\n");
    // Both names go in with one arg() call, which replaces the two places in a single pass; with
    // two calls, a "%2" inside the first file name would be replaced as well. The table then needs
    // only the letters A and B as headings.
    QString out = QStringLiteral("A = %1\nB = %2\n").arg(fileA, fileB);
    std::vector<QStringList> rows{{QStringLiteral("č."), QStringLiteral("registr"), QStringLiteral("A"),
                                   QStringLiteral("hodnota A"), QStringLiteral("B"), QStringLiteral("hodnota B"),
                                   QStringLiteral("název")}};
    for (int n = 1; n <= kRegisterCount; ++n) {
        const auto i = static_cast<std::size_t>(n);
        if (a[i] == b[i])
            continue;
        const RegisterText ra = registerText(n, a[i]);
        const RegisterText rb = registerText(n, b[i]);
        rows.push_back({QString::number(n), orDash(ra.name), byteHex(ra.byte), orDash(ra.shown), byteHex(rb.byte),
                        orDash(rb.shown), names[i]});
    }
    return out + table(rows, {true});
}

QByteArray diffJson(const QString& fileA, const model::ConfigBytes& a, const QString& fileB,
                    const model::ConfigBytes& b, const RegisterNames& names)
{
    // Equal blocks need no special case here: they give an empty array, where diffText() gives a
    // sentence.
    QJsonArray differences;
    for (int n = 1; n <= kRegisterCount; ++n) {
        const auto i = static_cast<std::size_t>(n);
        if (a[i] == b[i])
            continue;
        const RegisterText ra = registerText(n, a[i]);
        const RegisterText rb = registerText(n, b[i]);
        differences.append(QJsonObject{
            {QStringLiteral("number"), n},
            {QStringLiteral("register"), orNull(ra.name)},
            {QStringLiteral("name"), names[i]},
            {QStringLiteral("encoding"), ra.encoding},
            {QStringLiteral("a"), QJsonObject{{QStringLiteral("byte"), int{ra.byte}}, {QStringLiteral("shown"), orNull(ra.shown)}}},
            {QStringLiteral("b"), QJsonObject{{QStringLiteral("byte"), int{rb.byte}}, {QStringLiteral("shown"), orNull(rb.shown)}}},
        });
    }
    return document({{QStringLiteral("a"), fileA}, {QStringLiteral("b"), fileB},
                     {QStringLiteral("differences"), differences}});
}

namespace {

// The page's text of a field.
QString fieldText(const model::DiagRecord& record, model::DiagField field)
{
    return QString::fromStdString(model::diagFieldText(record, field));
}

}  // namespace

QString diagText(const model::DiagRecord& record)
{
    std::vector<QStringList> fields;
    for (const auto& f : model::kDiagFieldCaptions)
        fields.push_back({fromView(f.caption), fieldText(record, f.field)});
    // The fields and the error counters are laid out as two tables, so a long caption in one does
    // not widen the columns of the other.
    QString out = table(fields, {});
    out += u'\n';
    std::vector<QStringList> errors{
        {fromView(model::kDiagErrorGroupCaption).trimmed(), fromView(model::kDiagRichCaption),
         fromView(model::kDiagLeanCaption)}};
    // Each row is one regime with its rich and its lean counter. counterField() turns a counter
    // into a field, so its text is made the same way as that of the fields above.
    for (const auto& row : model::kDiagErrorRowCaptions)
        errors.push_back({fromView(row.caption), fieldText(record, model::counterField(row.rich)),
                          fieldText(record, model::counterField(row.lean))});
    return out + table(errors, {false, true, true});
}

QByteArray diagJson(const model::DiagRecord& record, const std::array<std::uint8_t, 34>& reply)
{
    QJsonArray fields;
    for (const auto& f : model::kDiagFieldCaptions)
        fields.append(QJsonObject{{QStringLiteral("control"), fromView(pages::diagControl(f.field))},
                                  {QStringLiteral("caption"), fromView(f.caption)},
                                  {QStringLiteral("text"), fieldText(record, f.field)}});
    QJsonArray errors;
    // Unlike the fields, which are given as text, the counters are numbers here, so a script can
    // calculate with them.
    for (const auto& row : model::kDiagErrorRowCaptions)
        errors.append(QJsonObject{{QStringLiteral("regime"), fromView(row.caption)},
                                  {QStringLiteral("rich"), int{record.counter(row.rich)}},
                                  {QStringLiteral("lean"), int{record.counter(row.lean)}},
                                  {QStringLiteral("richControl"), fromView(pages::diagControl(model::counterField(row.rich)))},
                                  {QStringLiteral("leanControl"), fromView(pages::diagControl(model::counterField(row.lean)))}});
    // The reply is added byte for byte beside the decoded values: bytes 10 and 255 become "0A FF",
    // and all 34 bytes make 101 characters with the spaces between them.
    const QByteArray raw(reinterpret_cast<const char*>(reply.data()), static_cast<qsizetype>(reply.size()));
    return document({{QStringLiteral("fields"), fields},
                     {QStringLiteral("errors"), errors},
                     {QStringLiteral("reply"), QString::fromLatin1(raw.toHex(' ').toUpper())}});
}

QString regimeName(model::Regime regime)
{
    // The regime's number is used as the row of the error captions, so the two must keep the same
    // order. A number outside the table gives an empty name instead of a read past its end.
    const int i = static_cast<int>(regime);
    if (i < 0 || i >= static_cast<int>(model::kDiagErrorRowCaptions.size()))
        return {};
    return fromView(model::kDiagErrorRowCaptions[static_cast<std::size_t>(i)].caption);
}

QString monitorLine(const MonitorSample& s)
{
    // The three readings are padded to three places, enough for 255, so the columns stay in line
    // from one sample to the next.
    return QStringLiteral("%1  TPS %2 (%3)  lambda %4 (%5)  poloha %6  %7\n")
        .arg(s.at.toString(QStringLiteral("HH:mm:ss.zzz")))
        .arg(s.reading.tps, 3)
        .arg(model::voltsText(s.reading.tps))
        .arg(s.reading.lambda, 3)
        .arg(model::voltsText(s.reading.lambda))
        .arg(s.reading.position, 3)
        .arg(regimeName(s.reading.regime));
}

QString monitorCsvHeader(const model::ConfigBlock& block)
{
    // The thresholds come from the block read at the start and are written once, for time 0, ahead
    // of the first sample.
    const store::RecordedThresholds t{block.reg(model::reg::HraNapLambda), block.reg(model::reg::TPSVol),
                                      block.reg(model::reg::TPSMaly), block.reg(model::reg::TPSVelky)};
    return QString::fromUtf8(QByteArray(store::kRecordingHeader) + '\n' + store::recordingThresholdsLine(0, t) + '\n');
}

QString monitorCsvLine(const MonitorSample& s)
{
    // Uses the time since the start, which fits the thresholds' time 0; the clock time in s.at is
    // not written.
    return QString::fromUtf8(store::recordingPollLine(s.reading.timeMs, s.reading) + '\n');
}

}  // namespace vorn::cli
