// The vehicles' folders: a registration as typed, however hostile, names exactly one folder
// directly inside data/vozidla, and the folder's name gives the registration back; the details
// file keeps what was typed, line breaks and diacritics included; the list finds vehicles by
// registration, the latest visit first.

#include "store/VehicleStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace vorn::store {
namespace {

QString fromUtf8(const char* s) { return QString::fromUtf8(s); }

// One row of the naming table: what goes in, what the store must make of it and what stands on the
// disk. An empty registration marks a row that must be refused, and its folder is empty too.
struct NameCase {
    // Handed to SCOPED_TRACE, so a failing check names its row.
    const char* what;
    QString typed;
    QString registration;  // normalised; empty when refused
    QString folder;        // the folder's name, as written on the disk
};

// The expected values follow a few rules: outer blanks go, inner runs shrink to one, letters
// become capitals, and a letter with a separate accent becomes one character. In the folder's name
// an unwanted character turns into %XX for each of its UTF-8 bytes, so a slash gives %2F and
// U+1F697 gives %F0%9F%9A%97. The percent sign is encoded as well; otherwise a typed A%2F would
// get the same folder as a typed "A/".
std::vector<NameCase> nameCases()
{
    // The limit of twenty counts whole characters, not UTF-16 units: twenty times U+1F697 takes
    // forty QChars and is accepted, while twenty-one plain letters and digits are refused. A
    // reserved Windows name has just its first letter encoded, C to %43, which is enough to make
    // it a different name.
    return {
        {"an ordinary Czech registration", QStringLiteral("1AB 2345"), QStringLiteral("1AB 2345"), QStringLiteral("1AB 2345")},
        {"lower case and doubled blanks", QStringLiteral("  1ab   2345 "), QStringLiteral("1AB 2345"), QStringLiteral("1AB 2345")},
        {"diacritics stay readable", fromUtf8("žďár 12"), fromUtf8("ŽĎÁR 12"), fromUtf8("ŽĎÁR 12")},
        {"a decomposed accent is the same vehicle", fromUtf8("Z\u030CD 1"), fromUtf8("ŽD 1"), fromUtf8("ŽD 1")},
        {"a hyphen and an underscore stay", QStringLiteral("B-123_x"), QStringLiteral("B-123_X"), QStringLiteral("B-123_X")},
        {"dot dot", QStringLiteral(".."), QStringLiteral(".."), QStringLiteral("%2E%2E")},
        {"only dots", QStringLiteral("...."), QStringLiteral("...."), QStringLiteral("%2E%2E%2E%2E")},
        {"a path up and out", QStringLiteral("../../etc"), QStringLiteral("../../ETC"), QStringLiteral("%2E%2E%2F%2E%2E%2FETC")},
        {"a slash", QStringLiteral("A/B"), QStringLiteral("A/B"), QStringLiteral("A%2FB")},
        {"a backslash", QStringLiteral("A\\B"), QStringLiteral("A\\B"), QStringLiteral("A%5CB")},
        {"a NUL inside", QStringLiteral("A") + QChar(u'\0') + QStringLiteral("B"), QStringLiteral("A") + QChar(u'\0') + QStringLiteral("B"),
         QStringLiteral("A%00B")},
        {"the percent sign itself", QStringLiteral("A%2F"), QStringLiteral("A%2F"), QStringLiteral("A%252F")},
        {"Windows' CON", QStringLiteral("con"), QStringLiteral("CON"), QStringLiteral("%43ON")},
        {"Windows' NUL", QStringLiteral("NUL"), QStringLiteral("NUL"), QStringLiteral("%4EUL")},
        {"Windows' COM1", QStringLiteral("COM1"), QStringLiteral("COM1"), QStringLiteral("%43OM1")},
        {"Windows' LPT9", QStringLiteral("lpt9"), QStringLiteral("LPT9"), QStringLiteral("%4CPT9")},
        {"a reserved name with more is no reserved name", QStringLiteral("CON1"), QStringLiteral("CON1"), QStringLiteral("CON1")},
        {"characters Windows refuses", QStringLiteral("A:B*C?\"<>|"), QStringLiteral("A:B*C?\"<>|"),
         QStringLiteral("A%3AB%2AC%3F%22%3C%3E%7C")},
        {"a letter outside the basic plane stays as it is", fromUtf8("\U00021045 1"), fromUtf8("\U00021045 1"),
         fromUtf8("\U00021045 1")},
        {"a sign outside the basic plane", fromUtf8("AB\U0001F697"), fromUtf8("AB\U0001F697"), QStringLiteral("AB%F0%9F%9A%97")},
        {"empty", QString(), QString(), QString()},
        {"blanks only", QStringLiteral(" \t "), QString(), QString()},
        {"longer than twenty characters", QStringLiteral("ABCDEFGHIJ1234567890X"), QString(), QString()},
        {"very long", QString(5000, u'/'), QString(), QString()},
        {"twenty characters, each encoded, stays a short name", QString(20, u'/'), QString(20, u'/'), QStringLiteral("%2F").repeated(20)},
        {"twenty four-byte signs stay under the file systems' limit", fromUtf8("\U0001F697").repeated(20), fromUtf8("\U0001F697").repeated(20),
         QStringLiteral("%F0%9F%9A%97").repeated(20)},
    };
}

TEST(VehicleFolders, EveryRegistrationNamesOneFolderInsideTheVehiclesFolderAndComesBack)
{
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    // Neither data nor vozidla exists yet, so the first save has to make both.
    const QString root = QDir(work.path()).filePath(QStringLiteral("data/vozidla"));
    const VehicleStore store(root);
    // Its size is the number of distinct folders, fewer than the rows, because refused rows add
    // nothing and the first two rows share one. The last check compares the store's list with it.
    std::map<QString, QString> folders;  // folder -> registration
    for (const NameCase& c : nameCases()) {
        SCOPED_TRACE(c.what);
        // Refused rows are checked here too: their expected name is empty.
        EXPECT_EQ(vehicleFolderName(c.typed), c.folder);
        const QString path = store.folderOf(c.typed);
        if (c.registration.isEmpty()) {
            EXPECT_NE(checkRegistration(c.typed), RegistrationError::None);
            EXPECT_TRUE(path.isEmpty());
            // With no folder to go to, a refused registration comes back from save() as a failed
            // write.
            EXPECT_EQ(store.save({c.typed, {}, {}, {}, {}, {}}), FileError::CannotWrite);
            continue;
        }
        EXPECT_EQ(normalizedRegistration(c.typed), c.registration);
        // The parent has to be the root itself. Had the dots and slashes of ../../etc stayed in
        // the name, the parent would be another path.
        EXPECT_EQ(QFileInfo(path).dir().path(), QDir::cleanPath(root));
        // Common file systems allow 255 for one name. The longest row has 20 signs of 4 bytes,
        // each byte written as 3 characters: 240.
        EXPECT_LT(c.folder.toUtf8().size(), 255);
        EXPECT_EQ(registrationOfFolder(c.folder), c.registration);
        // emplace() leaves an existing entry alone and returns it with isNew false. The second row
        // meets the first that way: both give the folder 1AB 2345, which is fine because the
        // registration is the same as well.
        const auto [at, isNew] = folders.emplace(c.folder, c.registration);
        EXPECT_TRUE(isNew || at->second == c.registration) << "two registrations share a folder";

        // Saved for real: exactly this folder, with its four, and nothing beside the vehicles' folder.
        ASSERT_EQ(store.save({c.typed, QStringLiteral("Škoda"), {}, {}, {}, {}}), FileError::None);
        EXPECT_TRUE(QFileInfo(QDir(path).filePath(QStringLiteral("history"))).isDir());
        EXPECT_TRUE(QFileInfo(QDir(path).filePath(QStringLiteral("diagnostics"))).isDir());
        // Asked for with the text as typed, so load() must find the folder from the same raw input
        // as save().
        const auto loaded = store.load(c.typed);
        ASSERT_TRUE(loaded.has_value());
        EXPECT_EQ(loaded->registration, c.registration);
        EXPECT_EQ(loaded->makeModel, QStringLiteral("Škoda"));
    }
    // Nothing was written outside data/vozidla: the work folder holds data and its vehicles only.
    EXPECT_EQ(QDir(work.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("data")});
    EXPECT_EQ(QDir(QDir(work.path()).filePath(QStringLiteral("data"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("vozidla")});
    // Every folder made lists as its vehicle.
    EXPECT_EQ(store.list().size(), folders.size());
}

TEST(VehicleFolders, AFolderNameThisEncodingDoesNotMakeIsNoVehicle)
{
    // Each name breaks the encoding in its own way: lower case, a cut-off escape, digits that are
    // not hex, lower-case hex, an escaped hyphen that needs no escape, bare dots, an escaped C
    // although CON1 is not reserved, a reserved name left bare, half of a two-byte UTF-8
    // character, and a plus sign that a lenient number parser would take. Accepting such spellings
    // would let two folders claim one registration.
    for (const char* name : {"1ab 2345", "A%2", "A%ZZB", "A%2d", "A%2D", "..", "%43ON1", "CON", "A%C3", "A%+1"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(registrationOfFolder(QString::fromUtf8(name)).has_value());
    }
}

TEST(VehicleDetailsFile, KeepsEveryFieldAsTypedLineBreaksAndBackslashesIncluded)
{
    // The notes hold the hard cases: a real line break, a backslash followed by the letter n that
    // must not turn into one, a CR LF pair, and an equals sign inside the value.
    const VehicleDetails d{QStringLiteral("1AB 2345"), fromUtf8("Škoda Octavia 1.6 MPI"), QStringLiteral("TMBAB41U012345678"),
                           fromUtf8("Jan Dvořák"), QStringLiteral("+420 601 234 567"),
                           fromUtf8("přestavba 2019\nredukce C:\\servis\\n\r\nkonec=ano")};
    const QByteArray text = detailsText(d);
    EXPECT_TRUE(text.startsWith("spz=1AB 2345\n"));
    // The two line breaks in the notes must be written escaped; left raw, they would add to the
    // six that end the fields.
    EXPECT_EQ(text.count('\n'), 6) << "one line a field";
    VehicleDetails expected = d;
    // Carriage returns are the one thing not kept: CR LF in the notes comes back as a plain LF.
    expected.notes.remove(u'\r');
    EXPECT_EQ(parseDetails(text), expected);
    // A file edited on Windows reads the same.
    EXPECT_EQ(parseDetails(QByteArray(text).replace("\n", "\r\n")), expected);
}

TEST(VehicleDetailsFile, DetailsThatCannotBeWrittenAreRefused)
{
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const VehicleStore store(work.filePath(QStringLiteral("vozidla")));
    // This first save makes the vehicle's folder and the root, which both obstacles below need in
    // place.
    ASSERT_EQ(store.save({QStringLiteral("1AB 2345"), QStringLiteral("Octavia"), {}, {}, {}, {}}), FileError::None);
    // A folder where the details file would go: nothing can be put in place.
    const QString details = QDir(store.folderOf(QStringLiteral("1AB 2345"))).filePath(QStringLiteral("vozidlo.txt"));
    ASSERT_TRUE(QFile::remove(details));
    ASSERT_TRUE(QDir().mkpath(details));
    EXPECT_EQ(store.save({QStringLiteral("1AB 2345"), QStringLiteral("Fabia"), {}, {}, {}, {}}), FileError::CannotWrite);
    // A file where a vehicle's folder would go.
    QFile blocker(work.filePath(QStringLiteral("vozidla/2CD 0001")));
    // Opening for writing is enough to create the empty file.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_EQ(store.save({QStringLiteral("2CD 0001"), {}, {}, {}, {}, {}}), FileError::CannotWrite);
    EXPECT_FALSE(store.load(QStringLiteral("2CD 0001")).has_value());
}

TEST(VehicleList, FindsByRegistrationAndPutsTheLatestVisitFirst)
{
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const VehicleStore store(work.filePath(QStringLiteral("vozidla")));
    for (const char* r : {"1AB 2345", "1AB 9999", "5T0 0001", "XYZ 123"})
        ASSERT_EQ(store.save({QString::fromUtf8(r), {}, {}, {}, {}, {}}), FileError::None);
    // QFile makes no folders, so this works only if save() has already made the subfolder. A
    // failed ASSERT leaves just this lambda, not the whole test.
    const auto touch = [&store](const char* registration, const char* sub, const char* name) {
        QFile f(QDir(QDir(store.folderOf(QString::fromUtf8(registration))).filePath(QString::fromUtf8(sub))).filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    touch("1AB 9999", "history", "2026-12-01_08-00-00_nacteno.cfg");
    // The report is later than the history file below it, so 5T0 0001 must show 14 December: the
    // latest date across the subfolders counts.
    touch("5T0 0001", "reports", "protokol_2026-12-14_10-15-00.pdf");
    touch("5T0 0001", "history", "2026-11-02_08-00-00_nacteno.cfg");
    touch("XYZ 123", "diagnostics", "2026-12-10_09-00-00_diag.bin");
    // Without a time in its name this file is no visit. XYZ 123 must stay at 10 December, although
    // the file has just been written.
    touch("XYZ 123", "logs", "notes without a time.txt");

    const auto registrations = [&store](const QString& search) {
        QStringList out;
        for (const VehicleEntry& e : store.list(search))
            out << e.details.registration + QLatin1Char(' ') + (e.lastVisit.isValid() ? e.lastVisit.toString(QStringLiteral("yyyy-MM-dd")) : QStringLiteral("-"));
        return out;
    };
    // An empty search lists every vehicle, and one without a visit goes last.
    EXPECT_EQ(registrations({}), (QStringList{QStringLiteral("5T0 0001 2026-12-14"), QStringLiteral("XYZ 123 2026-12-10"),
                                               QStringLiteral("1AB 9999 2026-12-01"), QStringLiteral("1AB 2345 -")}));
    EXPECT_EQ(registrations(QStringLiteral("1ab")), (QStringList{QStringLiteral("1AB 9999 2026-12-01"), QStringLiteral("1AB 2345 -")}));
    // The match may start anywhere and includes the blank: "0 0" is found in the middle of 5T0
    // 0001.
    EXPECT_EQ(registrations(QStringLiteral("0 0")), QStringList{QStringLiteral("5T0 0001 2026-12-14")});
    EXPECT_TRUE(registrations(QStringLiteral("Q")).isEmpty());
}

TEST(DiagRecords, AreKeptDatedAndNeverOverwritten)
{
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    DiagRecord a{};
    a.front() = 0x02;
    a.back() = 0x03;
    a[10] = 0x40;
    DiagRecord b = a;
    // One differing byte is enough to show a record that was overwritten or returned in the wrong
    // order.
    b[17] = 0x07;
    // Both records get this same second, which forces the second one to take the suffix _2. Whole
    // seconds also let the time survive a file name that carries no milliseconds.
    const QDateTime at(QDate(2026, 12, 14), QTime(10, 15, 0));
    const QString folder = work.filePath(QStringLiteral("diagnostics"));
    EXPECT_TRUE(keepDiagRecord(folder, a, at).endsWith(QStringLiteral("2026-12-14_10-15-00_diag.bin")));
    EXPECT_TRUE(keepDiagRecord(folder, b, at).endsWith(QStringLiteral("2026-12-14_10-15-00_diag_2.bin")));
    const auto kept = keptDiagRecords(folder);
    ASSERT_EQ(kept.size(), 2U);
    EXPECT_EQ(kept[0].record, a);
    EXPECT_EQ(kept[1].record, b);
    EXPECT_EQ(kept[0].at, at);
    // A file where the folder should be: nothing kept, said by an empty path.
    QFile blocker(work.filePath(QStringLiteral("blocked")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_TRUE(keepDiagRecord(work.filePath(QStringLiteral("blocked")), a, at).isEmpty());
}

}  // namespace
}  // namespace vorn::store
