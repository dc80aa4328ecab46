// TESTER.INI as the technician may leave it. The first input byte picks one of two ways to read
// the rest:
//
// Any bytes (even first byte): the file as it is. Whatever it holds:
//  - every value handed out has at most 2047 characters and no NUL, CR or LF, and ends on a whole
//    character (never half a surrogate pair);
//  - the settings are the file's values under the keys "Reg1".."Reg32", "00".."99", "Tl1".."Tl6",
//    "Port" and "Obeznik" of their sections, or their defaults; codes 100..127 have no name;
//  - an integer value is accepted exactly when it is an optional sign and decimal digits, or
//    "0x"/"0X" and hexadecimal digits, within the signed 32-bit range.
//
// A written file (odd first byte): the rest of the input describes sections, keys and values,
// which are written out as a file (UTF-8 with or without BOM, UTF-16 with BOM, or code page
// 1250; CRLF or LF; with comments, blank lines and blanks around names and values) and read back.
// Each key must then give its value, looked up with any case: the first section of a name and
// the first key of a name in it win, one pair of outer quotes goes, values are cut at 2047
// characters, and a key that is not there gives the default.

#include "FuzzInput.h"

#include "app/IniFile.h"
#include "app/Settings.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>

#include <cstdint>
#include <optional>
#include <vector>

namespace vorn::fuzz {
namespace {

using app::IniFile;

constexpr qsizetype kMaxValue = 2047;

void checkValue(const QString& v)
{
    VORN_FUZZ_CHECK(v.size() <= kMaxValue);
    VORN_FUZZ_CHECK(!v.contains(QChar(u'\0')) && !v.contains(QChar(u'\r')) && !v.contains(QChar(u'\n')));
    if (!v.isEmpty())
        VORN_FUZZ_CHECK(!v.back().isHighSurrogate());
}

// Decimal with an optional sign, or 0x/0X and hex digits, within int; nothing else.
std::optional<int> referenceInteger(const QString& t)
{
    if (t.size() >= 2 && t[0] == u'0' && (t[1] == u'x' || t[1] == u'X')) {
        if (t.size() == 2)
            return std::nullopt;
        long long v = 0;
        for (qsizetype i = 2; i < t.size(); ++i) {
            const char16_t c = t[i].unicode();
            int d;
            if (c >= u'0' && c <= u'9')
                d = c - u'0';
            else if (c >= u'a' && c <= u'f')
                d = 10 + (c - u'a');
            else if (c >= u'A' && c <= u'F')
                d = 10 + (c - u'A');
            else
                return std::nullopt;
            v = v * 16 + d;
            if (v > 2147483647LL)
                return std::nullopt;
        }
        return static_cast<int>(v);
    }
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) {
        negative = t[i] == u'-';
        ++i;
    }
    if (i == t.size())
        return std::nullopt;
    long long v = 0;
    for (; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        v = v * 10 + (c - u'0');
        if (v > 2147483648LL)
            return std::nullopt;
    }
    if (negative)
        v = -v;
    if (v > 2147483647LL)
        return std::nullopt;
    return static_cast<int>(v);
}

void checkAnyFile(std::span<const std::uint8_t> bytes)
{
    const QByteArrayView raw(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    const IniFile ini = IniFile::fromBytes(raw);
    const app::Settings s = app::Settings::fromIni(ini);

    for (int n = 1; n <= 32; ++n) {
        const QString v = s.registerName(n);
        checkValue(v);
        VORN_FUZZ_CHECK(v == ini.readString(u"REGISTRY", QStringLiteral("Reg%1").arg(n), QStringLiteral("Bez jmena")));
    }
    for (int c = 0; c < 128; ++c) {
        const QString v = s.emulationName(c);
        checkValue(v);
        if (c < 100) {
            const QString key = QString::number(c / 10) + QString::number(c % 10);
            VORN_FUZZ_CHECK(v == ini.readString(u"Emulace", key, QStringLiteral("Nedefinováno")));
        } else {
            VORN_FUZZ_CHECK(v.isEmpty());
        }
    }
    const QString buttonDefaults[6] = {
        QStringLiteral("Odeslat do ŘJ"), QStringLiteral("Načíst z ŘJ"),   QStringLiteral("Konec"),
        QStringLiteral("RAM->EEPROM"),   QStringLiteral("Tovární reset"), QStringLiteral("EEPROM -> RAM")};
    for (int n = 1; n <= 6; ++n) {
        checkValue(s.buttonCaption(n));
        VORN_FUZZ_CHECK(s.buttonCaption(n)
                        == ini.readString(u"Tlacitka", QStringLiteral("Tl%1").arg(n), buttonDefaults[n - 1]));
    }
    checkValue(s.portName());
    VORN_FUZZ_CHECK(s.portName() == ini.readString(u"Komunikace", u"Port", QStringLiteral("COM2")));

    const QString interval = ini.readString(u"Komunikace", u"Obeznik", QString());
    const std::optional<int> expected = ini.contains(u"Komunikace", u"Obeznik") ? referenceInteger(interval) : std::nullopt;
    VORN_FUZZ_CHECK(IniFile::parseInteger(interval) == referenceInteger(interval));
    VORN_FUZZ_CHECK(s.pollIntervalMs() == expected.value_or(250));
    // The integer rule on the raw text too, which need not be a value at all.
    const QString whole = IniFile::decode(raw.first(std::min<qsizetype>(raw.size(), 24)));
    VORN_FUZZ_CHECK(IniFile::parseInteger(whole) == referenceInteger(whole));
}

// ---- written files -----------------------------------------------------------------------------

struct Entry {
    QString key;
    QString value;
};
struct Section {
    QString name;
    std::vector<Entry> entries;
};

QString pick(FuzzInput& in, QStringView alphabet, int maxLength, bool inner)
{
    const int n = 1 + in.byte() % maxLength;
    QString s;
    for (int i = 0; i < n; ++i)
        s += alphabet[in.byte() % alphabet.size()];
    if (inner && n > 2 && in.flag())
        s.insert(1 + in.byte() % (n - 1), QChar(u' '));  // a blank inside a name stays
    return s;
}

QString mixCase(const QString& s, FuzzInput& in)
{
    switch (in.byte() % 3) {
    case 0:
        return s;
    case 1:
        return s.toUpper();
    default:
        return s.toLower();
    }
}

void checkWrittenFile(FuzzInput& in)
{
    // Names of a few letters, so that duplicates (in any case) are frequent.
    constexpr QStringView kNameChars = u"abAB01_.-";
    // Values may hold what the reader must leave alone: = ; [ ] , \ quotes, blanks, Czech letters.
    constexpr QStringView kValueChars = u"aZ09=;[],\\\"' #ěščřžýáíéůúňťďĚŠČŘŽ";
    constexpr QStringView kEdgeChars = u"aZ09=;[],\\#ěščŘŽ";  // no blank, no quote at the ends

    std::vector<Section> sections(1 + in.byte() % 4);
    for (Section& sec : sections) {
        sec.name = pick(in, kNameChars, 3, true);
        sec.entries.resize(in.byte() % 5);
        for (Entry& e : sec.entries) {
            e.key = pick(in, kNameChars, 3, true);
            const int form = in.byte();
            QString v;
            if (form % 5 != 0) {
                v = pick(in, kValueChars, 12, false);
                v.front() = kEdgeChars[in.byte() % kEdgeChars.size()];
                v.back() = kEdgeChars[in.byte() % kEdgeChars.size()];
            }
            if (form % 7 == 1)
                v = QStringLiteral("\"") + v + QStringLiteral("\"");  // quoted: the quotes go
            if (form % 11 == 2)
                v = v.repeated(3000 / std::max<qsizetype>(1, v.size()) + 1);  // cut at 2047
            e.value = v;
        }
    }

    const bool lf = in.flag();
    const QString eol = lf ? QStringLiteral("\n") : QStringLiteral("\r\n");
    QString text;
    if (in.flag())
        text += QStringLiteral("; Tester nastavení") + eol + eol;
    for (const Section& sec : sections) {
        text += (in.flag() ? QStringLiteral("[") : QStringLiteral("[ ")) + sec.name + QStringLiteral("]") + eol;
        for (const Entry& e : sec.entries) {
            const bool padded = in.flag();
            text += e.key + (padded ? QStringLiteral(" = \t") : QStringLiteral("=")) + e.value + eol;
            if (in.flag())
                text += QStringLiteral(";") + e.key + QStringLiteral("=komentář") + eol;
        }
    }

    QByteArray bytes;
    const int encoding = in.byte() % 4;
    if (encoding == 0) {
        bytes = text.toUtf8();
    } else if (encoding == 1) {
        bytes = QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    } else if (encoding == 2) {
        QStringEncoder utf16(QStringEncoder::Utf16LE);
        bytes = QByteArray("\xFF\xFE") + QByteArray(utf16(text));
    } else {
        QStringEncoder cp1250("windows-1250");
        bytes = cp1250(text);
        VORN_FUZZ_CHECK(!cp1250.hasError());
        // Code page 1250 text that happens to be valid UTF-8 as well is read as UTF-8: the rule
        // for files without a BOM cannot tell them apart.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString asUtf8 = utf8(bytes);
        if (!utf8.hasError() && asUtf8 != text)
            return;
    }

    const IniFile ini = IniFile::fromBytes(bytes);
    const QString dflt = QStringLiteral("výchozí");
    const auto sameName = [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; };
    for (const Section& sec : sections) {
        // The first section of this name holds what a lookup finds.
        const Section* first = nullptr;
        for (const Section& s : sections)
            if (!first && sameName(s.name, sec.name))
                first = &s;
        for (const Entry& e : sec.entries) {
            const Entry* found = nullptr;
            for (const Entry& f : first->entries)
                if (!found && sameName(f.key, e.key))
                    found = &f;
            QString expected = dflt;
            if (found) {
                expected = found->value;
                if (expected.size() >= 2 && expected.front() == u'"' && expected.back() == u'"')
                    expected = expected.sliced(1, expected.size() - 2);
                expected.truncate(kMaxValue);
            }
            const QString got = ini.readString(mixCase(sec.name, in), mixCase(e.key, in), dflt);
            VORN_FUZZ_CHECK(got == expected);
            VORN_FUZZ_CHECK(ini.contains(sec.name, e.key) == (found != nullptr));
        }
        VORN_FUZZ_CHECK(ini.readString(sec.name, u"nenížádný", dflt) == dflt);
    }
    VORN_FUZZ_CHECK(ini.readString(u"nenížádná", u"a", dflt) == dflt);
}

}  // namespace
}  // namespace vorn::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    vorn::fuzz::FuzzInput in(data, size);
    if (in.flag()) {
        vorn::fuzz::checkWrittenFile(in);
    } else {
        const auto rest = in.bytes(size);
        vorn::fuzz::checkAnyFile(rest);
    }
    return 0;
}
