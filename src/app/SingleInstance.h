#pragma once
// Only one copy of the tool runs at a time. The lock is a QLockFile named "testerVorn": it is held
// for the life of the process, and a lock left behind by a copy that crashed (its process is gone)
// is taken over, so a crash never blocks the next start.

#include <QLockFile>
#include <QString>
#include <QStringView>

#include <memory>

namespace vorn::app {

inline constexpr QStringView kInstanceLockName = u"testerVorn";

class SingleInstance {
public:
    enum class Outcome {
        Acquired,         // this is the only copy; go on
        AnotherCopyRuns,  // end at once, exit code 0, without a message
        LockUnavailable,  // the lock file cannot be made (directory not writable): go on without it
    };

    // The lock file is <directory>/<name>.lock. Construct it after the QCoreApplication, so that the
    // lock file names the application and a reused process id is not mistaken for a running copy.
    explicit SingleInstance(const QString& directory = defaultDirectory(),
                            QStringView name = kInstanceLockName);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Tries once, without waiting. Calling it again after Acquired changes nothing.
    [[nodiscard]] Outcome acquire();
    [[nodiscard]] bool isHeld() const;
    [[nodiscard]] const QString& lockFilePath() const { return m_path; }

    // The user's runtime directory, so copies run by different users do not block each other;
    // the temporary directory when there is none.
    [[nodiscard]] static QString defaultDirectory();

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};

}  // namespace vorn::app
