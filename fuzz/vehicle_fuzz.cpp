// A vehicle's registration and its details file with any content: the registration as typed into
// the form or given to vornsim-cli --vehicle, the same bytes as a folder name found in
// data/vozidla, and as a vozidlo.txt someone edited by hand.
//
// Checked against the folder rules written out here:
//  - a registration is refused exactly when it is empty after normalising or longer than 20
//    characters; an accepted one names a folder that is one plain name (no separator, no NUL, not
//    made of dots only, under 255 bytes) and gives the registration back;
//  - a folder name stands for a registration only when the encoding of that registration is the
//    very name (so two names never stand for one vehicle);
//  - details read from any file and written again read back the same (a carriage return inside a
//    value is the one thing dropped).

#include "FuzzInput.h"

#include "store/VehicleStore.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <span>

namespace vorn::fuzz {
namespace {

void checkRegistration(const QString& typed)
{
    const QString normalised = store::normalizedRegistration(typed);
    const bool acceptable = !normalised.isEmpty() && normalised.toUcs4().size() <= store::kMaxRegistrationLength;
    const QString folder = store::vehicleFolderName(typed);
    VORN_FUZZ_CHECK((store::checkRegistration(typed) == store::RegistrationError::None) == acceptable);
    VORN_FUZZ_CHECK(folder.isEmpty() == !acceptable);
    if (!acceptable)
        return;
    VORN_FUZZ_CHECK(!folder.contains(u'/') && !folder.contains(u'\\') && !folder.contains(QChar(u'\0')));
    VORN_FUZZ_CHECK(!folder.contains(u'.'));
    VORN_FUZZ_CHECK(folder.toUtf8().size() < 255);
    VORN_FUZZ_CHECK(folder.trimmed() == folder);
    const auto back = store::registrationOfFolder(folder);
    VORN_FUZZ_CHECK(back.has_value() && *back == normalised);
}

void checkFolderName(const QString& name)
{
    const auto registration = store::registrationOfFolder(name);
    if (registration)
        VORN_FUZZ_CHECK(store::vehicleFolderName(*registration) == name);
}

void checkDetails(const QByteArray& file)
{
    store::VehicleDetails once = store::parseDetails(file);
    for (QString* value : {&once.registration, &once.makeModel, &once.vin, &once.customer, &once.phone, &once.notes})
        value->remove(u'\r');
    const QByteArray text = store::detailsText(once);
    VORN_FUZZ_CHECK(text.count('\n') == 6);
    VORN_FUZZ_CHECK(store::parseDetails(text) == once);
}

}  // namespace
}  // namespace vorn::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString text = QString::fromUtf8(bytes);
    vorn::fuzz::checkRegistration(text);
    vorn::fuzz::checkFolderName(text);
    vorn::fuzz::checkDetails(bytes);
    return 0;
}
