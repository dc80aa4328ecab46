/*
 * Feeds Settings::load hand-written settings files in temporary directories and checks the values,
 * the defaults and the source it reports. The SettingsFile fixture holds one directory per test:
 * write() puts raw bytes there, dir() is handed to load, and the texts that come back are compared
 * as UTF-8. Three outcomes are told apart: no file found, a file found but refused, and a file
 * read with defaults for the keys it lacks. The tables rewrite or recreate the file before each
 * load, so a case does not see what the one before it left.
 */
#include "app/Settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>
#include <unistd.h>

using namespace vorn::app;

namespace {

// The expected texts are UTF-8 literals and toStdString gives UTF-8, so the two compare byte for
// byte and a failure prints readable text.
std::string settingsUtf8(const QString& s)
{
    return s.toStdString();
}

class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // Opening with WriteOnly empties an existing file, so a test may call this repeatedly for one
    // name. The file is closed on return, before load looks at it. A failed ASSERT leaves only
    // this helper: the test is marked as failed but goes on.
    void write(const QString& name, std::string_view bytes)
    {
        QFile f(m_dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The length is passed along because the bytes may hold zeros, which would cut a plain C
        // string short. QFile::write answers with a signed count, -1 on failure, hence the casts.
        ASSERT_EQ(f.write(bytes.data(), static_cast<qint64>(bytes.size())),
                  static_cast<qint64>(bytes.size()));
    }
    [[nodiscard]] QDir dir() const { return QDir(m_dir.path()); }

    QTemporaryDir m_dir;
};

}  // namespace

TEST_F(SettingsFile, WithoutAFileEveryValueIsItsDefaultAndTheCallerIsToldToShowTheInfo)
{
    const Settings s = Settings::load(dir());

    EXPECT_TRUE(s.fileMissing());
    EXPECT_EQ(s.source(), SettingsSource::Missing);
    EXPECT_TRUE(s.filePath().isEmpty());
    for (int n = 1; n <= 32; ++n)
        EXPECT_EQ(settingsUtf8(s.registerName(n)), "Bez jmena") << "register " << n;
    // Codes 0 to 99 have the default name, while 100 to 127 give an empty text. The two loops hold
    // that border at 99/100.
    for (int c = 0; c <= 99; ++c)
        EXPECT_EQ(settingsUtf8(s.emulationName(c)), "Nedefinováno") << "code " << c;
    for (int c = 100; c <= 127; ++c)
        EXPECT_TRUE(s.emulationName(c).isEmpty()) << "code " << c;
    const char* const captions[] = {"Odeslat do ŘJ", "Načíst z ŘJ", "Konec", "RAM->EEPROM",
                                    "Tovární reset", "EEPROM -> RAM"};
    // Buttons count from 1 and the array from 0, so Tl1 is compared with captions[0] and Tl6 with
    // captions[5].
    for (int n = 1; n <= 6; ++n)
        EXPECT_EQ(settingsUtf8(s.buttonCaption(n)), captions[n - 1]) << "Tl" << n;
    EXPECT_EQ(settingsUtf8(s.portName()), "COM2");
    EXPECT_EQ(s.pollIntervalMs(), 250);
    EXPECT_TRUE(s.pollingEnabled());

    EXPECT_EQ(settingsUtf8(kMissingFileCaption.toString()), "Info");
    EXPECT_EQ(settingsUtf8(kMissingFileText.toString()),
              "Pozor v pracovním adresáři není tester.ini\r\nPoužijí se defaultní hodnoty");
}

TEST_F(SettingsFile, ReadsEveryKeyFromTheFileInCodePage1250)
{
    // C++ reads a \x escape for as long as hex digits follow, so each escape here stands before a
    // character that is not one. A name with a letter from a to f right after an escape needs its
    // literal split at that place.
    write(QStringLiteral("TESTER.INI"),
          "[REGISTRY]\r\n"
          "Reg5=Rychlost\r\n"
          "Reg30=\xD8\xEDzen\xED re\x9Eimu\r\n"  // Řízení režimu in code page 1250
          "Reg05=nikdy\r\n"                     // register numbers have no leading zeros
          "[Emulace]\r\n"
          "07=Ob\xEC\x9En\xFD stav\r\n"          // Oběžný stav
          "5=nikdy\r\n"                          // codes always have two digits
          "99=Konec emulace\r\n"
          "100=nikdy\r\n"                        // codes from 100 on have no names
          "[Tlacitka]\r\n"
          "Tl1=Po\x9Ali\r\n"                     // Pošli
          "Tl6=\"  EEPROM  \"\r\n"
          "[Komunikace]\r\n"
          "Port=/dev/ttyUSB0\r\n"
          "Obeznik=0x1F4\r\n");

    const Settings s = Settings::load(dir());

    EXPECT_EQ(s.source(), SettingsSource::File);
    EXPECT_FALSE(s.fileMissing());
    EXPECT_EQ(s.filePath(), dir().filePath(QStringLiteral("TESTER.INI")));
    // Reg05 comes after Reg5 in the file, so a reader that took both for register 5 would end up
    // with "nikdy".
    EXPECT_EQ(settingsUtf8(s.registerName(5)), "Rychlost");
    EXPECT_EQ(settingsUtf8(s.registerName(30)), "Řízení režimu");
    EXPECT_EQ(settingsUtf8(s.registerName(29)), "Bez jmena");
    EXPECT_EQ(settingsUtf8(s.registerName(4)), "Bez jmena");
    EXPECT_EQ(settingsUtf8(s.emulationName(7)), "Oběžný stav");
    EXPECT_EQ(settingsUtf8(s.emulationName(5)), "Nedefinováno");
    EXPECT_EQ(settingsUtf8(s.emulationName(99)), "Konec emulace");
    // The file has a key for 100, yet the text stays empty: not even the default name appears.
    EXPECT_TRUE(s.emulationName(100).isEmpty());
    EXPECT_EQ(settingsUtf8(s.buttonCaption(1)), "Pošli");
    EXPECT_EQ(settingsUtf8(s.buttonCaption(2)), "Načíst z ŘJ");
    // The quotes go and the two spaces on either side inside them stay.
    EXPECT_EQ(settingsUtf8(s.buttonCaption(6)), "  EEPROM  ");
    EXPECT_EQ(settingsUtf8(s.portName()), "/dev/ttyUSB0");
    // 0x1F4 is 1*256 + 15*16 + 4 = 500.
    EXPECT_EQ(s.pollIntervalMs(), 500);
}

TEST_F(SettingsFile, TakesThePollIntervalAsWrittenAndItsDefaultForAnythingElse)
{
    struct Case {
        std::string_view value;
        int interval;
        bool polling;
    };
    // A number is kept as written, hexadecimal or decimal, even when it is 0 or -1, and those two
    // turn polling off. A text that is no number and an empty value both give 250 with polling on.
    const Case cases[] = {
        {"0x1F4", 500, true}, {"100", 100, true}, {"abc", 250, true},
        {"0", 0, false},      {"-1", -1, false},  {"", 250, true},
    };
    for (const auto& c : cases) {
        write(QStringLiteral("TESTER.INI"), "[Komunikace]\nObeznik=" + std::string(c.value) + "\n");
        const Settings s = Settings::load(dir());
        EXPECT_EQ(s.pollIntervalMs(), c.interval) << c.value;
        EXPECT_EQ(s.pollingEnabled(), c.polling) << c.value;
    }
}

TEST_F(SettingsFile, AFileWithoutTheKeysGivesTheirDefaultsWithoutTheInfo)
{
    write(QStringLiteral("TESTER.INI"), "[Komunikace]\nPort=COM7\n");
    const Settings s = Settings::load(dir());
    EXPECT_FALSE(s.fileMissing());
    EXPECT_EQ(settingsUtf8(s.portName()), "COM7");
    EXPECT_EQ(settingsUtf8(s.registerName(32)), "Bez jmena");
    EXPECT_EQ(settingsUtf8(s.emulationName(0)), "Nedefinováno");
    EXPECT_EQ(settingsUtf8(s.buttonCaption(3)), "Konec");
    EXPECT_EQ(s.pollIntervalMs(), 250);
}

TEST_F(SettingsFile, FindsTheFileUnderAnySpellingOfItsNameAndPrefersTheExactOne)
{
    // Each file holds its own name as the port, so portName() tells which of several files was
    // read.
    struct Case {
        const char* what;
        std::vector<const char*> files;  // each holds its own name as the port
        const char* expectedPort;        // nullptr: missing
    };
    // Two spellings side by side need a file system that distinguishes case. With no exact name
    // present, byte order decides: 'T' (0x54) comes before 't' (0x74), so Tester.ini is taken and
    // tester.ini is not.
    const Case cases[] = {
        {"exact name", {"TESTER.INI"}, "TESTER.INI"},
        {"lower case, as copied from Windows", {"tester.ini"}, "tester.ini"},
        {"mixed case", {"Tester.Ini"}, "Tester.Ini"},
        {"the exact name wins over another spelling", {"tester.ini", "TESTER.INI"}, "TESTER.INI"},
        {"several other spellings: the first by name", {"tester.ini", "Tester.ini"}, "Tester.ini"},
        {"a similar name is not the file", {"TESTER.INI.bak", "xTESTER.INI"}, nullptr},
    };
    for (const auto& c : cases) {
        // A new directory for each case, because files of an earlier case would take part in the
        // search.
        QTemporaryDir d;
        ASSERT_TRUE(d.isValid());
        for (const char* name : c.files) {
            QFile f(d.filePath(QString::fromUtf8(name)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray("[Komunikace]\nPort=") + name + "\n");
        }
        const Settings s = Settings::load(QDir(d.path()));
        if (c.expectedPort) {
            EXPECT_EQ(settingsUtf8(s.portName()), c.expectedPort) << c.what;
            EXPECT_FALSE(s.fileMissing()) << c.what;
        } else {
            EXPECT_TRUE(s.fileMissing()) << c.what;
        }
    }
}

TEST_F(SettingsFile, ADirectoryNamedLikeTheFileIsNoSettingsFile)
{
    ASSERT_TRUE(dir().mkdir(QStringLiteral("TESTER.INI")));
    EXPECT_TRUE(Settings::load(dir()).fileMissing());

    // The directory keeps the exact name, so this shows that it is passed over and the search goes
    // on to the other spelling.
    write(QStringLiteral("tester.ini"), "[Komunikace]\nPort=COM3\n");
    EXPECT_EQ(settingsUtf8(Settings::load(dir()).portName()), "COM3");
}

TEST_F(SettingsFile, AFileThatCannotBeReadGivesTheDefaultsAndSaysSo)
{
    const QString path = dir().filePath(QStringLiteral("TESTER.INI"));
    // make() puts the file in place and returns false where the case cannot be set up, which skips
    // it. The link leads to a file that opens, but whose reading starts at address 0, which is not
    // mapped, and so fails.
    const struct {
        const char* what;
        std::function<bool()> make;
    } cases[] = {
        {"no read permission",
         [&] {
             if (::geteuid() == 0)
                 return false;  // root reads any file
             write(QStringLiteral("TESTER.INI"), "[Komunikace]\nPort=COM3\n");
             return QFile::setPermissions(path, QFileDevice::Permissions{});
         }},
        {"opens but fails to read",
         [&] { return QFile::link(QStringLiteral("/proc/self/mem"), path); }},
    };
    int tried = 0;
    for (const auto& c : cases) {
        // The name must be free first: QFile::link fails when it is taken, and the case would then
        // be skipped unnoticed.
        QFile::remove(path);
        if (!c.make())
            continue;
        ++tried;
        const Settings s = Settings::load(dir());
        EXPECT_EQ(s.source(), SettingsSource::Unreadable) << c.what;
        EXPECT_FALSE(s.fileMissing()) << c.what;
        EXPECT_EQ(s.filePath(), path) << c.what;
        EXPECT_EQ(settingsUtf8(s.portName()), "COM2") << c.what;
    }
    // Without this the test would pass with both cases skipped and nothing checked.
    EXPECT_GE(tried, 1);
}

TEST(Settings, GivesAnEmptyTextForAnIndexOutsideItsTables)
{
    // Built without load, so this covers the bounds alone: registers 1 to 32, codes 0 to 127,
    // buttons 1 to 6, with the index just outside on either side.
    const Settings s;
    EXPECT_TRUE(s.registerName(0).isEmpty());
    EXPECT_TRUE(s.registerName(33).isEmpty());
    EXPECT_TRUE(s.emulationName(-1).isEmpty());
    EXPECT_TRUE(s.emulationName(128).isEmpty());
    EXPECT_TRUE(s.emulationName(255).isEmpty());
    EXPECT_TRUE(s.buttonCaption(0).isEmpty());
    EXPECT_TRUE(s.buttonCaption(7).isEmpty());
}

TEST_F(SettingsFile, AFileThatHoldsNoSettingsTextGivesTheDefaultsAndSaysSo)
{
    // UTF-16 without its byte-order mark: the text of a good file, two bytes a character.
    const auto utf16 = [](const char16_t* text, bool bigEndian) {
        std::string bytes;
        for (const char16_t* c = text; *c; ++c) {
            const char lo = static_cast<char>(*c & 0xFF);
            const char hi = static_cast<char>(*c >> 8);
            // 'P' (U+0050) becomes 50 00 little-endian and 00 50 big-endian. The text in good is
            // plain ASCII, so half of its bytes are zero.
            bytes += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
        }
        return bytes;
    };
    const char16_t* good = u"[Komunikace]\r\nPort=COM7\r\n[REGISTRY]\r\nReg30=Mez\r\n";
    struct Case {
        const char* what;
        std::string bytes;
        bool readable;
    };
    // The first literal is split after \x7F because E is a hex digit and would join the escape.
    // Its length is given since it holds zeros: 11 bytes up to the first line end, 13 for the
    // section line and 10 for the port line make 34.
    const Case cases[] = {
        // A value the parse would find, after bytes no text has: the file is still not taken.
        {"binary garbage", std::string("\x7F" "ELF\x02\x01\x01\0\0\0\n[Komunikace]\nPort=COM7\n", 34), false},
        {"UTF-16 little-endian without BOM", utf16(good, false), false},
        {"UTF-16 big-endian without BOM", utf16(good, true), false},
        {"control characters", "[Komunikace]\x1B[2J\nPort=COM7\n", false},
        {"text without any section", "Port=COM7\nObeznik=100\n", false},
        // What Windows reads as a settings file is read without a word, even when nothing in it
        // is one of ours.
        {"empty", "", true},
        {"comments and blank lines only", "; nic\r\n\r\n   \r\n;Port=COM7\r\n", true},
        {"tabs, form feed and the DOS end-of-file mark", "[Komunikace]\r\n\tPort = COM7\f\r\n\x1A", true},
        {"an unknown section only", "[Jine]\nklic=hodnota\n", true},
        {"code page 1250", "[Komunikace]\r\nPort=COM7\r\n[REGISTRY]\r\nReg30=Mez \xD8\r\n", true},
    };
    const QString path = dir().filePath(QStringLiteral("TESTER.INI"));
    for (const auto& c : cases) {
        write(QStringLiteral("TESTER.INI"), c.bytes);
        const Settings s = Settings::load(dir());
        EXPECT_FALSE(s.fileMissing()) << c.what;
        EXPECT_EQ(s.filePath(), path) << c.what;
        EXPECT_EQ(s.source(), c.readable ? SettingsSource::File : SettingsSource::Unreadable) << c.what;
        // The refused files may hold COM7 in some form, so the defaults here prove that nothing of
        // them was taken over.
        if (!c.readable) {
            EXPECT_EQ(settingsUtf8(s.portName()), "COM2") << c.what;
            EXPECT_EQ(settingsUtf8(s.registerName(30)), "Bez jmena") << c.what;
            EXPECT_EQ(s.pollIntervalMs(), 250) << c.what;
        }
    }
}
