#pragma once
// Configuration files: the 34 bytes of the configuration block, lead 0x01 to trail 0x03, with no
// header, length, version or checksum, one configuration a file, kept as *.cfg in one folder.
//
// Loading never touches a block: it hands back the bytes or says why not. Saving is atomic: the
// bytes go to a temporary file beside the target, which replaces the target only when every byte
// was written, so a failed save leaves the old file as it was.

#include "model/ConfigBlock.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QIODevice;

namespace vorn::store {

enum class FileError : std::uint8_t {
    None,
    CannotOpen,   // no such file, a folder, no permission, no name at all, or a read error
    Damaged,      // fewer than 34 bytes, or the lead or trail byte is wrong
    CannotWrite,  // the file or its temporary twin cannot be created, written or put in place
};

// The message box text for a failure (empty for None), and the caption of every such box.
[[nodiscard]] QString errorText(FileError error);
[[nodiscard]] QString errorCaption();

struct LoadResult {
    FileError error = FileError::None;
    model::ConfigBytes bytes{};  // the block, when error is None
    QString why;                 // Damaged: what is wrong with the file, in Czech (damageReason)
    [[nodiscard]] bool ok() const { return error == FileError::None; }
};

// The block in the first bytes of a file: accepted when at least 34 bytes are there, the first is
// 0x01 and the 34th is 0x03. Anything after the 34th byte is ignored; registers are not range-checked.
[[nodiscard]] std::optional<model::ConfigBytes> parseConfigFile(QByteArrayView head);
// Why parseConfigFile() refuses these first bytes of a file ("má jen 12 bajtů z 34", the lead or the
// trail byte); empty when it accepts them.
[[nodiscard]] QString damageReason(QByteArrayView head);

// One write of a save: puts the bytes into the open file and returns how many it wrote, or -1,
// as QIODevice::write does. Anything short of all of them makes the save fail.
using WriteStep = std::function<qint64(QIODevice& out, QByteArrayView bytes)>;
[[nodiscard]] qint64 writeToDevice(QIODevice& out, QByteArrayView bytes);

// Order of the file list: case does not matter, accents count after the base letter, and a run of
// digits compares by its value, so "auto2.cfg" comes before "Auto10.cfg".
[[nodiscard]] bool fileNameLess(const QString& a, const QString& b);

class ConfigFileStore {
public:
    // folder: where the list looks; best given as an absolute path, fixed at start-up.
    explicit ConfigFileStore(QString folder, WriteStep write = writeToDevice);

    [[nodiscard]] const QString& folder() const { return m_folder; }
    // Creates the folder (and its parents) when missing; true when it exists afterwards.
    bool createFolder() const;

    // The *.cfg files of the folder as they are now (case of the extension ignored), in list order.
    [[nodiscard]] QStringList fileNames() const;
    // The full name of a list entry; empty when no entry is given.
    [[nodiscard]] QString pathOf(const QString& entry) const;

    // Reads the first 34 bytes of the file.
    [[nodiscard]] LoadResult load(const QString& path) const;
    // Creates or replaces the file with the 34 bytes; on failure the previous file is untouched.
    [[nodiscard]] FileError save(const QString& path, const model::ConfigBytes& bytes) const;

private:
    QString m_folder;
    WriteStep m_write;
};

}  // namespace vorn::store
