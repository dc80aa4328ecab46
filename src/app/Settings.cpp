#include "app/Settings.h"

#include <QFileInfo>

namespace vorn::app {

namespace {

constexpr QStringView kRegistrySection = u"REGISTRY";
constexpr QStringView kEmulationSection = u"Emulace";
constexpr QStringView kButtonSection = u"Tlacitka";
constexpr QStringView kCommSection = u"Komunikace";

constexpr QStringView kRegisterNameDefault = u"Bez jmena";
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

}  // namespace

void Settings::readFrom(const IniFile& ini)
{
    for (int n = 1; n <= kRegisterNameCount; ++n)
        m_registerNames[n - 1] = ini.readString(kRegistrySection, QStringLiteral("Reg%1").arg(n),
                                                kRegisterNameDefault.toString());
    for (int c = 0; c < kEmulationNameCount; ++c) {
        m_emulationNames[c] = c < kNamedEmulationCodes
                                  ? ini.readString(kEmulationSection,
                                                   QStringLiteral("%1").arg(c, 2, 10, QChar(u'0')),
                                                   kEmulationNameDefault.toString())
                                  : QString();
    }
    for (int n = 1; n <= kButtonCaptionCount; ++n)
        m_buttonCaptions[n - 1] = ini.readString(kButtonSection, QStringLiteral("Tl%1").arg(n),
                                                 kButtonDefaults[n - 1].toString());
    m_portName = ini.readString(kCommSection, u"Port", kPortDefault.toString());
    m_pollIntervalMs = ini.readInteger(kCommSection, u"Obeznik", kDefaultPollIntervalMs);
}

Settings::Settings()
{
    readFrom(IniFile{});
}

Settings Settings::fromIni(const IniFile& ini)
{
    Settings s;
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
    if (const auto ini = IniFile::load(path)) {
        Settings s = fromIni(*ini);
        s.m_filePath = path;
        return s;
    }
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
