/*
 * Writes configuration blocks as dated .cfg files into one folder and skips a block equal to the
 * last one kept. keep() does the work: on its first call for a folder it loads the newest readable
 * file through newestKept(), and from then on it compares with the copy in memory. ConfigFileStore
 * reads and writes the bytes.
 */
#include "store/HistoryStore.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace vorn::store {

HistoryStore::HistoryStore(QString folder, Now now)
    : m_folder(std::move(folder)), m_now(now ? std::move(now) : Now(&QDateTime::currentDateTime)), m_files(m_folder)
{
}

void HistoryStore::setFolder(const QString& folder)
{
    if (folder == m_folder)
        return;
    m_folder = folder;
    m_files = ConfigFileStore(m_folder);
    m_last.reset();
    m_lastLooked = false;
}

QString HistoryStore::reasonWord(Reason reason)
{
    switch (reason) {
    case Reason::Read: return QStringLiteral("nacteno");
    case Reason::Sent: return QStringLiteral("odeslano");
    case Reason::Unsent: return QStringLiteral("neodeslano");
    }
    return {};
}

QStringList HistoryStore::fileNames() const
{
    QStringList names = QDir(m_folder).entryList({QStringLiteral("*.cfg")}, QDir::Files, QDir::Name);
    std::reverse(names.begin(), names.end());
    return names;
}

std::optional<model::ConfigBytes> HistoryStore::newestKept() const
{
    // The newest by the time the file was written: two files of the same second are told apart by
    // a number after the reason, which a sort by name would not put in order.
    const QFileInfoList files =
        QDir(m_folder).entryInfoList({QStringLiteral("*.cfg")}, QDir::Files, QDir::Time);
    // Newest first: a file that fails to load is passed over, so one damaged copy does not hide
    // the older readable one behind it.
    for (const QFileInfo& file : files) {
        const LoadResult loaded = m_files.load(file.absoluteFilePath());
        if (loaded.ok())
            return loaded.bytes;
    }
    return std::nullopt;
}

HistoryStore::Kept HistoryStore::keep(const model::ConfigBytes& block, Reason reason, const QDateTime& at)
{
    // A separate flag is needed because an empty m_last can also mean that the folder was searched
    // and held no readable file.
    if (!m_lastLooked) {
        m_last = newestKept();
        m_lastLooked = true;
    }
    if (m_last && *m_last == block)
        return {};
    if (!QDir().mkpath(m_folder))
        return {FileError::CannotWrite, {}};
    const QString stem = at.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss_")) + reasonWord(reason);
    const QDir dir(m_folder);
    QString path = dir.filePath(stem + QStringLiteral(".cfg"));
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = dir.filePath(stem + QStringLiteral("_%1.cfg").arg(n));
    if (const FileError error = m_files.save(path, block); error != FileError::None)
        return {error, {}};
    // Set after a successful save, so a block that could not be written is tried again at the next
    // keep().
    m_last = block;
    return {FileError::None, path};
}

}  // namespace vorn::store
