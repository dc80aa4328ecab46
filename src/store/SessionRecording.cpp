/*
 * Writes a session as CSV lines, reads such a file back and adds markers to one already on the
 * disk. SessionRecorder opens the file in start(); its line methods turn the tool's clock into
 * milliseconds since the start and pass through writeRaw(), which ends the recording when a write
 * fails. The free functions that format a line are the counterpart of parseRecording(), so a
 * change of columns or texts has to be made on both sides. appendMarker() works on a file by its
 * path, without a recorder.
 */
#include "store/SessionRecording.h"

#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>

namespace vorn::store {

namespace {

QByteArray volts(int count) { return model::voltsNumber(count).toLatin1(); }

QByteArray hexFrame(std::span<const std::uint8_t> frame)
{
    // Two digits per byte, with blanks between but not at the ends: 0x0A 0xFF gives "0A FF", which
    // parseRecording() splits at the blanks.
    QByteArray out;
    for (std::size_t i = 0; i < frame.size(); ++i) {
        if (i)
            out += ' ';
        out += QByteArray::number(frame[i], 16).rightJustified(2, '0').toUpper();
    }
    return out;
}

QString lineError(int line, const QString& why)
{
    return QStringLiteral("Záznam nelze přečíst: řádek %1 %2.").arg(line).arg(why);
}

constexpr char kStartFormat[] = "yyyy-MM-dd HH:mm:ss";

// The note of a marker line: everything after the ninth comma, one quoted field. Nothing when it is
// not one (no quotes round it, a single quote inside, bytes that are no UTF-8, a control
// character, longer than a note may be).
std::optional<QString> quotedNote(QByteArrayView field)
{
    if (field.size() < 2 || field.front() != '"' || field.back() != '"')
        return std::nullopt;
    QByteArray raw;
    for (qsizetype i = 1; i + 1 < field.size(); ++i) {
        if (field[i] == '"') {
            // A quote inside must be followed by a second one that is not the closing quote, and
            // the pair yields one: "a""b" gives a"b, while "a"" is refused.
            if (i + 2 >= field.size() || field[i + 1] != '"')
                return std::nullopt;
            ++i;
        }
        raw += field[i];
    }
    // A note that starts with U+FEFF keeps it: no byte-order mark is taken off a field.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QString note = utf8(raw);
    // A note is taken when markerNote() would leave it as it is, the same function
    // recordingMarkerLine() applies before writing.
    if (utf8.hasError() || note != model::markerNote(note))
        return std::nullopt;
    return note;
}

}  // namespace

QByteArray recordingStartLine(const QDateTime& startedAt)
{
    return "0,zacatek,,,,,,,," + startedAt.toString(QString::fromLatin1(kStartFormat)).toLatin1();
}

QByteArray recordingMarkerLine(std::int64_t ms, const QString& note)
{
    // Quotes are doubled after markerNote() has done its work, so its rules apply to the note
    // itself and not to the CSV form; quotedNote() undoes the doubling.
    QByteArray quoted = model::markerNote(note).toUtf8();
    quoted.replace('"', "\"\"");
    return QByteArray::number(ms) + ",znacka,,,,,,,,\"" + quoted + '"';
}

std::optional<QDateTime> startOfFileName(const QString& fileName)
{
    static const QRegularExpression name(
        QStringLiteral("^zaznam_(\\d{4}-\\d{2}-\\d{2})_(\\d{2}-\\d{2}-\\d{2})(_\\d+)?\\.csv$"));
    const auto m = name.match(fileName);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date = QDate::fromString(m.captured(1), QStringLiteral("yyyy-MM-dd"));
    const QTime time = QTime::fromString(m.captured(2), QStringLiteral("HH-mm-ss"));
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    // Local clock time carried under a UTC label, as start() and parseRecording() do too, so that
    // adding milliseconds does not jump at a daylight-saving change.
    return QDateTime(date, time, Qt::UTC);
}

QString recordingFileName(QDate date, QTime time)
{
    return QStringLiteral("zaznam_%1_%2.csv")
        .arg(date.toString(QStringLiteral("yyyy-MM-dd")), time.toString(QStringLiteral("HH-mm-ss")));
}

QString regimeText(model::Regime regime)
{
    switch (regime) {
    case model::Regime::Idle: return QStringLiteral("volnoběh");
    case model::Regime::Small: return QStringLiteral("malé zatížení");
    case model::Regime::Large: return QStringLiteral("velké zatížení");
    case model::Regime::Maximum: return QStringLiteral("maximální zatížení");
    case model::Regime::None: break;
    }
    return {};
}

SessionRecorder::SessionRecorder(QString folder) : m_folder(std::move(folder)) {}

SessionRecorder::~SessionRecorder() { stop(); }

bool SessionRecorder::start(QDate date, QTime time, std::int64_t nowMs)
{
    stop();
    m_error.clear();
    if (!QDir().mkpath(m_folder)) {
        m_error = QStringLiteral("Složku pro záznamy nelze vytvořit:\n%1").arg(QDir::toNativeSeparators(m_folder));
        return false;
    }
    const QString base = recordingFileName(date, time);
    QString path = QDir(m_folder).filePath(base);
    // NewOnly in the open below refuses a file that appears after this check, so an existing
    // recording is not written into.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = QDir(m_folder).filePath(QString(base).replace(QStringLiteral(".csv"), QStringLiteral("_%1.csv").arg(n)));
    // Unbuffered: every line is handed to the system as it is written, so it survives a crash of
    // the tool, and a full disk shows at the line it hits.
    auto file = std::make_unique<QFile>(path);
    // Appending: a marker a replay of this very file adds (appendMarker) is never overwritten.
    if (!file->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::NewOnly | QIODevice::Unbuffered)) {
        m_error = QStringLiteral("Soubor záznamu nelze vytvořit:\n%1\n%2")
                      .arg(QDir::toNativeSeparators(path), file->errorString());
        return false;
    }
    // The members change once the file is open. They must be set before writeRaw(), which needs
    // m_file and names m_path in its error.
    m_file = std::move(file);
    m_path = path;
    m_startMs = nowMs;
    // The start's date and time go on the second line: the replay writes the time of day on its
    // axis from them, and the file may be renamed.
    return writeRaw(QByteArray(kRecordingHeader) + '\n' + recordingStartLine(QDateTime(date, time, Qt::UTC)) + '\n');
}

void SessionRecorder::stop()
{
    // Does nothing when already stopped. m_path and m_error stay, so the caller can still ask for
    // the file and the reason after the recording has ended.
    if (m_file) {
        m_file->close();
        m_file.reset();
    }
}

bool SessionRecorder::writeRaw(const QByteArray& bytes)
{
    if (!m_file)
        return false;
    // Remembered as the length to return to, since a failing write may have put part of the line
    // into the file.
    const qint64 before = m_file->size();
    const qint64 written = m_file->write(bytes);
    if (written == bytes.size())
        return true;
    // A line cut short would be read back as a damaged line: the file keeps whole lines only.
    const QString why = m_file->errorString();
    // The error text was taken before this call, because resize() can replace it.
    m_file->resize(before);
    m_error = QStringLiteral("Nahrávání bylo zastaveno: do souboru %1 nelze zapisovat (%2). "
                             "Co bylo zapsáno předtím, v souboru zůstává.")
                  .arg(QDir::toNativeSeparators(m_path), why);
    stop();
    return false;
}

bool SessionRecorder::writeLine(std::int64_t nowMs, const QByteArray& rest)
{
    if (!m_file)
        return false;
    return writeRaw(QByteArray::number(nowMs - m_startMs) + ',' + rest + '\n');
}

bool SessionRecorder::poll(const model::Reading& reading)
{
    if (!m_file)
        return false;
    // The reading brings its own time, which must come from the same clock as the nowMs given to
    // start().
    return writeRaw(recordingPollLine(reading.timeMs - m_startMs, reading) + '\n');
}

bool SessionRecorder::emulation(std::int64_t nowMs, std::uint8_t code)
{
    if (!m_file)
        return false;
    const std::uint8_t one[] = {code};
    // The code goes into the ninth column; the closing comma adds the empty tenth, without which
    // the reader would refuse the line.
    return writeLine(nowMs, "emulace,,,,,,," + hexFrame(one) + ',');
}

bool SessionRecorder::command(std::int64_t nowMs, std::span<const std::uint8_t> frame)
{
    if (!m_file)
        return false;
    return writeLine(nowMs, "prikaz,,,,,,,," + hexFrame(frame));
}

bool SessionRecorder::thresholds(std::int64_t nowMs, const RecordedThresholds& t)
{
    if (!m_file)
        return false;
    return writeRaw(recordingThresholdsLine(nowMs - m_startMs, t) + '\n');
}

bool SessionRecorder::marker(std::int64_t nowMs, const QString& note)
{
    if (!m_file)
        return false;
    return writeRaw(recordingMarkerLine(nowMs - m_startMs, note) + '\n');
}

QByteArray recordingPollLine(std::int64_t ms, const model::Reading& v)
{
    // parseRecording() takes the counts and the regime back and skips the two voltage columns and
    // the ninth one.
    return QByteArray::number(ms) + ",odpoved," + QByteArray::number(v.tps) + ',' + QByteArray::number(v.lambda) + ',' +
           QByteArray::number(v.position) + ',' + volts(v.tps) + ',' + volts(v.lambda) + ',' +
           regimeText(v.regime).toUtf8() + ",ne,";
}

model::Regime regimeOfText(const QByteArray& text)
{
    // Goes through regimeText() so that both directions share one set of names; renaming one there
    // would make older recordings read as None.
    for (const model::Regime r : {model::Regime::Idle, model::Regime::Small, model::Regime::Large, model::Regime::Maximum})
        if (regimeText(r).toUtf8() == text)
            return r;
    return model::Regime::None;
}

QByteArray recordingThresholdsLine(std::int64_t ms, const RecordedThresholds& t)
{
    return QByteArray::number(ms) + ','
           + QStringLiteral("prahy,,,,,,,,6=%1 17=%2 18=%3 19=%4").arg(t.lambda).arg(t.tps1).arg(t.tps2).arg(t.tps3).toUtf8();
}

RecordingReadResult readRecording(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {std::nullopt, QStringLiteral("Záznam nelze otevřít:\n%1\n%2")
                                  .arg(QDir::toNativeSeparators(path), f.errorString())};
    RecordingReadResult read = parseRecording(f.readAll());
    // The start line inside the file wins; the name is asked when there is none, and a renamed
    // file may then stay without a start.
    if (read.recording && !read.recording->startedAt)
        read.recording->startedAt = startOfFileName(QFileInfo(path).fileName());
    return read;
}

RecordingReadResult parseRecording(const QByteArray& content)
{
    QList<QByteArray> lines = content.split('\n');
    // A file that ends with its newline splits into a last empty piece; one that does not ends
    // with a line cut short, which is left out.
    lines.removeLast();
    // Empty content splits into one empty piece, so the list is empty by now and front() must not
    // be reached.
    if (lines.isEmpty() || lines.front() != kRecordingHeader)
        return {std::nullopt, QStringLiteral("Soubor není záznam nástroje (chybí řádek se záhlavím).")};
    Recording r;
    const auto byte = [](const QByteArray& text, bool& ok) {
        // Text that is no number or lies outside 0 to 255 leaves ok false; the returned value
        // means something only when ok is true.
        const int v = text.toInt(&ok);
        ok = ok && v >= 0 && v <= 255;
        return static_cast<std::uint8_t>(v);
    };
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const int lineNo = static_cast<int>(i) + 1;
        const QByteArray& line = lines[i];
        // A marker's note may hold commas: its line is nine columns and the quoted note.
        if (const qsizetype kindAt = line.indexOf(','); kindAt >= 0 && QByteArrayView(line).sliced(kindAt + 1).startsWith("znacka,")) {
            // Finds the ninth comma, or -1 when there are fewer. In 1250,znacka,,,,,,,,"a, b" the
            // first comma is at 4 and the ninth at 18, so the 15 characters from one to the other,
            // both included, must match the fixed text, and the note starts at 19.
            qsizetype at = -1;
            for (int comma = 0; comma < 9 && (at = line.indexOf(',', at + 1)) >= 0; ++comma) {
            }
            bool ok = false;
            const std::int64_t t = at < 0 ? 0 : line.left(kindAt).toLongLong(&ok);
            if (at < 0 || QByteArrayView(line).sliced(kindAt, at - kindAt + 1) != ",znacka,,,,,,,,")
                return {std::nullopt, lineError(lineNo, QStringLiteral("nemá 10 sloupců"))};
            if (!ok)
                return {std::nullopt, lineError(lineNo, QStringLiteral("nemá čas"))};
            const auto note = quotedNote(QByteArrayView(line).sliced(at + 1));
            if (!note)
                return {std::nullopt, lineError(lineNo, QStringLiteral("nemá poznámku značky v uvozovkách (nejvýš %1 znaků)")
                                                            .arg(model::kMarkerNoteLength))};
            // Collected in file order; the stable sort at the end keeps that order for markers of
            // equal time.
            r.markers.push_back({t, *note});
            continue;
        }
        const QList<QByteArray> c = line.split(',');
        if (c.size() != 10)
            return {std::nullopt, lineError(lineNo, QStringLiteral("nemá 10 sloupců"))};
        bool ok = false;
        const std::int64_t t = c[0].toLongLong(&ok);
        if (!ok)
            return {std::nullopt, lineError(lineNo, QStringLiteral("nemá čas"))};
        const QByteArray& kind = c[1];
        if (kind == "odpoved") {
            // One flag per column, as byte() overwrites the flag it is given and a shared one
            // would report the last column alone.
            bool a = false, b = false, d = false;
            model::Reading s{t, byte(c[2], a), byte(c[3], b), byte(c[4], d), regimeOfText(c[7])};
            if (!a || !b || !d)
                return {std::nullopt, lineError(lineNo, QStringLiteral("nemá hodnoty 0 až 255"))};
            r.samples.push_back(s);
        } else if (kind == "emulace") {
            const uint code = c[8].toUInt(&ok, 16);
            if (!ok || code > 255)
                return {std::nullopt, lineError(lineNo, QStringLiteral("nemá kód emulace"))};
            r.emulation.push_back({t, static_cast<std::uint8_t>(code)});
        } else if (kind == "prikaz") {
            RecordedFrame f{t, {}};
            for (const QByteArray& h : c[9].split(' ')) {
                const uint v = h.toUInt(&ok, 16);
                if (!ok || v > 255)
                    return {std::nullopt, lineError(lineNo, QStringLiteral("nemá bajty rámce"))};
                f.bytes.push_back(static_cast<std::uint8_t>(v));
            }
            r.frames.push_back(std::move(f));
        } else if (kind == "prahy") {
            // Starts from zeros, so a later line replaces the earlier thresholds whole; registers
            // other than the four are checked but not stored.
            RecordedThresholds th;
            for (const QByteArray& pair : c[9].split(' ')) {
                const QList<QByteArray> kv = pair.split('=');
                bool k = false, v = false;
                // 6=25 splits into register 6 and value 25; a piece without exactly one equals
                // sign leaves k and v false and is refused.
                const int reg = kv.size() == 2 ? kv[0].toInt(&k) : 0;
                const std::uint8_t value = kv.size() == 2 ? byte(kv[1], v) : 0;
                if (!k || !v)
                    return {std::nullopt, lineError(lineNo, QStringLiteral("nemá prahy"))};
                if (reg == 6)
                    th.lambda = value;
                else if (reg == 17)
                    th.tps1 = value;
                else if (reg == 18)
                    th.tps2 = value;
                else if (reg == 19)
                    th.tps3 = value;
            }
            r.thresholds = th;
        } else if (kind == "zacatek") {
            QDateTime at = QDateTime::fromString(QString::fromLatin1(c[9]), QString::fromLatin1(kStartFormat));
            if (!at.isValid() || c[9].size() != qsizetype(sizeof(kStartFormat) - 1))
                return {std::nullopt, lineError(lineNo, QStringLiteral("nemá datum a čas začátku"))};
            at.setTimeSpec(Qt::UTC);
            // The recorder writes this line with t at 0. A line at 2000 ms that says 09:30:05 puts
            // time 0 at 09:30:03.
            r.startedAt = at.addMSecs(-t);
        } else {
            return {std::nullopt, lineError(lineNo, QStringLiteral("je neznámého druhu"))};
        }
    }
    // Markers added while a recording was replayed follow its last line, whatever their time.
    std::stable_sort(r.markers.begin(), r.markers.end(),
                     [](const model::TraceMarker& a, const model::TraceMarker& b) { return a.timeMs < b.timeMs; });
    return {std::move(r), {}};
}

QString appendMarker(const QString& path, std::int64_t ms, const QString& note)
{
    QFile f(path);
    const auto failed = [&] {
        return QStringLiteral("Značku nelze do záznamu zapsat:\n%1\n%2").arg(QDir::toNativeSeparators(path), f.errorString());
    };
    if (!f.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        return failed();
    const qint64 size = f.size();
    qint64 end = size;
    if (size > 0) {
        // Back to the end of the last whole line: a line cut short is read by nobody.
        constexpr qint64 kChunk = 4096;
        // Reads blocks backwards until one holds a newline. For 10000 bytes the blocks start at
        // 5904, 1808 and 0; a newline at 4095 in the first gives end 5904 + 4095 + 1 = 10000, so
        // nothing is cut.
        for (qint64 from = size; from > 0;) {
            const qint64 at = std::max<qint64>(0, from - kChunk);
            if (!f.seek(at))
                return failed();
            const QByteArray chunk = f.read(from - at);
            if (chunk.size() != from - at)
                return failed();
            const qsizetype nl = chunk.lastIndexOf('\n');
            if (nl >= 0) {
                end = at + nl + 1;
                break;
            }
            from = at;
            end = 0;
        }
    }
    // No line end at all, or an empty file: refused before the content is touched.
    if (end == 0)
        return QStringLiteral("Soubor není záznam nástroje (chybí řádek se záhlavím).");
    if (end != size && !f.resize(end))
        return failed();
    // The scan moved the position and the file is not open for appending, so the write needs its
    // place set.
    if (!f.seek(end))
        return failed();
    const QByteArray line = recordingMarkerLine(ms, note) + '\n';
    if (f.write(line) != line.size()) {
        // The reason is taken first, then the part of the line already written is cut off again,
        // so that the file ends at its last whole line.
        const QString why = failed();
        f.resize(end);
        return why;
    }
    return {};
}

}  // namespace vorn::store
