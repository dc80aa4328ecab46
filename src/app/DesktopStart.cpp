/*
 * Covers the start-up work around the window: reading the command line, supplying the help and
 * version texts, preparing a working folder and loading Qt's translations. The functions share no
 * state and hand back results for the caller to act on.
 */
#include "app/DesktopStart.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QSaveFile>
#include <QTranslator>

#ifndef VORN_VERSION
#define VORN_VERSION "?"
#endif

namespace vorn::app {

StartArguments parseStartArguments(const QStringList& arguments)
{
    StartArguments a;
    // Unknown arguments are passed over, and the flags are independent: "--desktop -h" sets both
    // desktop and help.
    for (const QString& arg : arguments) {
        if (arg == u"--help" || arg == u"-h")
            a.help = true;
        else if (arg == u"--version")
            a.version = true;
        else if (arg == u"--desktop")
            a.desktop = true;
    }
    return a;
}

QString versionText() { return QStringLiteral("Tester VornSim %1\n").arg(QStringLiteral(VORN_VERSION)); }

QString startUsageText()
{
    return QStringLiteral(
        "Použití: tester-vornsim [--desktop]\n"
        "\n"
        "Tester VornSim: ladění a diagnostika ŘJ lambda regulace po sériové lince (9600 8N1).\n"
        "Pracuje v aktuální složce: čte z ní TESTER.INI (port a další nastavení) a konfigurace\n"
        "ukládá do její podsložky data.\n"
        "\n"
        "  --desktop   spuštěno z nabídky: pracuje ve složce ~/TesterVornSim, kterou při prvním\n"
        "              spuštění založí s ukázkovým TESTER.INI\n"
        "  --help      tento text\n"
        "  --version   verze\n"
        "\n"
        "Běží jen jedna kopie; další spuštění přenese okno běžící kopie do popředí.\n"
        "Bez grafického prostředí slouží vornsim-cli.\n");
}

QString defaultDesktopFolder() { return QDir::home().filePath(QStringLiteral("TesterVornSim")); }

DesktopFolder prepareDesktopFolder(const QString& folder, const QByteArray& exampleIni)
{
    DesktopFolder result;
    QDir dir(folder);
    // A plain file of this name does not count as existing here; mkpath() then fails and ok stays
    // false.
    if (dir.exists()) {
        result.ok = true;
        return result;
    }
    if (!QDir().mkpath(folder))
        return result;
    result.ok = true;
    result.created = true;
    // QSaveFile puts the file in place only on commit(), so a short write leaves no partial
    // TESTER.INI. The result still says ok and created, because the folder itself is there.
    QSaveFile ini(dir.filePath(QStringLiteral("TESTER.INI")));
    if (ini.open(QIODevice::WriteOnly) && ini.write(exampleIni) == exampleIni.size())
        ini.commit();
    else
        ini.cancelWriting();  // the tool then starts with its defaults and says so, as without a file
    return result;
}

bool installQtTranslations(QCoreApplication& app, const QLocale& locale)
{
    // Installing does not pass ownership, so the application is made the parent and keeps the
    // translator alive as long as itself.
    auto* translator = new QTranslator(&app);
    // Qt tries the more specific names first, for Czech qtbase_cs_CZ.qm before qtbase_cs.qm.
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

}  // namespace vorn::app
