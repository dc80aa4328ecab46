// The replies counter's label draws its words from kept pictures and only its numbers anew, and
// shows what a plain label with the same text shows, pixel for pixel, whatever the numbers; it
// measures the text as the font does.

#include "BothStyles.h"
#include "SamePixels.h"
#include "ui/NumbersLabel.h"
#include "ui/WidgetKit.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QScreen>

#include <gtest/gtest.h>

namespace vorn::ui::testing {
namespace {

class NumbersLabelLooks : public BothStyles {
protected:
    void SetUp() override
    {
        BothStyles::SetUp();
        root.resize(260, 60);
        setBackground(&root, QColor(0, 255, 128));
        for (QLabel* label : {plain, static_cast<QLabel*>(own)}) {
            label->setContentsMargins(0, 0, 6, 0);
            label->setToolTip(QStringLiteral("Odpovědi řídicí jednotky přijaté a odmítnuté"));
        }
        plain->setGeometry(2, 2, 250, 20);
        own->setGeometry(2, 30, 250, 20);
        elsewhere = new QLabel(&root);
        elsewhere->setGeometry(0, 56, 2, 2);
        showAwayFromFocus(root, style(), elsewhere);
        QApplication::processEvents();
    }

    QImage shown(const QLabel* label) const
    {
        return root.screen()->grabWindow(root.winId()).toImage().copy(label->geometry());
    }

    QWidget root;
    QLabel* plain = new QLabel(&root);
    NumbersLabel* own = new NumbersLabel(&root);
    QLabel* elsewhere = nullptr;
};

TEST_P(NumbersLabelLooks, ShowsWhatAPlainLabelShowsForEveryCount)
{
    const char* texts[] = {
        "Přijato 0, odmítnuto 0", "Přijato 1, odmítnuto 0", "Přijato 51, odmítnuto 0",
        "Přijato 52, odmítnuto 0",  // the words again, at the same places
        "Přijato 987, odmítnuto 3", "Přijato 123456789, odmítnuto 12", "Přijato 51, odmítnuto 0",
    };
    for (const char* text : texts) {
        const QString t = QString::fromUtf8(text);
        plain->setText(t);
        own->setText(t);
        QApplication::processEvents();
        EXPECT_TRUE(samePixels(shown(plain), shown(own), "a plain label", "the numbers label")) << text;
    }
    // A new colour is a new picture of the words.
    for (QLabel* label : {plain, static_cast<QLabel*>(own)}) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, QColor(200, 0, 0));
        label->setPalette(palette);
    }
    QApplication::processEvents();
    EXPECT_TRUE(samePixels(shown(plain), shown(own), "a plain label", "the numbers label")) << "in red";
}

TEST_P(NumbersLabelLooks, MeasuresItsTextAsTheFontDoes)
{
    for (const char* text : {"Přijato 0, odmítnuto 0", "Přijato 123456789, odmítnuto 12", "", "42", "žádná čísla"}) {
        own->setText(QString::fromUtf8(text));
        EXPECT_NEAR(own->textWidth(), QFontMetricsF(own->font()).horizontalAdvance(own->text()), 1.0 / 64) << text;
    }
}

INSTANTIATE_TEST_SUITE_P(Styles, NumbersLabelLooks, ::testing::Bool(), styleName);

}  // namespace
}  // namespace vorn::ui::testing
