/*
 * Turns typed registrations into reversible folder names and keeps each vehicle's details as a
 * small text file in the folder so named. On the way to disk a registration is normalised,
 * checked, encoded and joined to the root by folderOf(), which load() and save() both go through;
 * list() goes the other way, decoding the names it finds and loading each match. No vehicles are
 * held in memory, so a call sees the folders as they are then. Visit and record times come from
 * the stamp in a file's name, not from file dates.
 */
#include "store/VehicleStore.h"

#include "store/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace vorn::store {

namespace {

// Names Windows will not give a file, whatever the extension: a folder copied to a Windows
// machine or a shared drive must still open.
bool reservedOnWindows(const QString& name)
{
    // The whole name must match, with no allowance for an extension: a dot has already become %2E
    // by then, so CON.A arrives as CON%2EA and passes.
    static const QRegularExpression kReserved(QStringLiteral("^(CON|PRN|AUX|NUL|COM[0-9\u00B9\u00B2\u00B3]|LPT[0-9\u00B9\u00B2\u00B3])$"),
                                              QRegularExpression::CaseInsensitiveOption);
    return kReserved.match(name).hasMatch();
}

// '%' and '.' must stay out of this set: a bare '%' would read back as the start of a code, and
// bare dots could name the folder itself or its parent.
bool keptAsIs(QChar c) { return c == u' ' || c == u'-' || c == u'_' || c.isLetterOrNumber(); }

QString percentOf(const QString& characters)
{
    QString out;
    // Capital hex digits matter, since registrationOfFolder() compares names exactly. A character
    // gives one group per UTF-8 byte: '/' is %2F, '€' is %E2%82%AC.
    for (const char byte : characters.toUtf8())
        out += QStringLiteral("%%1").arg(static_cast<unsigned char>(byte), 2, 16, QLatin1Char('0')).toUpper();
    return out;
}

// The time a kept file's name starts with or holds: "2026-12-14_10-15-00".
QDateTime timeInName(const QString& name)
{
    static const QRegularExpression kStamp(QStringLiteral("(\\d{4}-\\d{2}-\\d{2}_\\d{2}-\\d{2}-\\d{2})"));
    const QRegularExpressionMatch m = kStamp.match(name);
    if (!m.hasMatch())
        return {};
    return QDateTime::fromString(m.captured(1), QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
}

// detailsText() and parseDetails() both run on this table, so a new field needs an entry here to
// be saved and read. No key may be the start of another, as the first match wins.
const std::array<std::pair<const char*, QString VehicleDetails::*>, 6> kKeys{{
    {"spz=", &VehicleDetails::registration},
    {"znacka=", &VehicleDetails::makeModel},
    {"vin=", &VehicleDetails::vin},
    {"zakaznik=", &VehicleDetails::customer},
    {"telefon=", &VehicleDetails::phone},
    {"poznamka=", &VehicleDetails::notes},
}};

// parseDetails() splits the file at line breaks, so a value has to stay on one line. Doubling the
// backslash keeps a typed \n apart from a real break; carriage returns are dropped.
QString escaped(const QString& value)
{
    QString out;
    for (const QChar c : value) {
        if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c != u'\r')
            out += c;
    }
    return out;
}

QString unescaped(const QString& value)
{
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        // A backslash is taken together with the character after it, so \\n gives a backslash and
        // an n, not a line break. A lone backslash at the end stays.
        if (value[i] == u'\\' && i + 1 < value.size()) {
            ++i;
            out += value[i] == u'n' ? QChar(u'\n') : value[i];
        } else {
            out += value[i];
        }
    }
    return out;
}

}  // namespace

QString normalizedRegistration(const QString& typed)
{
    // Through UCS-4 first: a lone surrogate (a broken paste) becomes U+FFFD like any bad character,
    // so the folder's name always decodes to the same text.
    const QList<uint> ucs4 = typed.toUcs4();
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(ucs4.constData()), ucs4.size()).toUpper().normalized(QString::NormalizationForm_C).simplified();
}

RegistrationError checkRegistration(const QString& typed)
{
    // Measured after normalising: blanks alone are Empty, and ß counts as two characters because
    // its capital form is SS.
    const QString r = normalizedRegistration(typed);
    if (r.isEmpty())
        return RegistrationError::Empty;
    // Characters, not UTF-16 units: a sign outside the basic plane is one.
    if (r.toUcs4().size() > kMaxRegistrationLength)
        return RegistrationError::TooLong;
    return RegistrationError::None;
}

QString registrationErrorText(RegistrationError error)
{
    switch (error) {
    case RegistrationError::None: return {};
    case RegistrationError::Empty: return QStringLiteral("Zadejte SPZ vozidla.");
    case RegistrationError::TooLong:
        return QStringLiteral("SPZ je příliš dlouhá (nejvýše %1 znaků).").arg(kMaxRegistrationLength);
    }
    return {};
}

QString vehicleFolderName(const QString& registration)
{
    // At worst a character is four UTF-8 bytes, each written as three, so 20 characters make a
    // name of 240 bytes.
    if (checkRegistration(registration) != RegistrationError::None)
        return {};
    const QString r = normalizedRegistration(registration);
    QString out;
    for (qsizetype i = 0; i < r.size(); ++i) {
        // A pair of surrogates is one character: kept or encoded together.
        const qsizetype width = r[i].isHighSurrogate() && i + 1 < r.size() ? 2 : 1;
        const QString one = r.mid(i, width);
        const bool letter = width == 2 ? QChar::isLetterOrNumber(QChar::surrogateToUcs4(r[i], r[i + 1]))
                                       : keptAsIs(r[i]);
        out += letter ? one : percentOf(one);
        i += width - 1;
    }
    // Tested on the finished name: CON becomes %43ON, which decodes to CON again and cannot clash
    // with typed text, where '%' is written %25.
    if (reservedOnWindows(out))
        out = percentOf(out.left(1)) + out.mid(1);
    return out;
}

std::optional<QString> registrationOfFolder(const QString& folderName)
{
    // Bytes are collected first and decoded together, because one character may be spread over
    // several %XX groups.
    QByteArray utf8;
    for (qsizetype i = 0; i < folderName.size(); ++i) {
        if (folderName[i] == u'%') {
            const QString hex = folderName.mid(i + 1, 2);
            bool ok = false;
            const int byte = hex.toInt(&ok, 16);
            if (!ok || hex.size() != 2)
                return std::nullopt;
            utf8 += static_cast<char>(byte);
            i += 2;
        } else {
            // A pair of surrogates is one character: converted together, never half by half.
            const qsizetype width = folderName[i].isHighSurrogate() && i + 1 < folderName.size() ? 2 : 1;
            utf8 += folderName.mid(i, width).toUtf8();
            i += width - 1;
        }
    }
    // Encoding the decoded text again refuses names that merely decode: "1ab" would come back as
    // "1AB", and %2f as %2F. One registration thus has one folder name.
    const QString registration = QString::fromUtf8(utf8);
    // Only a name this encoding makes: anything else is no vehicle's folder.
    if (vehicleFolderName(registration) != folderName)
        return std::nullopt;
    return normalizedRegistration(registration);
}

QByteArray detailsText(const VehicleDetails& details)
{
    QByteArray out;
    for (const auto& [key, member] : kKeys)
        out += QByteArray(key) + escaped(details.*member).toUtf8() + '\n';
    return out;
}

VehicleDetails parseDetails(const QByteArray& text)
{
    VehicleDetails d;
    for (QByteArray line : text.split('\n')) {
        // An editor may have saved the file with CR LF; escaped() writes no carriage return, so
        // nothing of a saved value is lost here.
        if (line.endsWith('\r'))
            line.chop(1);
        // Lines may come in any order: one without a known key is ignored, a repeated key takes
        // the last value, and a missing one leaves its field empty.
        for (const auto& [key, member] : kKeys) {
            if (line.startsWith(key)) {
                d.*member = unescaped(QString::fromUtf8(line.mid(qsizetype(qstrlen(key)))));
                break;
            }
        }
    }
    return d;
}

// folderOf() compares a parent path with the root as text, so the root must be in clean form; a
// trailing slash would make the comparison fail.
VehicleStore::VehicleStore(QString root) : m_root(QDir::cleanPath(std::move(root))) {}

QString VehicleStore::folderOf(const QString& registration) const
{
    const QString name = vehicleFolderName(registration);
    if (name.isEmpty())
        return {};
    const QString path = QDir::cleanPath(QDir(m_root).filePath(name));
    // The encoding leaves no separator and no dot-only name; checked all the same, since a path
    // that leaves the vehicles' folder would write wherever a typed name points.
    if (QFileInfo(path).dir().path() != m_root || QFileInfo(path).fileName() != name)
        return {};
    return path;
}

std::optional<VehicleDetails> VehicleStore::load(const QString& registration) const
{
    const QString folder = folderOf(registration);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return std::nullopt;
    QFile f(QDir(folder).filePath(QString::fromLatin1(kDetailsFile)));
    VehicleDetails d;
    // A folder whose details file cannot be opened still counts as a vehicle, with blank details.
    // At most 64 KiB are read.
    if (f.open(QIODevice::ReadOnly))
        d = parseDetails(f.read(64 * 1024));
    // The folder's name is the registration; a details file that says otherwise (edited by hand,
    // copied from another car) does not move the vehicle.
    d.registration = normalizedRegistration(registration);
    return d;
}

FileError VehicleStore::save(VehicleDetails details) const
{
    details.registration = normalizedRegistration(details.registration);
    const QString folder = folderOf(details.registration);
    if (folder.isEmpty())
        return FileError::CannotWrite;
    const QDir dir(folder);
    // mkpath() also makes the vehicle's folder and the root, and succeeds on folders already
    // there. The details come after it because they need the folder.
    for (const char* sub : {kHistory, kLogs, kReports, kDiagnostics}) {
        if (!QDir().mkpath(dir.filePath(QString::fromLatin1(sub))))
            return FileError::CannotWrite;
    }
    if (!saveWhole(dir.filePath(QString::fromLatin1(kDetailsFile)), detailsText(details)))
        return FileError::CannotWrite;
    return FileError::None;
}

std::vector<VehicleEntry> VehicleStore::list(const QString& search) const
{
    const QString wanted = normalizedRegistration(search);
    std::vector<VehicleEntry> out;
    const QStringList names = QDir(m_root).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        const std::optional<QString> registration = registrationOfFolder(name);
        if (!registration || !registration->contains(wanted))
            continue;
        const std::optional<VehicleDetails> details = load(*registration);
        if (!details)
            continue;
        VehicleEntry e{*details, QDir(m_root).filePath(name), {}};
        for (const char* sub : {kHistory, kLogs, kReports, kDiagnostics}) {
            for (const QString& file : QDir(QDir(e.folder).filePath(QString::fromLatin1(sub))).entryList(QDir::Files)) {
                const QDateTime at = timeInName(file);
                if (at.isValid() && (!e.lastVisit.isValid() || at > e.lastVisit))
                    e.lastVisit = at;
            }
        }
        out.push_back(std::move(e));
    }
    std::sort(out.begin(), out.end(), [](const VehicleEntry& a, const VehicleEntry& b) {
        if (a.lastVisit != b.lastVisit)
            return a.lastVisit > b.lastVisit;  // an invalid time (no visit yet) comes last
        return a.details.registration < b.details.registration;
    });
    return out;
}

QString keepDiagRecord(const QString& folder, const DiagRecord& record, const QDateTime& at)
{
    if (!QDir().mkpath(folder))
        return {};
    const QString stem = at.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss")) + QStringLiteral("_diag");
    const QDir dir(folder);
    QString path = dir.filePath(stem + QStringLiteral(".bin"));
    // Two records of one second must not share a path: the second becomes _diag_2.bin, the third
    // _diag_3.bin.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = dir.filePath(stem + QStringLiteral("_%1.bin").arg(n));
    const QByteArray bytes(reinterpret_cast<const char*>(record.data()), kDiagRecordSize);
    return saveWhole(path, bytes) ? path : QString();
}

std::vector<KeptDiagRecord> keptDiagRecords(const QString& folder)
{
    std::vector<KeptDiagRecord> out;
    const QDir dir(folder);
    // Names start with a fixed-width stamp, year first, so sorting by name puts earlier seconds
    // first.
    for (const QString& name : dir.entryList({QStringLiteral("*_diag*.bin")}, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        // One byte more than a record is asked for, so a longer file shows as 35 bytes and is
        // skipped like a short one; the copy below relies on the exact size.
        const QByteArray bytes = f.read(kDiagRecordSize + 1);
        if (bytes.size() != kDiagRecordSize)
            continue;
        KeptDiagRecord k{timeInName(name), {}};
        std::copy(bytes.begin(), bytes.end(), k.record.begin());
        out.push_back(k);
    }
    return out;
}

}  // namespace vorn::store
