#pragma once
// Writing a small file whole or not at all: the bytes go to a temporary file beside the target,
// which replaces it only when every byte was written. QSaveFile::commit() can say yes after a
// short write on a full disk, so the write itself is checked too.

#include <QByteArrayView>
#include <QSaveFile>
#include <QString>

namespace vorn::store {

[[nodiscard]] inline bool saveWhole(const QString& path, QByteArrayView bytes)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    if (f.write(bytes.data(), bytes.size()) != bytes.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

}  // namespace vorn::store
