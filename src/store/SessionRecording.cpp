#include "store/SessionRecording.h"

#include <QDir>
#include <QFileInfo>
#include <QList>

namespace vorn::store {

namespace {

QByteArray volts(int count) { return model::voltsNumber(count).toLatin1(); }

QByteArray hexFrame(std::span<const std::uint8_t> frame)
{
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

}  // namespace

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
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = QDir(m_folder).filePath(QString(base).replace(QStringLiteral(".csv"), QStringLiteral("_%1.csv").arg(n)));
    // Unbuffered: every line is handed to the system as it is written, so it survives a crash of
    // the tool, and a full disk shows at the line it hits.
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
        m_error = QStringLiteral("Soubor záznamu nelze vytvořit:\n%1\n%2")
                      .arg(QDir::toNativeSeparators(path), file->errorString());
        return false;
    }
    m_file = std::move(file);
    m_path = path;
    m_startMs = nowMs;
    return writeRaw(QByteArray(kRecordingHeader) + '\n');
}

void SessionRecorder::stop()
{
    if (m_file) {
        m_file->close();
        m_file.reset();
    }
}

bool SessionRecorder::writeRaw(const QByteArray& bytes)
{
    if (!m_file)
        return false;
    const qint64 before = m_file->pos();
    const qint64 written = m_file->write(bytes);
    if (written == bytes.size())
        return true;
    // A line cut short would be read back as a damaged line: the file keeps whole lines only.
    const QString why = m_file->errorString();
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
    return writeRaw(recordingPollLine(reading.timeMs - m_startMs, reading) + '\n');
}

bool SessionRecorder::emulation(std::int64_t nowMs, std::uint8_t code)
{
    if (!m_file)
        return false;
    const std::uint8_t one[] = {code};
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

QByteArray recordingPollLine(std::int64_t ms, const model::Reading& v)
{
    return QByteArray::number(ms) + ",odpoved," + QByteArray::number(v.tps) + ',' + QByteArray::number(v.lambda) + ',' +
           QByteArray::number(v.position) + ',' + volts(v.tps) + ',' + volts(v.lambda) + ',' +
           regimeText(v.regime).toUtf8() + ",ne,";
}

model::Regime regimeOfText(const QByteArray& text)
{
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
    return parseRecording(f.readAll());
}

RecordingReadResult parseRecording(const QByteArray& content)
{
    QList<QByteArray> lines = content.split('\n');
    // A file that ends with its newline splits into a last empty piece; one that does not ends
    // with a line cut short, which is left out.
    lines.removeLast();
    if (lines.isEmpty() || lines.front() != kRecordingHeader)
        return {std::nullopt, QStringLiteral("Soubor není záznam nástroje (chybí řádek se záhlavím).")};
    Recording r;
    const auto byte = [](const QByteArray& text, bool& ok) {
        const int v = text.toInt(&ok);
        ok = ok && v >= 0 && v <= 255;
        return static_cast<std::uint8_t>(v);
    };
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const int lineNo = static_cast<int>(i) + 1;
        const QList<QByteArray> c = lines[i].split(',');
        if (c.size() != 10)
            return {std::nullopt, lineError(lineNo, QStringLiteral("nemá 10 sloupců"))};
        bool ok = false;
        const std::int64_t t = c[0].toLongLong(&ok);
        if (!ok)
            return {std::nullopt, lineError(lineNo, QStringLiteral("nemá čas"))};
        const QByteArray& kind = c[1];
        if (kind == "odpoved") {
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
            RecordedThresholds th;
            for (const QByteArray& pair : c[9].split(' ')) {
                const QList<QByteArray> kv = pair.split('=');
                bool k = false, v = false;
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
        } else {
            return {std::nullopt, lineError(lineNo, QStringLiteral("je neznámého druhu"))};
        }
    }
    return {std::move(r), {}};
}

}  // namespace vorn::store
