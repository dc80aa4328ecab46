#include "app/SingleInstance.h"

#include <QDir>
#include <QStandardPaths>

namespace vorn::app {

SingleInstance::SingleInstance(const QString& directory, QStringView name)
    : m_path(QDir(directory).filePath(name.toString() + QStringLiteral(".lock")))
    , m_lock(std::make_unique<QLockFile>(m_path))
{
    // The lock is held for as long as the tool runs, often for hours: its age alone must never make
    // it look stale. Only a holder that is gone (or a process id reused by another program) does.
    m_lock->setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

SingleInstance::Outcome SingleInstance::acquire()
{
    if (m_lock->isLocked())
        return Outcome::Acquired;
    if (m_lock->tryLock(0))
        return Outcome::Acquired;
    switch (m_lock->error()) {
    case QLockFile::LockFailedError:
        return Outcome::AnotherCopyRuns;
    case QLockFile::NoError:
    case QLockFile::PermissionError:
    case QLockFile::UnknownError:
        break;
    }
    // We cannot tell whether another copy runs. Refusing to start would leave the technician without
    // the tool for a reason they cannot see, so this copy runs.
    return Outcome::LockUnavailable;
}

bool SingleInstance::isHeld() const
{
    return m_lock->isLocked();
}

QString SingleInstance::defaultDirectory()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty() && QDir(runtime).exists())
        return runtime;
    return QDir::tempPath();
}

}  // namespace vorn::app
