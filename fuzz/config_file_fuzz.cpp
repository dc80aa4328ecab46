// A configuration file with any content, read the two ways the tool reads one: parsed from its
// first bytes, and loaded from a real file; and the order of the file list, with file names made
// of the same input. (Saving writes only blocks the tool holds; tests/store covers it.)
//
// Checked against the file format written out here:
//  - a file is accepted exactly when it has at least 34 bytes, the first 0x01 and the 34th 0x03,
//    and then its block is its first 34 bytes, whatever follows;
//  - loading a file says the same as parsing its bytes (Damaged, never CannotOpen, for a file
//    that is there);
//  - a block accepts a candidate only when it is exactly 34 bytes framed by 0x01 and 0x03, and a
//    refused candidate leaves it as it was;
//  - the file list's order is a strict weak order (sorting with it is otherwise undefined), so the
//    list can never come out scrambled or read past its end.

#include "FuzzInput.h"

#include "model/ConfigBlock.h"
#include "store/ConfigFileStore.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

namespace vorn::fuzz {
namespace {

void checkParse(std::span<const std::uint8_t> file)
{
    const bool acceptable = file.size() >= 34 && file[0] == 0x01 && file[33] == 0x03;
    const auto parsed =
        store::parseConfigFile(QByteArrayView(reinterpret_cast<const char*>(file.data()), qsizetype(file.size())));
    VORN_FUZZ_CHECK(parsed.has_value() == acceptable);
    if (parsed)
        VORN_FUZZ_CHECK(std::equal(parsed->begin(), parsed->end(), file.begin()));

    model::ConfigBlock block;
    const model::ConfigBlock before = block;
    const bool exact = file.size() == 34 && acceptable;
    VORN_FUZZ_CHECK(model::isAcceptableBlock(file) == exact);
    VORN_FUZZ_CHECK(block.accept(file) == exact);
    if (exact)
        VORN_FUZZ_CHECK(std::equal(block.bytes().begin(), block.bytes().end(), file.begin()));
    else
        VORN_FUZZ_CHECK(block == before);
}

// The files live in one folder for the whole run; each input overwrites them.
const QTemporaryDir& workFolder()
{
    static const QTemporaryDir dir;
    if (!dir.isValid())
        violated("a temporary folder can be made", __FILE__, __LINE__);
    return dir;
}

void checkLoadAndSave(std::span<const std::uint8_t> file)
{
    const QTemporaryDir& dir = workFolder();
    const QString path = dir.filePath(QStringLiteral("vstup.cfg"));
    {
        // A new file each time: truncating one in place makes the file system flush it, which
        // costs milliseconds per run.
        QFile::remove(path);
        QFile out(path);
        VORN_FUZZ_CHECK(out.open(QIODevice::WriteOnly));
        VORN_FUZZ_CHECK(out.write(reinterpret_cast<const char*>(file.data()), qint64(file.size()))
                        == qint64(file.size()));
    }
    const store::ConfigFileStore store(dir.path());
    const store::LoadResult loaded = store.load(path);
    const bool acceptable = file.size() >= 34 && file[0] == 0x01 && file[33] == 0x03;
    VORN_FUZZ_CHECK(loaded.error == (acceptable ? store::FileError::None : store::FileError::Damaged));
    if (!loaded.ok())
        return;
    VORN_FUZZ_CHECK(std::equal(loaded.bytes.begin(), loaded.bytes.end(), file.begin()));
}

void checkListOrder(std::span<const std::uint8_t> input)
{
    // Up to three names, separated by '/' (which no file name contains), none longer than a file
    // name can be.
    input = input.first(std::min<std::size_t>(input.size(), 3 * 256));
    std::array<QString, 3> names;
    std::size_t n = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= input.size() && n < names.size(); ++i) {
        if (i == input.size() || input[i] == '/') {
            names[n++] = QString::fromUtf8(reinterpret_cast<const char*>(input.data() + start),
                                           qsizetype(i - start));
            start = i + 1;
        }
    }
    bool less[3][3] = {};
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j)
            less[i][j] = store::fileNameLess(names[i], names[j]);
    for (std::size_t i = 0; i < n; ++i) {
        VORN_FUZZ_CHECK(!less[i][i]);
        for (std::size_t j = 0; j < n; ++j) {
            VORN_FUZZ_CHECK(!(less[i][j] && less[j][i]));
            for (std::size_t k = 0; k < n; ++k) {
                if (less[i][j] && less[j][k])
                    VORN_FUZZ_CHECK(less[i][k]);
                // Being equal in order is transitive too.
                const bool eqij = !less[i][j] && !less[j][i];
                const bool eqjk = !less[j][k] && !less[k][j];
                if (eqij && eqjk)
                    VORN_FUZZ_CHECK(!less[i][k] && !less[k][i]);
            }
        }
    }
}

}  // namespace
}  // namespace vorn::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> file(data, size);
    vorn::fuzz::checkParse(file);
    vorn::fuzz::checkLoadAndSave(file);
    vorn::fuzz::checkListOrder(file);
    return 0;
}
