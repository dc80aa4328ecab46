#pragma once
// A label whose text is fixed words with numbers among them that change every time it is set (the
// status bar's replies counter, twice a second). Drawn as its whole text would be, every glyph in
// its place: the runs of words from pictures kept per place (to a 64th of a pixel) and colour, only
// the numbers laid out and drawn anew. A label's text is otherwise laid out and drawn whole at
// every change, and the width it needs measured by laying it out once more.

#include <QHash>
#include <QLabel>
#include <QPixmap>
#include <QString>

namespace vorn::ui {

class NumbersLabel : public QLabel {
public:
    using QLabel::QLabel;

    // The width the text takes in the label's font, from the kept widths of its runs of words and
    // of each digit.
    [[nodiscard]] qreal textWidth() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Whether the text is drawn run by run: a plain text label (isPlainTextLabel), left to right
    // from the left edge, not wrapped, enabled, under a style that keeps text pictures.
    [[nodiscard]] bool drawsInRuns(const QPainter& painter) const;
    [[nodiscard]] qreal runWidth(const QString& run) const;
    [[nodiscard]] qreal runWidth(const QString& text, qsizetype start, qsizetype length, bool digits) const;
    [[nodiscard]] const QPixmap& wordsPicture(const QString& run, int phase, const QColor& colour, const QRect& area) const;

    struct PictureKey {
        QString run;
        int phase = 0;  // 64ths of a pixel
        QRgb colour = 0;
        int height = 0;
        qreal dpr = 1;
        bool operator==(const PictureKey&) const = default;
        friend size_t qHash(const PictureKey& k, size_t seed = 0) { return qHashMulti(seed, k.run, k.phase, k.colour, k.height); }
    };
    mutable QHash<QString, qreal> m_widths;
    mutable QHash<PictureKey, QPixmap> m_pictures;
};

}  // namespace vorn::ui
