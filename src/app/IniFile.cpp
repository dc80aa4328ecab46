#include "app/IniFile.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace vorn::app {

namespace {

// The blanks the profile functions strip: space, the ASCII control blanks and the old DOS
// end-of-file mark that editors of the time left at the end of a file.
[[nodiscard]] bool isBlank(QChar c)
{
    // A bit for each blank below 0x21: one comparison and a bit test, for every character of
    // every line and of every name looked up.
    constexpr std::uint64_t kBlanks = (1ull << u' ') | (1ull << u'\t') | (1ull << u'\v') | (1ull << u'\f')
        | (1ull << u'\r') | (1ull << 0x1A);
    const char16_t u = c.unicode();
    return u <= u' ' && ((kBlanks >> u) & 1u) != 0;
}

[[nodiscard]] QStringView trimmed(QStringView s)
{
    // Most names and lines have no blanks at their ends.
    if (s.isEmpty() || (!isBlank(s.front()) && !isBlank(s.back())))
        return s;
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && isBlank(s[begin]))
        ++begin;
    while (end > begin && isBlank(s[end - 1]))
        --end;
    return s.sliced(begin, end - begin);
}

[[nodiscard]] bool sameName(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// What a lookup hands out for a stored value: the text up to a NUL (the Windows functions return
// C strings), one pair of matching outer quotes removed, at most kMaxValueLength characters.
[[nodiscard]] QString finishValue(QStringView raw)
{
    QStringView v = raw;
    if (const qsizetype nul = v.indexOf(QChar(u'\0')); nul >= 0)
        v = v.first(nul);
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        v = v.sliced(1, v.size() - 2);
    if (v.size() > IniFile::kMaxValueLength) {
        qsizetype cut = IniFile::kMaxValueLength;
        // Never leave half of a surrogate pair at the end.
        if (v[cut - 1].isHighSurrogate())
            --cut;
        v = v.first(cut);
    }
    return v.toString();
}

// A surrogate without its other half is no character: in a UTF-16 file it reads as U+FFFD, as a
// byte that is not UTF-8 does in a file marked as UTF-8, so that no value ends in half a character.
[[nodiscard]] QString withoutLoneSurrogates(QString text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!text[i].isSurrogate())
            continue;
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        text[i] = QChar::ReplacementCharacter;
    }
    return text;
}

}  // namespace

QString IniFile::decode(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        QStringDecoder utf8(QStringDecoder::Utf8);
        return utf8(bytes.sliced(3));
    }
    if (bytes.startsWith("\xFF\xFE")) {
        QStringDecoder utf16(QStringDecoder::Utf16LE);
        return withoutLoneSurrogates(utf16(bytes.sliced(2)));
    }
    if (bytes.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(QStringDecoder::Utf16BE);
        return withoutLoneSurrogates(utf16(bytes.sliced(2)));
    }
    {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = utf8(bytes);
        if (!utf8.hasError())
            return text;
    }
    // Making a code page decoder costs more than decoding a whole file with it: one is kept for
    // each thread, and it carries nothing from one file to the next.
    static thread_local QStringDecoder cp1250("windows-1250", QStringDecoder::Flag::Stateless);
    return cp1250(bytes);
}

IniFile IniFile::fromBytes(QByteArrayView bytes)
{
    const QString text = decode(bytes);
    return fromText(text);
}

IniFile IniFile::fromText(QStringView text)
{
    IniFile ini;
    Section* current = nullptr;

    qsizetype pos = 0;
    const qsizetype size = text.size();
    // The next LF and CR at or after pos (size when there is none), each searched for once: a line
    // ends at whichever comes first.
    const auto next = [&](char16_t c, qsizetype from) {
        const qsizetype at = text.indexOf(QChar(c), from);
        return at < 0 ? size : at;
    };
    qsizetype nextLf = next(u'\n', 0);
    qsizetype nextCr = next(u'\r', 0);
    while (pos < size) {
        if (nextLf < pos)
            nextLf = next(u'\n', pos);
        if (nextCr < pos)
            nextCr = next(u'\r', pos);
        const qsizetype end = std::min(nextLf, nextCr);
        const QStringView line = trimmed(text.sliced(pos, end - pos));
        pos = end + 1;

        if (line.isEmpty() || line.front() == u';')
            continue;

        if (line.front() == u'[') {
            const qsizetype close = line.lastIndexOf(u']');
            if (close > 0) {
                ini.m_sections.push_back(Section{trimmed(line.sliced(1, close - 1)).toString(), {}});
                current = &ini.m_sections.back();
                continue;
            }
            // Without its closing bracket the line is no section header; it may still be a key.
        }

        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0 || current == nullptr)
            continue;  // not a key, or a key before any section: nothing can look it up
        const QStringView key = trimmed(line.first(eq));
        if (key.isEmpty())
            continue;
        current->entries.push_back(Entry{key.toString(), finishValue(trimmed(line.sliced(eq + 1)))});
    }
    return ini;
}

std::optional<QByteArray> IniFile::readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

std::optional<IniFile> IniFile::load(const QString& path)
{
    const auto bytes = readFile(path);
    if (!bytes)
        return std::nullopt;
    return fromBytes(*bytes);
}

bool IniFile::readsAsSettings(QStringView text)
{
    for (const QChar c : text) {
        if (c.unicode() < u' ' && c != u'\n' && !isBlank(c))
            return false;
    }
    bool section = false;
    bool content = false;
    for (const QStringView raw : text.tokenize(u'\n')) {
        const QStringView line = trimmed(raw);
        if (line.isEmpty() || line.front() == u';')
            continue;
        if (line.front() == u'[' && line.lastIndexOf(u']') > 0)
            section = true;
        else
            content = true;
    }
    return section || !content;
}

const IniFile::Section* IniFile::findSection(QStringView name) const
{
    // The names are trimmed only when there is something to hold them against: most lookups find
    // no section of their name at all.
    if (m_sections.empty())
        return nullptr;
    name = trimmed(name);
    // Only the first section of a name counts, as with the profile functions.
    for (const Section& s : m_sections) {
        if (sameName(s.name, name))
            return &s;
    }
    return nullptr;
}

const QString* IniFile::findKey(const Section* section, QStringView key)
{
    if (section == nullptr || section->entries.empty())
        return nullptr;
    key = trimmed(key);
    for (const Entry& e : section->entries) {
        if (sameName(e.key, key))
            return &e.value;
    }
    return nullptr;
}

QString IniFile::SectionView::readString(QStringView key, const QString& defaultValue) const
{
    const QString* value = findKey(m_section, key);
    return value ? *value : defaultValue;
}

int IniFile::SectionView::readInteger(QStringView key, int defaultValue) const
{
    const QString* value = findKey(m_section, key);
    if (!value)
        return defaultValue;
    return parseInteger(*value).value_or(defaultValue);
}

bool IniFile::contains(QStringView section, QStringView key) const
{
    return find(section, key) != nullptr;
}

QString IniFile::readString(QStringView section, QStringView key, const QString& defaultValue) const
{
    const QString* value = find(section, key);
    return value ? *value : defaultValue;
}

int IniFile::readInteger(QStringView section, QStringView key, int defaultValue) const
{
    const QString* value = find(section, key);
    if (!value)
        return defaultValue;
    return parseInteger(*value).value_or(defaultValue);
}

std::optional<int> IniFile::parseInteger(QStringView text)
{
    constexpr qint64 kMax = std::numeric_limits<int>::max();
    if (text.isEmpty())
        return std::nullopt;

    if (text.size() >= 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')) {
        const QStringView digits = text.sliced(2);
        if (digits.isEmpty())
            return std::nullopt;
        qint64 value = 0;
        for (const QChar c : digits) {
            const char16_t u = c.unicode();
            int d;
            if (u >= u'0' && u <= u'9')
                d = u - u'0';
            else if (u >= u'a' && u <= u'f')
                d = u - u'a' + 10;
            else if (u >= u'A' && u <= u'F')
                d = u - u'A' + 10;
            else
                return std::nullopt;
            value = value * 16 + d;
            if (value > kMax)
                return std::nullopt;
        }
        return static_cast<int>(value);
    }

    bool negative = false;
    QStringView digits = text;
    if (digits.front() == u'-' || digits.front() == u'+') {
        negative = digits.front() == u'-';
        digits = digits.sliced(1);
    }
    if (digits.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (const QChar c : digits) {
        const char16_t u = c.unicode();
        if (u < u'0' || u > u'9')
            return std::nullopt;
        value = value * 10 + (u - u'0');
        if (value > kMax + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value > kMax)
        return std::nullopt;
    return static_cast<int>(value);
}

}  // namespace vorn::app
