#pragma once
// The dated history of configurations: each block read from the unit or sent to it, and edits that
// were about to be replaced without ever being sent, kept as an ordinary 34-byte .cfg file in a
// folder of its own (data/history), so an earlier state can be compared and brought back.
// A file is never overwritten; a block equal to the last one kept is not kept again.

#include "model/ConfigBlock.h"
#include "store/ConfigFileStore.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace vorn::store {

class HistoryStore {
public:
    enum class Reason {
        Read,    // read from the unit
        Sent,    // what the unit holds after a block or a register went out
        Unsent,  // edits never sent, about to be replaced
    };
    using Now = std::function<QDateTime()>;

    struct Kept {
        FileError error = FileError::None;
        QString path;  // the file kept; empty when the block equals the last one kept or on failure
    };

    // folder: the history folder, created on the first keep. now: the local time for the names.
    explicit HistoryStore(QString folder, Now now = &QDateTime::currentDateTime);

    [[nodiscard]] const QString& folder() const { return m_folder; }
    // Keeps from now on in another folder (a vehicle's, or the tool's own again); the last copy
    // kept is looked up there afresh.
    void setFolder(const QString& folder);
    // The time a block kept now would be named by.
    [[nodiscard]] QDateTime now() const { return m_now(); }

    // Keeps the block as a new file named by the time and the reason
    // ("2025-03-14_09-05-07_nacteno.cfg", with "_2", "_3" ... before ".cfg" when that name is taken).
    Kept keep(const model::ConfigBytes& block, Reason reason) { return keep(block, reason, m_now()); }
    // The same, named by the time given: when the block was taken, for a copy written later.
    // keep() compares with the last copy kept and counts names: one thread at a time only.
    Kept keep(const model::ConfigBytes& block, Reason reason, const QDateTime& at);

    // The history files, newest first (by name, which starts with the time).
    [[nodiscard]] QStringList fileNames() const;

    [[nodiscard]] static QString reasonWord(Reason reason);

private:
    [[nodiscard]] std::optional<model::ConfigBytes> newestKept() const;

    QString m_folder;
    Now m_now;
    ConfigFileStore m_files;
    std::optional<model::ConfigBytes> m_last;
    bool m_lastLooked = false;
};

}  // namespace vorn::store
