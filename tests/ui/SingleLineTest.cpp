// A line drawn from its kept picture against the same line drawn glyph by glyph: the same pixels on
// the grounds the window puts numbers on (white, the tints against the unit, the boxes' colours),
// opaque and not, whole and clipped; a picture made only the second time a line is drawn, or ahead.

#include "ui/Fonts.h"
#include "ui/SingleLine.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <string>

namespace vorn::ui {
namespace {

struct Ground {
    const char* what;
    QImage::Format format;
    QColor colour;
};

const Ground kGrounds[] = {
    {"white", QImage::Format_ARGB32_Premultiplied, QColor(255, 255, 255)},
    {"white, opaque surface", QImage::Format_RGB32, QColor(255, 255, 255)},
    {"tinted yellow", QImage::Format_RGB32, QColor(255, 255, 160)},
    {"red box", QImage::Format_ARGB32_Premultiplied, QColor(255, 0, 0)},
    {"green box", QImage::Format_RGB32, QColor(0, 255, 128)},
    {"dark", QImage::Format_ARGB32_Premultiplied, QColor(20, 30, 40)},
};

// `text` drawn at `origin` on a ground, from its picture (copy) or straight, within `clip`.
QImage drawn(const Ground& ground, const QString& text, const QFont& font, const QColor& colour, const QPoint& origin,
             const QRect& clip, bool copy)
{
    QImage image(120, 50, ground.format);
    image.fill(ground.colour);
    QPainter p(&image);
    const LaidOutLine& laid = laidOutLine(text, font, font.key());
    if (copy) {
        prepareLine(laid, font, colour, 1.0);
        drawLine(p, origin, laid, font, colour, clip, true);
    } else {
        p.setFont(font);
        p.setClipRect(clip);
        p.setPen(colour);
        p.drawStaticText(origin, laid.text);
    }
    return image;
}

TEST(SingleLinePictures, GiveThePixelsOfTheGlyphsOnEveryGround)
{
    struct Case {
        const char* what;
        QFont font;
        QString text;
        QRect clip;
    };
    const Case cases[] = {
        {"a register number", arialFont(21, true), QStringLiteral("187"), QRect(0, 0, 120, 50)},
        {"a live reading", sansSerifFont(16, true), QStringLiteral("102"), QRect(0, 0, 120, 50)},
        {"a small number", arialFont(10), QStringLiteral("7"), QRect(0, 0, 120, 50)},
        {"a sign and a separator", arialFont(14, true), QStringLiteral("-3,5"), QRect(0, 0, 120, 50)},
        {"cut by the field's room", arialFont(21, true), QStringLiteral("255"), QRect(14, 12, 20, 14)},
    };
    for (const Case& c : cases) {
        const LaidOutLine& laid = laidOutLine(c.text, c.font, c.font.key());
        prepareLine(laid, c.font, Qt::black, 1.0);
        ASSERT_FALSE(laid.pictures.empty()) << c.what;
        // Black glyphs mix with the ground in one rounding either way: the offscreen surface keeps them.
        EXPECT_FALSE(laid.pictures.front().picture.isNull()) << c.what << ": black text is kept as a picture";
        for (const QColor& colour : {QColor(Qt::black), QColor(0, 0, 160), QColor(120, 120, 120)})
            for (const Ground& ground : kGrounds)
                EXPECT_TRUE(drawn(ground, c.text, c.font, colour, QPoint(9, 11), c.clip, true)
                            == drawn(ground, c.text, c.font, colour, QPoint(9, 11), c.clip, false))
                    << c.what << " in " << colour.name().toStdString() << " on " << ground.what;
    }
}

TEST(SingleLinePictures, AreMadeTheSecondTimeALineIsDrawnInAColour)
{
    const QFont font = arialFont(17, true);
    const LaidOutLine& laid = laidOutLine(QStringLiteral("219"), font, font.key());
    ASSERT_TRUE(laid.pictures.empty());
    QImage image(80, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    drawLine(p, QPoint(4, 4), laid, font, Qt::black, image.rect(), true);
    EXPECT_TRUE(laid.pictures.empty()) << "a line drawn once costs no picture";
    drawLine(p, QPoint(4, 4), laid, font, Qt::black, image.rect(), true);
    ASSERT_EQ(laid.pictures.size(), 1u);
    drawLine(p, QPoint(4, 4), laid, font, Qt::black, image.rect(), true);
    EXPECT_EQ(laid.pictures.size(), 1u) << "one picture per colour";
    drawLine(p, QPoint(4, 4), laid, font, Qt::blue, image.rect(), false);
    EXPECT_EQ(laid.pictures.size(), 1u) << "none where the painter may not copy";
}

}  // namespace
}  // namespace vorn::ui
