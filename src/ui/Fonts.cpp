/*
 * Registers a substitute family with Qt for the whole application and builds fonts by pixel size;
 * the substitute comes into play when an asked-for family is not installed.
 */
#include "ui/Fonts.h"

#include <QStringList>

namespace vorn::ui {

void installFontSubstitutes()
{
    const QString kMetricTwin = QStringLiteral("Liberation Sans");
    for (const char* family : {kArial, kSansSerif}) {
        const QString name = QString::fromLatin1(family);
        if (!QFont::substitutes(name).contains(kMetricTwin))
            QFont::insertSubstitution(name, kMetricTwin);
    }
}

QFont pixelFont(const QString& family, int pixels, bool bold)
{
    QFont font(family);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

}  // namespace vorn::ui
