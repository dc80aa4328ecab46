#pragma once
// The workshop's vehicles: one folder a vehicle under data/vozidla, named by its registration, with
// a small UTF-8 file of its details (vozidlo.txt) and its own history/, logs/, reports/ and
// diagnostics/. Everything the tool keeps while a vehicle is current goes there.
//
// A registration is what a technician types, so it may hold anything: the folder's name is an
// encoding of it that is reversible and always one plain name inside data/vozidla. Letters and
// digits of any script stay as they are (diacritics included), so do a blank, '-' and '_'; everything
// else is written as %XX of its UTF-8 bytes ('%' itself too), and a name Windows reserves (CON,
// NUL, COM1 ...) gets its first letter written that way. The details file holds the registration
// as well.

#include "store/ConfigFileStore.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace vorn::store {

struct VehicleDetails {
    QString registration;  // SPZ, normalised (normalizedRegistration)
    QString makeModel;     // značka a model
    QString vin;
    QString customer;      // zákazník
    QString phone;
    QString notes;         // may hold line breaks
    bool operator==(const VehicleDetails&) const = default;
};

// Why a registration cannot name a vehicle.
enum class RegistrationError { None, Empty, TooLong };
// Longest registration, in characters: a folder name stays well under the 255 bytes file systems
// allow even when every character has to be encoded.
inline constexpr int kMaxRegistrationLength = 20;

// Blanks at the ends dropped, runs of blanks (tabs, line breaks) made one blank, capitals, composed
// Unicode: "1ab  2345" and "1AB 2345" are one vehicle.
[[nodiscard]] QString normalizedRegistration(const QString& typed);
[[nodiscard]] RegistrationError checkRegistration(const QString& typed);
// The Czech text for a refused registration (empty for None).
[[nodiscard]] QString registrationErrorText(RegistrationError error);
// The folder name of a registration (normalised first); empty when it is refused.
[[nodiscard]] QString vehicleFolderName(const QString& registration);
// The registration a folder name stands for; nothing when the name is not one this encoding makes.
[[nodiscard]] std::optional<QString> registrationOfFolder(const QString& folderName);

// The details file's text ("spz=", "znacka=", "vin=", "zakaznik=", "telefon=", "poznamka=" lines;
// a line break or backslash inside a value written as \n and \\), and reading it back.
[[nodiscard]] QByteArray detailsText(const VehicleDetails& details);
[[nodiscard]] VehicleDetails parseDetails(const QByteArray& text);

inline constexpr int kDiagRecordSize = 34;
using DiagRecord = std::array<std::uint8_t, kDiagRecordSize>;

struct VehicleEntry {
    VehicleDetails details;
    QString folder;       // absolute
    QDateTime lastVisit;  // the newest file the tool kept for it; invalid when none yet
};

class VehicleStore {
public:
    // root: data/vozidla, made when the first vehicle is saved.
    explicit VehicleStore(QString root);

    [[nodiscard]] const QString& root() const { return m_root; }
    // The vehicle's folder; empty for a refused registration. Never outside root.
    [[nodiscard]] QString folderOf(const QString& registration) const;
    // Its details; nothing when there is no such vehicle.
    [[nodiscard]] std::optional<VehicleDetails> load(const QString& registration) const;
    // Makes the folder and its four subfolders when missing and writes the details atomically
    // (the registration normalised). A refused registration or a failed write is CannotWrite; the
    // previous details file is untouched then.
    [[nodiscard]] FileError save(VehicleDetails details) const;
    // The vehicles whose registration contains `search` (normalised, empty for all), the latest
    // visit first, then by registration.
    [[nodiscard]] std::vector<VehicleEntry> list(const QString& search = {}) const;

    static constexpr const char* kDetailsFile = "vozidlo.txt";
    static constexpr const char* kHistory = "history";
    static constexpr const char* kLogs = "logs";
    static constexpr const char* kReports = "reports";
    static constexpr const char* kDiagnostics = "diagnostics";

private:
    QString m_root;
};

// Keeps a diagnostics record read from the unit as the 34 bytes it came in, named by the time it
// came ("2026-12-14_10-15-00_diag.bin", "_2" ... when taken); atomic. The path, or empty on failure.
[[nodiscard]] QString keepDiagRecord(const QString& folder, const DiagRecord& record, const QDateTime& at);
// The records kept in a folder, oldest first, with the time their name gives.
struct KeptDiagRecord {
    QDateTime at;
    DiagRecord record{};
};
[[nodiscard]] std::vector<KeptDiagRecord> keptDiagRecords(const QString& folder);

}  // namespace vorn::store
