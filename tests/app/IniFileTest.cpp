/*
 * Checks how settings text becomes values: decoding the bytes, finding sections and keys,
 * stripping blanks and quotes, cutting long texts and reading integers. Most tests build a small
 * file in memory, parse it with a fresh IniFile and look up one value, so no row depends on
 * another. Lookups carry a default, and a result equal to it tells that nothing usable was found.
 * One test calls the decoder directly on single bytes, and the last one tries a path that cannot
 * be opened.
 */
#include "app/IniFile.h"

#include <QStringDecoder>

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <string_view>

using namespace std::string_view_literals;
using vorn::app::IniFile;

namespace {

// Passes the length along with the pointer, so NUL bytes inside the text reach the parser. Without
// it the UTF-16 rows and the row with a NUL in its value would end at their first zero byte.
IniFile parse(std::string_view bytes)
{
    return IniFile::fromBytes(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

// Keeps std::string output readable in failure messages.
std::string utf8(const QString& s)
{
    return s.toStdString();
}

}  // namespace

TEST(IniFile, ReadsTextValuesTheWayTheWindowsProfileFunctionsDo)
{
    struct Case {
        const char* what;
        std::string_view file;
        const char* section;
        const char* key;
        const char* expected;  // "<default>" stands for the default given to the lookup
    };
    // Each row pins one rule by the smallest file that shows it. Quotes go only as a matching pair
    // of two characters: ""Tlak"" loses one pair and gives "Tlak" with quotes still on it, while a
    // lone " stays. Sections of the same name are not merged: with Reg5 only in the second
    // [registry], the lookup stops at the first and gives the default. A broken header such as
    // "[Emulace" leaves the section before it open, so the Reg5 below it still belongs to
    // REGISTRY.
    const Case cases[] = {
        {"section and key names ignore case", "[registry]\nreg5=Tlak\n", "REGISTRY", "Reg5", "Tlak"},
        {"lookup names ignore case too", "[REGISTRY]\nReg5=Tlak\n", "Registry", "REG5", "Tlak"},
        {"blanks around names and values are stripped",
         "  [ REGISTRY ]  \n\t Reg5 \t=   Tlak plynu  \t\n", "REGISTRY", "Reg5", "Tlak plynu"},
        {"double quotes are removed and keep inner blanks", "[REGISTRY]\nReg5=\"  Tlak  \"\n",
         "REGISTRY", "Reg5", "  Tlak  "},
        {"single quotes are removed", "[REGISTRY]\nReg5='Tlak'\n", "REGISTRY", "Reg5", "Tlak"},
        {"quotes that do not match stay", "[REGISTRY]\nReg5=\"Tlak'\n", "REGISTRY", "Reg5", "\"Tlak'"},
        {"an opening quote alone stays", "[REGISTRY]\nReg5=\"Tlak\n", "REGISTRY", "Reg5", "\"Tlak"},
        {"a single quote character stays", "[REGISTRY]\nReg5=\"\n", "REGISTRY", "Reg5", "\""},
        {"only the outer pair is removed", "[REGISTRY]\nReg5=\"\"Tlak\"\"\n", "REGISTRY", "Reg5",
         "\"Tlak\""},
        {"a comment line is skipped", "[REGISTRY]\n;Reg5=Skryty\nReg5=Viditelny\n", "REGISTRY", "Reg5",
         "Viditelny"},
        {"an indented comment line is skipped", "[REGISTRY]\n   ; Reg5=Skryty\n", "REGISTRY", "Reg5",
         "<default>"},
        {"a semicolon after a value is part of it", "[REGISTRY]\nReg5=Tlak ; poznamka\n", "REGISTRY",
         "Reg5", "Tlak ; poznamka"},
        {"the first of duplicate keys wins", "[REGISTRY]\nReg5=prvni\nREG5=druhy\n", "REGISTRY", "Reg5",
         "prvni"},
        {"only the first section of a name is searched",
         "[REGISTRY]\nReg1=a\n[Emulace]\n00=x\n[registry]\nReg5=b\n", "REGISTRY", "Reg5", "<default>"},
        {"keys of a later section are found", "[REGISTRY]\nReg1=a\n[Emulace]\n00=Start\n", "Emulace",
         "00", "Start"},
        {"an empty value is an empty text, not the default", "[REGISTRY]\nReg5=\n", "REGISTRY", "Reg5",
         ""},
        {"a missing key gives the default", "[REGISTRY]\nReg6=x\n", "REGISTRY", "Reg5", "<default>"},
        {"a missing section gives the default", "[Emulace]\nReg5=x\n", "REGISTRY", "Reg5", "<default>"},
        {"a key before any section belongs to none", "Reg5=x\n[REGISTRY]\n", "REGISTRY", "Reg5",
         "<default>"},
        {"a line without an equals sign is no key", "[REGISTRY]\nReg5\n", "REGISTRY", "Reg5",
         "<default>"},
        {"a key name is not split at inner blanks", "[REGISTRY]\nReg 5=x\n", "REGISTRY", "Reg5",
         "<default>"},
        {"a header without its closing bracket opens no section", "[REGISTRY]\n[Emulace\nReg5=x\n",
         "REGISTRY", "Reg5", "x"},
        {"text after a section header is ignored", "[REGISTRY] ; registers\nReg5=x\n", "REGISTRY", "Reg5",
         "x"},
        {"CR LF line ends", "[REGISTRY]\r\nReg5=a\r\nReg6=b\r\n", "REGISTRY", "Reg6", "b"},
        {"a lone CR ends a line", "[REGISTRY]\rReg5=a\rReg6=b", "REGISTRY", "Reg6", "b"},
        {"a last line without a line end", "[Komunikace]\nPort=COM4", "Komunikace", "Port", "COM4"},
        {"only the first equals sign splits", "[Komunikace]\nPort=a=b\n", "Komunikace", "Port", "a=b"},
        {"backslashes are plain characters", "[Komunikace]\nPort=\\\\.\\COM10\n", "Komunikace", "Port",
         "\\\\.\\COM10"},
        {"commas are plain characters", "[REGISTRY]\nReg5=Tlak, plyn\n", "REGISTRY", "Reg5", "Tlak, plyn"},
        {"a NUL ends the value", "[REGISTRY]\nReg5=ab\0cd\n"sv, "REGISTRY", "Reg5", "ab"},
        {"an end-of-file mark is a blank", "[REGISTRY]\nReg5=x\x1A", "REGISTRY", "Reg5", "x"},
        {"an empty file", "", "REGISTRY", "Reg5", "<default>"},
    };
    // No row has this text as a value, so a key that is present but empty, which gives "", can be
    // told from a key that was not found.
    const QString def = QStringLiteral("<default>");
    for (const auto& c : cases) {
        const IniFile ini = parse(c.file);
        EXPECT_EQ(utf8(ini.readString(QString::fromUtf8(c.section), QString::fromUtf8(c.key), def)),
                  c.expected)
            << c.what;
    }
}

TEST(IniFile, CutsTextValuesAt2047Characters)
{
    struct Case {
        const char* what;
        std::string value;
        qsizetype expectedLength;
    };
    // The limit applies to what is left of the value: the last row is 2049 characters long in the
    // file and gives 2047 once its two quotes are gone.
    const Case cases[] = {
        {"a value of 2047 characters is kept whole", std::string(2047, 'x'), 2047},
        {"a longer value is cut", std::string(3000, 'x'), 2047},
        {"the cut counts characters, not bytes", [] {
             // Makes 2100 letters of two bytes each, 4200 bytes in all. A cut at 2047 bytes would
             // leave only 1023 whole letters, so the expected 2047 holds only if the cut is made
             // after decoding.
             std::string s;
             for (int i = 0; i < 2100; ++i)
                 s += "\xC5\x98";  // Ř in UTF-8
             return s;
         }(), 2047},
        {"quotes do not count", "\"" + std::string(2047, 'x') + "\"", 2047},
    };
    for (const auto& c : cases) {
        const IniFile ini = parse("[REGISTRY]\nReg5=" + c.value + "\n");
        // size() counts UTF-16 units, which equals the number of characters here because each
        // letter used takes one unit. The empty default makes a failed lookup show as length 0.
        EXPECT_EQ(ini.readString(u"REGISTRY", u"Reg5", {}).size(), c.expectedLength) << c.what;
    }
}

TEST(IniFile, NeverCutsACharacterOutsideTheBasicPlaneInHalf)
{
    // 2046 letters and then a character that takes two UTF-16 units: it does not fit, and no half
    // of it may be left behind.
    const IniFile ini = parse("[REGISTRY]\nReg5=" + std::string(2046, 'x') + "\xF0\x9F\x94\xA7" + "\n");
    const QString value = ini.readString(u"REGISTRY", u"Reg5", {});
    EXPECT_EQ(value.size(), 2046);
    EXPECT_FALSE(value.back().isSurrogate());
}

TEST(IniFile, ReadsHalfACharacterInAUtf16FileAsTheReplacementCharacter)
{
    // A surrogate without its other half is no character: no value may end in one.
    struct Case {
        const char* what;
        std::string_view value;  // UTF-16LE units after "00="
        std::u16string expected;
    };
    // Units are written low byte first: "\x3D\xD8" is D83D, a high half, and "\x27\xDD" is DD27, a
    // low half. In the row with two high halves the first has no partner and becomes U+FFFD, while
    // the second joins the low one to make U+1F527. A lone half must not swallow the line break or
    // letter after it.
    const Case cases[] = {
        {"a high surrogate at the end of the file", "X\0\x79\xD8"sv, u"X\uFFFD"},
        {"a high surrogate before the line break", "X\0\x79\xD8\n\0"sv, u"X\uFFFD"},
        {"a low surrogate alone", "\x27\xDDX\0\n\0"sv, u"\uFFFDX"},
        {"two high surrogates, then a low one", "\x3D\xD8\x3D\xD8\x27\xDD\n\0"sv, u"\uFFFD\U0001F527"},
        {"a whole pair stays", "\x3D\xD8\x27\xDD\n\0"sv, u"\U0001F527"},
    };
    for (const bool bigEndian : {false, true}) {
        for (const auto& c : cases) {
            // The literal is split before each "0" because "\00" would be read as one octal
            // escape, losing the digit. The sv suffix keeps the zero bytes, at which a plain C
            // string would end.
            std::string file = std::string("\xFF\xFE[\0E\0m\0u\0l\0a\0c\0e\0]\0\n\0" "0\0" "0\0=\0"sv) + std::string(c.value);
            if (bigEndian) {
                // Swapping the two bytes of each unit turns the whole file big-endian, its byte
                // order mark included (FF FE becomes FE FF), so both orders are tested with the
                // same rows and expectations.
                for (std::size_t i = 0; i + 1 < file.size(); i += 2)
                    std::swap(file[i], file[i + 1]);
            }
            const QString got = parse(file).readString(u"Emulace", u"00", {});
            EXPECT_EQ(got, QString::fromStdU16String(c.expected)) << c.what << (bigEndian ? ", big-endian" : "");
        }
    }
}

TEST(IniFile, DecodesCodePage1250UnlessTheFileIsUtf8)
{
    struct Case {
        const char* what;
        std::string_view file;
        const char* expected;  // UTF-8
    };
    // The choice of encoding is made for the file as a whole. In the row with two keys, C3 AD
    // alone would be a valid UTF-8 letter, but the E1 before a line end in the other key is not,
    // so both lines are read as code page 1250 and C3 AD becomes two characters. Some plain
    // letters are written as \x65 because an "e" straight after a hex escape would be taken as one
    // more digit of it.
    const Case cases[] = {
        {"code page 1250 letters", "[Emulace]\n00=Nedefinov\xE1no\n", "Nedefinováno"},
        {"code page 1250 capital R with caron", "[Emulace]\n00=\xD8\xEDzen\xED\n", "Řízení"},
        {"code page 1250 Polish letters", "[Emulace]\n00=bieg ja\xB3owy, ma\xB3\x65 obci\xB9\xBF\x65nie\n",
         "bieg jałowy, małe obciążenie"},
        {"UTF-8 with a byte order mark", "\xEF\xBB\xBF[Emulace]\n00=\xC5\x98\xC3\xADzen\xC3\xAD\n",
         "Řízení"},
        {"UTF-8 without a byte order mark", "[Emulace]\n00=\xC5\x98\xC3\xADzen\xC3\xAD\n", "Řízení"},
        {"one byte that is not UTF-8 makes the whole file code page 1250",
         "[Emulace]\n00=\xC3\xAD\n01=\xE1\n", "Ă\xC2\xAD"},  // Ă and a soft hyphen
        {"UTF-16 with a byte order mark",
         "\xFF\xFE[\0E\0m\0u\0l\0a\0c\0e\0]\0\n\0" "0\0" "0\0=\0X\1\n\0"sv, "Ř"},
    };
    for (const auto& c : cases) {
        const IniFile ini = parse(c.file);
        const QString got = ini.readString(u"Emulace", u"00", {});
        EXPECT_EQ(utf8(got), c.expected) << c.what;
    }
}

TEST(IniFile, DecodesTheWholeCodePage1250Table)
{
    // Debian's Qt must know the code page; a build without it would turn every Czech and Polish
    // letter into a replacement character.
    QStringDecoder cp1250("windows-1250");
    ASSERT_TRUE(cp1250.isValid());
    struct Case {
        char byte;
        char16_t expected;
    };
    // None of these bytes is valid UTF-8 when it stands alone, so decode() has to fall back to the
    // code page for each of them.
    const Case cases[] = {
        {'\x8A', u'Š'}, {'\x8E', u'Ž'}, {'\x9A', u'š'}, {'\xA3', u'Ł'}, {'\xA5', u'Ą'}, {'\xB3', u'ł'},
        {'\xB9', u'ą'}, {'\xC8', u'Č'}, {'\xCA', u'Ę'}, {'\xD8', u'Ř'}, {'\xD9', u'Ů'}, {'\xE8', u'č'},
        {'\xEC', u'ě'}, {'\xF8', u'ř'}, {'\xF9', u'ů'}, {'\xBF', u'ż'}, {'\x80', u'€'},
    };
    for (const auto& c : cases) {
        const QString s = IniFile::decode(QByteArrayView(&c.byte, 1));
        // Stops the test on a wrong length, since reading s[0] of an empty text would be out of
        // range. The cast prints the byte as 0 to 255 even where char is signed: 8A shows as 138,
        // not -118.
        ASSERT_EQ(s.size(), 1) << int(static_cast<unsigned char>(c.byte));
        EXPECT_EQ(s[0].unicode(), c.expected) << int(static_cast<unsigned char>(c.byte));
    }
}

TEST(IniFile, ReadsTheIntegerAsDecimalOrPrefixedHexAndElseGivesTheDefault)
{
    constexpr int kDefault = 250;
    struct Case {
        std::string_view value;
        int expected;
    };
    // The whole value must be a number, so trailing text gives the default rather than the digits
    // before it. Hex 0x1F4 is 256 + 240 + 4 = 500. Numbers outside the range of int give the
    // default too, neither clamped nor wrapped: 0x80000000 does not become INT_MIN, although
    // -2147483648 in decimal is accepted. The 17-digit hex row is 2 to the power of 64, which
    // would come out as 0 if 64 bits overflowed unnoticed.
    const Case cases[] = {
        {"250", 250},
        {"0", 0},
        {"0x1F4", 500},
        {"0X1f4", 500},
        {"0x000001F4", 500},
        {"0250", 250},  // leading zeros are decimal, not octal
        {"-5", -5},
        {"+7", 7},
        {"  500  ", 500},    // blanks around a value are stripped before it is read
        {"\"500\"", 500},    // so are quotes
        {"abc", kDefault},
        {"", kDefault},
        {"-", kDefault},
        {"+", kDefault},
        {"0x", kDefault},
        {"1F4", kDefault},   // hex needs its prefix
        {"0x1G4", kDefault},
        {"-0x10", kDefault}, // no sign before a hex prefix
        {"0x-10", kDefault},
        {"2 50", kDefault},
        {"0x 1F4", kDefault},
        {"250ms", kDefault},
        {"0x1F4 ; poll", kDefault},  // a comment after a value is part of the value
        {"1.5", kDefault},
        {"1e3", kDefault},
        {"2147483647", INT_MAX},
        {"2147483648", kDefault},
        {"-2147483648", INT_MIN},
        {"-2147483649", kDefault},
        {"99999999999999999999", kDefault},
        {"0x7FFFFFFF", INT_MAX},
        {"0x80000000", kDefault},
        {"0xFFFFFFFF", kDefault},
        {"0x10000000000000000", kDefault},
        {"\xD9\xA3", kDefault},  // an Arabic-Indic digit three is no decimal digit here
    };
    for (const auto& c : cases) {
        const IniFile ini = parse("[Komunikace]\nObeznik=" + std::string(c.value) + "\n");
        // Section and key are spelled in another case than in the file, so the integer lookup is
        // held to the same rule for names as the text lookup.
        EXPECT_EQ(ini.readInteger(u"komunikace", u"OBEZNIK", kDefault), c.expected)
            << "value \"" << c.value << "\"";
    }
    // A default-constructed IniFile has no sections at all, and a lookup in it must still give the
    // default.
    EXPECT_EQ(IniFile{}.readInteger(u"Komunikace", u"Obeznik", kDefault), kDefault) << "missing key";
}

TEST(IniFile, GivesNothingForAFileThatCannotBeOpened)
{
    // The directory is missing as well, so opening fails whatever the user's rights. The caller
    // gets no value instead of an IniFile without keys, and so can tell an unreadable file from
    // one that merely lacks a setting.
    EXPECT_FALSE(IniFile::load(QStringLiteral("/nonexistent/dir/TESTER.INI")).has_value());
}
