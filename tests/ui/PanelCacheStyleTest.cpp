// The window's style copies kept pictures of frames and texts instead of drawing them anew. What
// it shows must be what the plain style draws: the same controls are built twice, once under each
// style, and their pictures compared pixel for pixel: the first time (frames are kept, texts drawn
// straight), the second (texts are kept), the third (all is copied), and after each change a kept
// picture must not outlive (a new text, a new colour, disabled, a box turned red).

#include "ui/Colors.h"
#include "ui/Fonts.h"
#include "ui/PanelCacheStyle.h"
#include "ui/RegisterSpin.h"
#include "ui/WidgetKit.h"

#include "SamePixels.h"

#include <QApplication>
#include <QBuffer>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyleFactory>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vorn::ui {
namespace {

// A small page with one of each control the window draws with kept pictures.
struct Page {
    QWidget root;
    QGroupBox* box = nullptr;
    QLabel* caption = nullptr;
    QLabel* tooLong = nullptr;
    QLabel* status = nullptr;
    QPushButton* button = nullptr;
    QPushButton* command = nullptr;  // on the page itself, as the command buttons are
    QRadioButton* radio = nullptr;
    QLineEdit* edit = nullptr;
    RegisterSpin* spin = nullptr;
    QSpinBox* plainSpin = nullptr;  // as the calibration page has them

    explicit Page(QStyle* style)
    {
        root.resize(320, 200);
        setBackground(&root, QColor(255, 255, 255));
        box = makeGroup(&root, "Box", "bieg jałowy", QRect(4, 4, 200, 150), arialFont(12, true));
        setBackground(box, QColor(0, 255, 128));
        caption = makeLabel(box, "Caption", "pozycja silnika krok.", QRect(4, 22, 180, 16), arialFont(10, true));
        tooLong = makeLabel(box, "TooLong", "szybkość silnika krok. a ještě dál", QRect(4, 40, 60, 16),
                            arialFont(10, true));
        status = makeLabel(box, "Status", "STAVJ  01000000", QRect(4, 60, 190, 28), arialFont(16, true));
        button = makeButton(box, "Button", "&zapisz", QRect(120, 94, 70, 30), arialFont(12, true));
        spin = makeSpin(box, "Spin", QRect(4, 94, 64, 30), arialFont(14, true));
        spin->setValue(150);
        keepOwnPalette(spin);
        // As on the register page: the spin box repaints alone on its box, its field tinted.
        repaintAlone(spin);
        markAgainstUnit(spin, model::RegisterMark::Same);
        keepOwnPalette(button);
        // A field without a frame that does not fill itself: its panel is its only background.
        makeEdit(box, "Bare", "12", QRect(80, 94, 36, 24), arialFont(12))->setFrame(false);
        radio = makeRadio(&root, "Radio", "Emulace", QRect(210, 10, 100, 20), arialFont(10));
        edit = makeEdit(&root, "Edit", "30", QRect(210, 40, 55, 28), arialFont(14, true));
        command = makeButton(&root, "Command", "Odeslat do ŘJ", QRect(210, 150, 100, 28), arialFont(11, true));
        plainSpin = new QSpinBox(&root);
        plainSpin->setGeometry(210, 80, 64, 28);
        plainSpin->setRange(1, 99);
        plainSpin->setValue(20);
        if (style) {
            root.setStyle(style);
            for (QWidget* w : root.findChildren<QWidget*>())
                w->setStyle(style);
        }
        root.show();
    }
};

class PanelCacheStyleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"));
        ASSERT_NE(fusion, nullptr);
        cached = std::make_unique<PanelCacheStyle>(fusion);
        plain = std::make_unique<Page>(nullptr);
        kept = std::make_unique<Page>(cached.get());
    }

    void TearDown() override
    {
        kept.reset();
        plain.reset();
    }

    static void expectSame(const QImage& plainImage, const QImage& keptImage, const std::string& when)
    {
        EXPECT_TRUE(testing::samePixels(plainImage, keptImage, "plain", "kept")) << when;
    }

    // Both pages drawn whole.
    static void expectSamePictures(Page& a, Page& b, const char* when)
    {
        expectSame(a.root.grab().toImage(), b.root.grab().toImage(), when);
    }

    std::unique_ptr<PanelCacheStyle> cached;
    std::unique_ptr<Page> plain;
    std::unique_ptr<Page> kept;
};

TEST_F(PanelCacheStyleTest, DrawsWhatThePlainStyleDrawsTheFirstTimeAndWhenCopying)
{
    expectSamePictures(*plain, *kept, "frames kept");
    expectSamePictures(*plain, *kept, "texts kept");
    expectSamePictures(*plain, *kept, "all copied");
}

TEST_F(PanelCacheStyleTest, AKeptPictureGivesWayToEveryChangeOfWhatItShows)
{
    struct Change {
        const char* what;
        std::function<void(Page&)> make;
    };
    const Change changes[] = {
        {"a new caption", [](Page& p) { p.caption->setText(QStringLiteral("szybkość silnika krok.")); }},
        {"a new status value", [](Page& p) { p.status->setText(QStringLiteral("STAVJ  00000110")); }},
        {"a caption in a new colour",
         [](Page& p) {
             QPalette palette = p.caption->palette();
             palette.setColor(QPalette::WindowText, QColor(0, 0, 160));
             p.caption->setPalette(palette);
         }},
        {"a box turned red", [](Page& p) { setBackground(p.box, QColor(255, 0, 0)); }},
        {"a disabled button and editor",
         [](Page& p) {
             p.button->setEnabled(false);
             p.spin->setEnabled(false);
         }},
        {"an editor tinted against the unit",
         [](Page& p) {
             markAgainstUnit(p.spin, model::RegisterMark::Differs, QStringLiteral("7"));
             markAgainstUnit(p.edit, model::RegisterMark::Unknown);
         }},
        {"a new value at the end of the range",
         [](Page& p) {
             p.spin->setValue(255);
             p.plainSpin->setValue(99);
         }},
        {"a button held down and another made the default",
         [](Page& p) {
             p.button->setDown(true);
             p.command->setDefault(true);
         }},
        {"a button with a new text, flat", [](Page& p) {
             p.command->setText(QStringLiteral("Načíst z ŘJ"));
             p.button->setDown(false);
             p.button->setFlat(true);
         }},
        {"a caption in another font", [](Page& p) { p.caption->setFont(arialFont(12)); }},
        {"a box's new title", [](Page& p) { p.box->setTitle(QStringLiteral("maxymalne")); }},
        {"everything back", [](Page& p) {
             p.caption->setText(QStringLiteral("pozycja silnika krok."));
             p.caption->setFont(arialFont(10, true));
             setBackground(p.box, QColor(0, 255, 128));
             p.button->setEnabled(true);
             p.button->setFlat(false);
             p.command->setDefault(false);
             p.spin->setEnabled(true);
             p.spin->setValue(150);
         }},
    };
    expectSamePictures(*plain, *kept, "before the changes");
    for (const Change& change : changes) {
        change.make(*plain);
        change.make(*kept);
        expectSamePictures(*plain, *kept, change.what);
        // The second paint of a new look is the first from its picture.
        expectSamePictures(*plain, *kept, (std::string(change.what) + ", copied").c_str());
    }
}

TEST_F(PanelCacheStyleTest, AWordOnAControlRepaintingAloneHasItsPictureMadeAfterItsFirstFrame)
{
    // The status word repaints alone, as the register page's do; the caption does not.
    repaintAlone(plain->status);
    repaintAlone(kept->status);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&kept->root));
    QApplication::processEvents();
    // The window shown on the screen takes the focus to its button: neither page has it.
    for (Page* page : {plain.get(), kept.get()})
        if (QWidget* focused = page->root.focusWidget())
            focused->clearFocus();
    cached->makeTextsLater();
    struct Showing {
        const char* what;
        QLabel* Page::*label;
        std::vector<const char*> texts;
        int madeLater;
    };
    const Showing showings[] = {
        {"a status word first shown", &Page::status, {"STAVJ  01000111"}, 1},
        {"a caption first shown", &Page::caption, {"dół"}, 0},
        {"two status words before the loop is idle", &Page::status, {"STAVJ  01000110", "STAVJ  01000101"}, 2},
        {"a status word shown before", &Page::status, {"STAVJ  01000111"}, 0},
    };
    for (const Showing& showing : showings) {
        const int before = cached->textsMadeLater();
        for (const char* text : showing.texts) {
            for (Page* page : {plain.get(), kept.get()})
                (page->*showing.label)->setText(QString::fromUtf8(text));
            // Painted onto the window, as a block's frame paints it.
            (kept.get()->*showing.label)->repaint();
        }
        EXPECT_EQ(cached->textsMadeLater(), before) << showing.what << ": nothing is made in the frame";
        cached->makeTextsLater();  // what the loop does a little after the frame
        EXPECT_EQ(cached->textsMadeLater() - before, showing.madeLater) << showing.what;
        expectSamePictures(*plain, *kept, showing.what);
    }
}

TEST_F(PanelCacheStyleTest, APaintOfPartOfTheWindowShowsThatPartAsAWholePaintWould)
{
    // A marker that moves repaints a strip of the box under it: only the strip of a kept picture
    // is copied, and it must land where the whole picture would have put it.
    const QRegion parts[] = {
        QRegion(0, 96, 320, 10),                           // across the box's frame, a spin box and a button
        QRegion(30, 0, 12, 200),                           // down through the title, captions and the field
        QRegion(6, 24, 40, 10) + QRegion(150, 60, 30, 20),  // two pieces apart, inside the box
    };
    expectSamePictures(*plain, *kept, "whole");
    expectSamePictures(*plain, *kept, "whole again");
    for (const QRegion& part : parts) {
        const auto drawn = [&part](Page& page) {
            QImage image(page.root.size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(QColor(255, 0, 255));
            page.root.render(&image, QPoint(), part);
            return image;
        };
        const QRect around = part.boundingRect();
        expectSame(drawn(*plain), drawn(*kept),
                   "part at " + std::to_string(around.x()) + "," + std::to_string(around.y()));
    }
}

TEST_F(PanelCacheStyleTest, ADocumentGetsItsTextsAsTextNotAsPictures)
{
    // Drawn onto a PDF (or a printer), a caption stays text, however often it was drawn before.
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&pdf);
        QPainter painter(&writer);
        for (int round = 0; round < 3; ++round)
            kept->caption->render(&painter, QPoint(0, 40 * round));
    }
    const QByteArray bytes = pdf.data();
    EXPECT_TRUE(bytes.contains("/Font")) << "no text in the document";
    EXPECT_FALSE(bytes.contains("/Subtype /Image")) << "a caption went in as a picture";
}

TEST_F(PanelCacheStyleTest, KeepsNoPicturesUnderAnotherStyle)
{
    // Only Fusion's drawings are known to follow from the option alone; under another style every
    // text and frame goes to that style as it is, so the two pages still match.
    QStyle* windows = QStyleFactory::create(QStringLiteral("Windows"));
    if (!windows)
        GTEST_SKIP() << "no second style in this Qt";
    PanelCacheStyle overWindows(windows);
    std::unique_ptr<QStyle> plainWindows(QStyleFactory::create(QStringLiteral("Windows")));
    Page a(plainWindows.get());
    Page b(&overWindows);
    expectSamePictures(a, b, "under the Windows style");
    a.caption->setText(QStringLiteral("jiný text"));
    b.caption->setText(QStringLiteral("jiný text"));
    expectSamePictures(a, b, "a new caption under the Windows style");
}

}  // namespace
}  // namespace vorn::ui
