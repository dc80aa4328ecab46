#pragma once
// What the program does before its window, as a desktop program should: --help and --version answer
// and end (before the one-copy check, and without a display); started from the desktop menu
// (--desktop, as the menu entry starts it) it works in a folder of the user's own instead of
// wherever the desktop happened to start it; and Qt's own texts (Yes/No, the file dialogs) speak
// the tool's language, Czech, where Qt's translations are installed.

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <QStringList>

class QCoreApplication;

namespace vorn::app {

struct StartArguments {
    bool help = false;     // --help, -h
    bool version = false;  // --version
    bool desktop = false;  // --desktop: started from the menu
};

// Our own arguments; everything else is left to Qt (-platform, -style ...).
[[nodiscard]] StartArguments parseStartArguments(const QStringList& arguments);
[[nodiscard]] QString startUsageText();
[[nodiscard]] QString versionText();

// The desktop's working folder: ~/TesterVornSim.
[[nodiscard]] QString defaultDesktopFolder();

struct DesktopFolder {
    bool ok = false;       // the folder is there to work in
    bool created = false;  // made now, with the example TESTER.INI
};
// Makes `folder` on first start and puts the example settings file into it as TESTER.INI. A folder
// that exists is left as it is: its TESTER.INI is the technician's, and never replaced.
[[nodiscard]] DesktopFolder prepareDesktopFolder(const QString& folder, const QByteArray& exampleIni);

// The tool speaks Czech whatever the system's language: Qt's own texts (Yes/No, the file dialogs,
// the context menus) follow the tool's, not the locale, so one box does not mix two languages.
[[nodiscard]] inline QLocale toolLanguage() { return QLocale(QLocale::Czech, QLocale::Czechia); }

// Loads Qt's own translation (qtbase_<language>.qm from Qt's translations folder) for the locale.
// False when there is none for it (English texts stay).
bool installQtTranslations(QCoreApplication& app, const QLocale& locale = toolLanguage());

}  // namespace vorn::app
