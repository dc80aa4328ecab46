/*
 * Draws a framed horizontal bar whose filled length shows a value within a range. The setters
 * store their state and ask for a repaint with update(); paintEvent() runs later and takes the
 * fill from barWidth(). Both setRange() and setValue() keep the held value inside the range.
 */
#include "ui/Gauge.h"

#include <QPainter>

#include <algorithm>

namespace vorn::ui {

Gauge::Gauge(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Gauge::setRange(int minimum, int maximum)
{
    m_minimum = minimum;
    // std::clamp needs ordered bounds, so a maximum below the minimum is raised to it.
    m_maximum = std::max(minimum, maximum);
    setValue(m_value);
    // Needed even when the value stays the same, since a new range changes the filled length.
    update();
}

void Gauge::setValue(int value)
{
    const int held = std::clamp(value, m_minimum, m_maximum);
    if (held == m_value)
        return;
    m_value = held;
    update();
}

void Gauge::setBarColor(const QColor& color)
{
    if (color == m_bar)
        return;
    m_bar = color;
    update();
}

void Gauge::setBackgroundColor(const QColor& color)
{
    m_background = color;
    update();
}

void Gauge::setFrameColor(const QColor& color)
{
    m_frame = color;
    update();
}

void Gauge::setOutlineColor(const QColor& color)
{
    m_outline = color;
    update();
}

int Gauge::barWidth(int value, int minimum, int maximum, int innerWidth)
{
    if (maximum <= minimum || innerWidth <= 0)
        return 0;
    // The wider type keeps the difference and the product from overflowing. A value of 50 in 0 to
    // 200 over 98 pixels fills 24, rounded down.
    const long long span = static_cast<long long>(maximum) - minimum;
    const long long filled = std::clamp<long long>(static_cast<long long>(value) - minimum, 0, span);
    return static_cast<int>(filled * innerWidth / span);
}

int Gauge::barWidth() const
{
    return barWidth(m_value, m_minimum, m_maximum, width() - 2);
}

void Gauge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect inner = rect().adjusted(1, 1, -1, -1);
    painter.fillRect(rect(), m_frame);
    painter.fillRect(inner, m_background);
    const int filled = barWidth();
    // A bar of a reading the line no longer backs is drawn grey.
    if (filled > 0)
        painter.fillRect(QRect(inner.left(), inner.top(), filled, inner.height()),
                         isEnabled() ? m_bar : QColor(160, 160, 160));
    if (m_outline.isValid()) {
        painter.setPen(m_outline);
        // A one-pixel pen draws the right and bottom edges just outside the rectangle given, hence
        // the shrink by one.
        painter.drawRect(inner.adjusted(0, 0, -1, -1));
        if (filled > 0 && filled < inner.width())
            painter.drawLine(inner.left() + filled, inner.top(), inner.left() + filled, inner.bottom());
    }
}

}  // namespace vorn::ui
