#include "app/Settings.h"

#include <QFileInfo>

namespace vorn::app {

namespace {

constexpr QStringView kRegistrySection = u"REGISTRY";
constexpr QStringView kEmulationSection = u"Emulace";
constexpr QStringView kButtonSection = u"Tlacitka";
constexpr QStringView kCommSection = u"Komunikace";

constexpr QStringView kRegisterNameDefault = Settings::kRegisterNameDefault;
constexpr QStringView kEmulationNameDefault = u"Nedefinováno";
constexpr QStringView kPortDefault = u"COM2";

constexpr std::array<QStringView, kButtonCaptionCount> kButtonDefaults = {
    u"Odeslat do ŘJ",  // Tl1: send the configuration
    u"Načíst z ŘJ",    // Tl2: read the configuration
    u"Konec",          // Tl3: close the tool
    u"RAM->EEPROM",    // Tl4
    u"Tovární reset",  // Tl5
    u"EEPROM -> RAM",  // Tl6
};

// The keys and defaults, made once: formatting a key and copying its default for each of the 139
// reads cost more than finding the value.
struct Names {
    std::array<QString, kRegisterNameCount> registerKeys;      // "Reg1" .. "Reg32"
    std::array<QString, kNamedEmulationCodes> emulationKeys;   // "00" .. "99"
    std::array<QString, kButtonCaptionCount> buttonKeys;       // "Tl1" .. "Tl6"
    std::array<QString, kButtonCaptionCount> buttonDefaults;
    QString registerDefault = kRegisterNameDefault.toString();
    QString emulationDefault = kEmulationNameDefault.toString();
    QString portDefault = kPortDefault.toString();

    Names()
    {
        for (int n = 1; n <= kRegisterNameCount; ++n)
            registerKeys[n - 1] = QStringLiteral("Reg%1").arg(n);
        for (int c = 0; c < kNamedEmulationCodes; ++c)
            emulationKeys[c] = QStringLiteral("%1").arg(c, 2, 10, QChar(u'0'));
        for (int n = 1; n <= kButtonCaptionCount; ++n) {
            buttonKeys[n - 1] = QStringLiteral("Tl%1").arg(n);
            buttonDefaults[n - 1] = kButtonDefaults[n - 1].toString();
        }
    }
};

const Names& names()
{
    static const Names n;
    return n;
}

}  // namespace

void Settings::readFrom(const IniFile& ini)
{
    const Names& k = names();
    const IniFile::SectionView registry = ini.section(kRegistrySection);
    for (int n = 1; n <= kRegisterNameCount; ++n)
        m_registerNames[n - 1] = registry.readString(k.registerKeys[n - 1], k.registerDefault);
    const IniFile::SectionView emulation = ini.section(kEmulationSection);
    for (int c = 0; c < kEmulationNameCount; ++c) {
        m_emulationNames[c] = c < kNamedEmulationCodes ? emulation.readString(k.emulationKeys[c], k.emulationDefault)
                                                       : QString();
    }
    const IniFile::SectionView buttons = ini.section(kButtonSection);
    for (int n = 1; n <= kButtonCaptionCount; ++n)
        m_buttonCaptions[n - 1] = buttons.readString(k.buttonKeys[n - 1], k.buttonDefaults[n - 1]);
    const IniFile::SectionView comm = ini.section(kCommSection);
    m_portName = comm.readString(u"Port", k.portDefault);
    m_pollIntervalMs = comm.readInteger(u"Obeznik", kDefaultPollIntervalMs);
}

Settings::Settings()
{
    readFrom(IniFile{});
}

Settings Settings::fromIni(const IniFile& ini)
{
    // Read once: every value is set from the file or its default, so the defaults need no pass of
    // their own first.
    Settings s(Uninitialised{});
    s.readFrom(ini);
    s.m_source = SettingsSource::File;
    return s;
}

QString Settings::findSettingsFile(const QDir& dir)
{
    const QString exact = kSettingsFileName.toString();
    if (QFileInfo(dir.filePath(exact)).isFile())
        return dir.filePath(exact);
    // Name filters match without regard to case unless told otherwise; the list is sorted by name
    // so the choice among several spellings does not depend on the directory's order.
    const QStringList found = dir.entryList(QStringList{exact}, QDir::Files | QDir::Hidden,
                                            QDir::Name);
    for (const QString& name : found) {
        if (name.compare(exact, Qt::CaseInsensitive) == 0)
            return dir.filePath(name);
    }
    return {};
}

Settings Settings::load(const QDir& dir)
{
    const QString path = findSettingsFile(dir);
    if (path.isEmpty())
        return Settings{};
    if (const auto bytes = IniFile::readFile(path)) {
        const QString text = IniFile::decode(*bytes);
        if (IniFile::readsAsSettings(text)) {
            Settings s = fromIni(IniFile::fromText(text));
            s.m_filePath = path;
            return s;
        }
    }
    // Every default, as for a missing file, but the caller says that the file could not be read.
    Settings s;
    s.m_source = SettingsSource::Unreadable;
    s.m_filePath = path;
    return s;
}

QString Settings::registerName(int n) const
{
    if (n < 1 || n > kRegisterNameCount)
        return {};
    return m_registerNames[static_cast<std::size_t>(n - 1)];
}

QString Settings::emulationName(int code) const
{
    if (code < 0 || code >= kEmulationNameCount)
        return {};
    return m_emulationNames[static_cast<std::size_t>(code)];
}

QString Settings::buttonCaption(int n) const
{
    if (n < 1 || n > kButtonCaptionCount)
        return {};
    return m_buttonCaptions[static_cast<std::size_t>(n - 1)];
}

}  // namespace vorn::app
