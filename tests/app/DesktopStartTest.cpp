// The desktop start: our own arguments, the user's working folder made on first start, and Qt's own
// texts in the system language.

#include "app/DesktopStart.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QTemporaryDir>
#include <QTranslator>

#include <gtest/gtest.h>

using namespace vorn::app;

namespace {

// Gives a marker text for a file that cannot be opened, so a missing file never compares equal to
// an empty one and the marker shows up in the failure message.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Holds CR LF line ends and two letters of two UTF-8 bytes each, so a comparison byte for byte
// notices a changed line end or a text written in another encoding.
const QByteArray kExample = "[Komunikace]\r\nPort=/dev/ttyUSB0\r\n; P\xc5\x99\xc3\xadklad\r\n";

}  // namespace

TEST(StartArguments, OursAreFoundAndQtsAreLeftAlone)
{
    struct Case {
        QStringList arguments;
        bool help, version, desktop;
    };
    // Qt's own option and its value ("-platform", "offscreen") are passed over without hiding the
    // "--desktop" behind them. Flags add up when several are given, and matching is exact:
    // "--Desktop" in another case and "help" without its dashes set nothing.
    const Case cases[] = {
        {{}, false, false, false},
        {{"--help"}, true, false, false},
        {{"-h"}, true, false, false},
        {{"--version"}, false, true, false},
        {{"--desktop"}, false, false, true},
        {{"-platform", "offscreen", "--desktop"}, false, false, true},
        {{"--desktop", "--help"}, true, false, true},
        {{"--Desktop", "help"}, false, false, false},
    };
    for (const auto& c : cases) {
        const auto a = parseStartArguments(c.arguments);
        EXPECT_EQ(a.help, c.help) << c.arguments.join(u' ').toStdString();
        EXPECT_EQ(a.version, c.version) << c.arguments.join(u' ').toStdString();
        EXPECT_EQ(a.desktop, c.desktop) << c.arguments.join(u' ').toStdString();
    }
    EXPECT_EQ(versionText(), QStringLiteral("Tester VornSim 2.0\n"));
}

TEST(DesktopFolder, TheFirstStartMakesItWithTheExampleSettings)
{
    QTemporaryDir home;
    // Only the temporary home exists at this point; the folder itself is left for the call to
    // make.
    const QString folder = QDir(home.path()).filePath(QStringLiteral("TesterVornSim"));
    const auto made = prepareDesktopFolder(folder, kExample);
    EXPECT_TRUE(made.ok);
    EXPECT_TRUE(made.created);
    EXPECT_EQ(readAll(QDir(folder).filePath(QStringLiteral("TESTER.INI"))), kExample);
    // Listing hidden files too means that a leftover with a leading dot would also fail the
    // comparison.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("TESTER.INI")})
        << "no temporary file left behind";
}

TEST(DesktopFolder, ALaterStartLeavesTheTechniciansFolderAsItIs)
{
    QTemporaryDir home;
    const QString folder = QDir(home.path()).filePath(QStringLiteral("TesterVornSim"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString ini = QDir(folder).filePath(QStringLiteral("TESTER.INI"));
    {
        // The inner scope closes the file, which writes out its buffered bytes before the folder
        // is prepared and the file read back.
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Komunikace]\r\nPort=/dev/ttyS0\r\n");
    }
    const auto again = prepareDesktopFolder(folder, kExample);
    EXPECT_TRUE(again.ok);
    EXPECT_FALSE(again.created);
    EXPECT_EQ(readAll(ini), QByteArray("[Komunikace]\r\nPort=/dev/ttyS0\r\n")) << "never replaced";

    // A settings file the technician deleted is not put back: the tool says it is missing.
    ASSERT_TRUE(QFile::remove(ini));
    // An existing folder without its settings file still counts as success: it is the folder, not
    // the file, that decides whether the example is written.
    EXPECT_TRUE(prepareDesktopFolder(folder, kExample).ok);
    EXPECT_FALSE(QFile::exists(ini));
}

TEST(DesktopFolder, AFolderThatCannotBeMadeIsSaidSo)
{
    QTemporaryDir home;
    const QString file = QDir(home.path()).filePath(QStringLiteral("plain-file"));
    {
        // Opening for writing is enough to create the empty file. A path that leads through a
        // plain file cannot become a folder whatever rights the test runs with, which a
        // write-protected parent would not ensure for root.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_FALSE(prepareDesktopFolder(QDir(file).filePath(QStringLiteral("TesterVornSim")), kExample).ok);
}

TEST(QtTranslations, QtsOwnTextsSpeakCzechWhateverTheSystemLocale)
{
    const QString qm = QDir(QLibraryInfo::path(QLibraryInfo::TranslationsPath)).filePath(QStringLiteral("qtbase_cs.qm"));
    if (!QFile::exists(qm))
        GTEST_SKIP() << "qt6-translations-l10n is not installed (scripts/setup installs it)";
    auto& app = *QCoreApplication::instance();
    // A default-constructed QLocale takes the default of this moment, kept here to be set again
    // after the loop.
    const QLocale before;
    for (const QLocale& system : {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates),
                                  QLocale(QLocale::German, QLocale::Germany)}) {
        SCOPED_TRACE(system.name().toStdString());
        QLocale::setDefault(system);
        // Called without a locale, it must give Czech although the default locale has just been
        // set to another language.
        ASSERT_TRUE(installQtTranslations(app));
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Ano"));
        // The file dialogs and an edit's context menu come from the same translation.
        EXPECT_NE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Look in:"));
        EXPECT_NE(QCoreApplication::translate("QLineEdit", "&Undo"), QStringLiteral("&Undo"));
        // translate() would still find the translator of the previous round and pass without a new
        // one, so each round takes its translators out and deletes them. findChildren returns a
        // list of its own, so deleting the children during the loop is harmless.
        for (QTranslator* t : app.findChildren<QTranslator*>()) {
            QCoreApplication::removeTranslator(t);
            delete t;
        }
    }
    QLocale::setDefault(before);
}

TEST(QtTranslations, QtsOwnButtonsSpeakCzechWhereTheTranslationIsInstalled)
{
    const QString qm = QDir(QLibraryInfo::path(QLibraryInfo::TranslationsPath)).filePath(QStringLiteral("qtbase_cs.qm"));
    if (!QFile::exists(qm))
        GTEST_SKIP() << "qt6-translations-l10n is not installed (scripts/setup installs it)";
    auto& app = *QCoreApplication::instance();
    ASSERT_TRUE(installQtTranslations(app, QLocale(QLocale::Czech, QLocale::Czechia)));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Ano"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&No"), QStringLiteral("&Ne"));
    for (QTranslator* t : app.findChildren<QTranslator*>())
        QCoreApplication::removeTranslator(t);
    // With the application's translators removed, translate() gives back the source text, which
    // shows that the Czech words came from them.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Yes"));
    EXPECT_FALSE(installQtTranslations(app, QLocale(QLocale::Zulu))) << "no translation: English stays";
}
