#pragma once
// The start-up settings from TESTER.INI in the working directory, read once and never written.
// Every missing file, section or key gives the key's default.

#include "app/IniFile.h"

#include <QDir>
#include <QString>
#include <QStringView>

#include <array>

namespace vorn::app {

inline constexpr int kRegisterNameCount = 32;     // registers 1..32
inline constexpr int kEmulationNameCount = 128;   // state codes 0..127
inline constexpr int kNamedEmulationCodes = 100;  // codes 0..99 have keys "00".."99"
inline constexpr int kButtonCaptionCount = 6;     // Button1..Button6, keys Tl1..Tl6
inline constexpr int kDefaultPollIntervalMs = 250;

// The name the file goes by; on a case-sensitive file system other spellings are found too.
inline constexpr QStringView kSettingsFileName = u"TESTER.INI";

// What start-up shows (OK only, no icon) when the working directory has no settings file.
inline constexpr QStringView kMissingFileCaption = u"Info";
inline constexpr QStringView kMissingFileText =
    u"Pozor v pracovním adresáři není tester.ini\r\nPoužijí se defaultní hodnoty";

enum class SettingsSource {
    File,        // read from the file
    Missing,     // no file: defaults throughout, and the caller shows the "Info" message
    Unreadable,  // a file is there but could not be read, or holds no settings text at all (binary
                 // data, UTF-16 without its byte-order mark; see IniFile::readsAsSettings):
                 // defaults throughout, and the caller says once that the file could not be read
};

class Settings {
public:
    // Every value at its default, source Missing.
    Settings();

    // Values from an already parsed file; source File.
    [[nodiscard]] static Settings fromIni(const IniFile& ini);
    // Looks up the settings file in dir (see findSettingsFile) and reads it.
    [[nodiscard]] static Settings load(const QDir& dir);

    // The settings file in dir: "TESTER.INI" when a file of exactly that name is there, else the
    // first (by name) file whose name matches it without regard to case, as a technician copying
    // from Windows may leave "tester.ini". Empty when there is none.
    [[nodiscard]] static QString findSettingsFile(const QDir& dir);

    // RegisterNames: register n = 1..32 (section REGISTRY, key "Reg<n>", default "Bez jmena").
    // The names of registers 29..32 are the captions of Label34..Label37. Empty outside 1..32.
    [[nodiscard]] QString registerName(int n) const;
    // What registerName() gives for a register the file does not name.
    static constexpr QStringView kRegisterNameDefault = u"Bez jmena";
    // EmulationNames: state code 0..127 (section Emulace, keys "00".."99", default "Nedefinováno";
    // codes 100..127 are empty). Empty for any code outside 0..127.
    [[nodiscard]] QString emulationName(int code) const;
    // Caption of Button<n>, n = 1..6 (section Tlacitka, key Tl<n>). Empty outside 1..6.
    [[nodiscard]] QString buttonCaption(int n) const;
    // PortName (section Komunikace, key Port, default "COM2").
    [[nodiscard]] const QString& portName() const { return m_portName; }
    // Poll interval in ms (section Komunikace, key Obeznik, default 250), as the file gives it.
    [[nodiscard]] int pollIntervalMs() const { return m_pollIntervalMs; }
    // A poll timer with an interval of 0 (or less) never fires.
    [[nodiscard]] bool pollingEnabled() const { return m_pollIntervalMs > 0; }

    [[nodiscard]] SettingsSource source() const { return m_source; }
    [[nodiscard]] bool fileMissing() const { return m_source == SettingsSource::Missing; }
    // The file that was read or could not be read; empty when it is missing.
    [[nodiscard]] const QString& filePath() const { return m_filePath; }

private:
    struct Uninitialised {};
    explicit Settings(Uninitialised) {}
    void readFrom(const IniFile& ini);

    std::array<QString, kRegisterNameCount> m_registerNames;
    std::array<QString, kEmulationNameCount> m_emulationNames;
    std::array<QString, kButtonCaptionCount> m_buttonCaptions;
    QString m_portName;
    int m_pollIntervalMs = kDefaultPollIntervalMs;
    SettingsSource m_source = SettingsSource::Missing;
    QString m_filePath;
};

}  // namespace vorn::app
