#pragma once
// A small read-only reader for TESTER.INI with the semantics of the Windows profile functions the
// file was always written for: section and key names compared without case, blanks around names
// and values stripped, one pair of matching outer quotes removed, ';' a comment only as the first
// character of a line, the first of duplicate keys (and of duplicate sections) wins, text values
// cut at 2047 characters.
//
// We do not use QSettings: it splits values at commas, treats backslashes as escapes and does not
// know code page 1250.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

namespace vorn::app {

class IniFile {
    struct Entry {
        QString key;
        QString value;
    };
    struct Section {
        QString name;
        std::vector<Entry> entries;
    };

public:
    // The longest text value handed out; longer values are cut.
    static constexpr qsizetype kMaxValueLength = 2047;

    // An empty file: every lookup gives its default.
    IniFile() = default;

    // Parses the file's bytes. They are code page 1250, unless they start with a UTF-8 BOM or are
    // valid UTF-8 throughout (then UTF-8), or start with a UTF-16 BOM (then UTF-16, as Notepad's
    // "Unicode" saves them; a surrogate without its other half reads as U+FFFD).
    [[nodiscard]] static IniFile fromBytes(QByteArrayView bytes);
    // Parses already decoded text.
    [[nodiscard]] static IniFile fromText(QStringView text);
    // Reads and parses a file; nothing when it cannot be opened or read.
    [[nodiscard]] static std::optional<IniFile> load(const QString& path);
    // A file's bytes; nothing when it cannot be opened or read.
    [[nodiscard]] static std::optional<QByteArray> readFile(const QString& path);

    // Whether decoded text reads as a settings file at all. It does not when it holds a character
    // that no text file has (a NUL or another control character that is neither a blank nor a line
    // break), as binary data does and UTF-16 saved without its byte-order mark, nor when it has
    // lines other than blank ones and comments but no section header, so that nothing in it could
    // ever be looked up. The parse does not depend on this: such a file gives every default.
    [[nodiscard]] static bool readsAsSettings(QStringView text);

    // The bytes decoded as described at fromBytes().
    [[nodiscard]] static QString decode(QByteArrayView bytes);

    // The value of key in section, or defaultValue when the section or the key is not there.
    // A key that is present with nothing after '=' gives an empty text, not the default.
    [[nodiscard]] QString readString(QStringView section, QStringView key,
                                     const QString& defaultValue) const;
    // The value read as an integer (see parseInteger), or defaultValue when the key is missing or
    // its value is not a valid integer.
    [[nodiscard]] int readInteger(QStringView section, QStringView key, int defaultValue) const;

    [[nodiscard]] bool contains(QStringView section, QStringView key) const;

    // One section for many lookups, found once: the first section of the name, as readString()
    // takes it, or none (every lookup then gives its default). Valid while the IniFile lives.
    class SectionView {
    public:
        [[nodiscard]] QString readString(QStringView key, const QString& defaultValue) const;
        [[nodiscard]] int readInteger(QStringView key, int defaultValue) const;

    private:
        friend class IniFile;
        explicit SectionView(const Section* section) : m_section(section) {}
        const Section* m_section;
    };
    [[nodiscard]] SectionView section(QStringView name) const { return SectionView(findSection(name)); }

    // Decimal with an optional sign ("250", "-5", "+7", "0250"), or hexadecimal after "0x"/"0X"
    // without a sign ("0x1F4"). The whole text must be the number, with no inner blanks, and it must
    // fit a signed 32-bit integer; anything else is not an integer.
    [[nodiscard]] static std::optional<int> parseInteger(QStringView text);

private:
    [[nodiscard]] const Section* findSection(QStringView name) const;
    [[nodiscard]] static const QString* findKey(const Section* section, QStringView key);
    [[nodiscard]] const QString* find(QStringView section, QStringView key) const
    {
        return findKey(findSection(section), key);
    }

    std::vector<Section> m_sections;
};

}  // namespace vorn::app
