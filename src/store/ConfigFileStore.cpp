#include "store/ConfigFileStore.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <algorithm>

namespace vorn::store {

using model::kConfigBlockSize;

QString errorText(FileError error)
{
    switch (error) {
    case FileError::None:
        return {};
    case FileError::CannotOpen:
        return QStringLiteral("Konfigurační soubor nelze otevřít!");
    case FileError::Damaged:
        return QStringLiteral("Poškozený konfigurační soubor!");
    case FileError::CannotWrite:
        return QStringLiteral("Konfigurační soubor nelze uložit!");
    }
    return {};
}

QString errorCaption() { return QStringLiteral("Chyba"); }

std::optional<model::ConfigBytes> parseConfigFile(QByteArrayView head)
{
    if (head.size() < qsizetype(kConfigBlockSize))
        return std::nullopt;
    model::ConfigBytes bytes;
    std::copy_n(reinterpret_cast<const std::uint8_t*>(head.data()), kConfigBlockSize, bytes.begin());
    if (!model::isAcceptableBlock(bytes))
        return std::nullopt;
    return bytes;
}

QString damageReason(QByteArrayView head)
{
    const auto byteText = [](char c) {
        const auto value = static_cast<unsigned>(static_cast<unsigned char>(c));
        return QStringLiteral("0x") + QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
    };
    if (head.size() < qsizetype(kConfigBlockSize))
        return QStringLiteral("Soubor má jen %1 B, konfigurace má 34 B.").arg(head.size());
    if (static_cast<unsigned char>(head[0]) != 0x01)
        return QStringLiteral("První bajt je %1, konfigurace začíná 0x01.").arg(byteText(head[0]));
    if (static_cast<unsigned char>(head[qsizetype(kConfigBlockSize) - 1]) != 0x03)
        return QStringLiteral("34. bajt je %1, konfigurace končí 0x03.").arg(byteText(head[qsizetype(kConfigBlockSize) - 1]));
    return {};
}

qint64 writeToDevice(QIODevice& out, QByteArrayView bytes) { return out.write(bytes.data(), bytes.size()); }

namespace {

bool isAsciiDigit(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }

// Compares two texts with every run of digits taken as one number.
int naturalCompare(QStringView a, QStringView b)
{
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (isAsciiDigit(a[i]) && isAsciiDigit(b[j])) {
            qsizetype ie = i, je = j;
            while (ie < a.size() && isAsciiDigit(a[ie]))
                ++ie;
            while (je < b.size() && isAsciiDigit(b[je]))
                ++je;
            QStringView na = a.sliced(i, ie - i), nb = b.sliced(j, je - j);
            while (na.size() > 1 && na.front() == u'0')
                na = na.sliced(1);
            while (nb.size() > 1 && nb.front() == u'0')
                nb = nb.sliced(1);
            if (na.size() != nb.size())
                return na.size() < nb.size() ? -1 : 1;
            if (const int c = na.compare(nb); c != 0)
                return c;
            i = ie;
            j = je;
            continue;
        }
        if (a[i] != b[j])
            return a[i].unicode() < b[j].unicode() ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

// Base letters only, case folded: "Škoda" and "skoda" look the same at this level.
QString baseLetters(const QString& s)
{
    const QString decomposed = s.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(decomposed.size());
    for (const QChar c : decomposed)
        if (c.category() != QChar::Mark_NonSpacing)
            out += c.toCaseFolded();
    return out;
}

}  // namespace

bool fileNameLess(const QString& a, const QString& b)
{
    if (const int c = naturalCompare(baseLetters(a), baseLetters(b)); c != 0)
        return c < 0;
    if (const int c = naturalCompare(a.toCaseFolded(), b.toCaseFolded()); c != 0)
        return c < 0;
    return a < b;  // names that differ in case alone still get one fixed order
}

ConfigFileStore::ConfigFileStore(QString folder, WriteStep write)
    : m_folder(std::move(folder)), m_write(write ? std::move(write) : WriteStep(writeToDevice))
{
}

bool ConfigFileStore::createFolder() const { return QDir().mkpath(m_folder); }

QStringList ConfigFileStore::fileNames() const
{
    // Name filters ignore case unless asked not to, so "AUDI.CFG" is listed like "audi.cfg".
    QStringList names = QDir(m_folder).entryList({QStringLiteral("*.cfg")}, QDir::Files, QDir::NoSort);
    std::sort(names.begin(), names.end(), fileNameLess);
    return names;
}

QString ConfigFileStore::pathOf(const QString& entry) const
{
    if (entry.isEmpty())
        return {};
    return QDir(m_folder).filePath(entry);
}

LoadResult ConfigFileStore::load(const QString& path) const
{
    if (path.isEmpty())
        return {FileError::CannotOpen, {}, {}};
    QFile file(path);
    // Opening a folder fails here too: Qt refuses to open a directory as a file. Unbuffered: the
    // 34 bytes come in one read, without a buffer of 16 KiB and a second read to fill it.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return {FileError::CannotOpen, {}, {}};
    const QByteArray head = file.read(qint64(kConfigBlockSize));
    if (file.error() != QFileDevice::NoError)
        return {FileError::CannotOpen, {}, {}};
    const auto bytes = parseConfigFile(head);
    if (!bytes)
        return {FileError::Damaged, {}, damageReason(head)};
    return {FileError::None, *bytes, {}};
}

FileError ConfigFileStore::save(const QString& path, const model::ConfigBytes& bytes) const
{
    if (path.isEmpty())
        return FileError::CannotWrite;
    QSaveFile file(path);
    // Unbuffered, so that a full disk shows in the result of the write itself: commit() can report
    // success after a buffered write came up short.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return FileError::CannotWrite;
    const QByteArrayView data(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    if (m_write(file, data) != data.size()) {
        file.cancelWriting();  // the temporary file goes, the old file stays
        return FileError::CannotWrite;
    }
    if (!file.commit())
        return FileError::CannotWrite;
    return FileError::None;
}

}  // namespace vorn::store
