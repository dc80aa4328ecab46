#pragma once
// A horizontal bar gauge: a bar in the bar colour grows from the left over the background colour in
// proportion to value between minimum and maximum. It shows no text. A value outside the range is
// held at the nearer end, so a reading above the maximum fills the bar.

#include "ui/Colors.h"

#include <QColor>
#include <QWidget>

namespace vorn::ui {

class Gauge : public QWidget {
    Q_OBJECT
public:
    explicit Gauge(QWidget* parent = nullptr);

    void setRange(int minimum, int maximum);
    [[nodiscard]] int minimum() const { return m_minimum; }
    [[nodiscard]] int maximum() const { return m_maximum; }

    // Stores the value held within the range.
    void setValue(int value);
    [[nodiscard]] int value() const { return m_value; }

    // The bar (foreground) colour; the live monitor switches it between red and green.
    void setBarColor(const QColor& color);
    [[nodiscard]] QColor barColor() const { return m_bar; }
    // The unfilled part of the gauge.
    void setBackgroundColor(const QColor& color);
    [[nodiscard]] QColor backgroundColor() const { return m_background; }
    // The one-pixel frame around the gauge: the control colour of the gauge.
    void setFrameColor(const QColor& color);
    [[nodiscard]] QColor frameColor() const { return m_frame; }

    // A one-pixel line just inside the frame and at the end of the bar, in a colour that stands out
    // from both, for a gauge whose bar and frame share the colour of the group around it. None by
    // default.
    void setOutlineColor(const QColor& color);
    [[nodiscard]] QColor outlineColor() const { return m_outline; }

    // Width in pixels of the painted bar inside the frame, for a gauge of the given width.
    [[nodiscard]] static int barWidth(int value, int minimum, int maximum, int innerWidth);
    [[nodiscard]] int barWidth() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_minimum = 0;
    int m_maximum = 100;
    int m_value = 0;
    QColor m_bar = colors::kGaugeBar;
    QColor m_background = colors::kWhite;
    QColor m_frame = colors::kBlack;
    QColor m_outline;
};

}  // namespace vorn::ui
