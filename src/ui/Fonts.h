#pragma once
// Fonts of the window. The layout was drawn for Windows fonts; Liberation Sans has the metrics of
// Arial, so both Windows faces the window names are mapped to it here, in one place.

#include <QFont>
#include <QString>

namespace vorn::ui {

inline constexpr const char* kArial = "Arial";
inline constexpr const char* kSansSerif = "MS Sans Serif";

// Maps "Arial" and "MS Sans Serif" to "Liberation Sans". Safe to call more than once.
void installFontSubstitutes();

// A font of the given family at an exact pixel size (the layout is measured in pixels, not points).
[[nodiscard]] QFont pixelFont(const QString& family, int pixels, bool bold = false);
[[nodiscard]] inline QFont arialFont(int pixels, bool bold = false)
{
    return pixelFont(QString::fromLatin1(kArial), pixels, bold);
}
[[nodiscard]] inline QFont sansSerifFont(int pixels, bool bold = false)
{
    return pixelFont(QString::fromLatin1(kSansSerif), pixels, bold);
}

}  // namespace vorn::ui
