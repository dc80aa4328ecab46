#include "ui/Marker.h"

#include <QPainter>
#include <QPainterPath>

namespace vorn::ui {

Marker::Marker(Shape shape, const QColor& color, QWidget* parent)
    : QWidget(parent), m_shape(shape), m_color(color)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void Marker::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    m_picture = QPixmap();
    update();
}

void Marker::paintEvent(QPaintEvent*)
{
    // A marker sits over a bar that moves with every reading and is repainted with it: the shape
    // is drawn once (anti-aliased paths are costly) and copied from then on.
    const qreal dpr = devicePixelRatioF();
    if (m_picture.isNull() || m_picture.deviceIndependentSize() != QSizeF(size()) || m_picture.devicePixelRatio() != dpr) {
        m_picture = QPixmap(size() * dpr);
        m_picture.setDevicePixelRatio(dpr);
        m_picture.fill(Qt::transparent);
        QPainter into(&m_picture);
        drawShape(into);
    }
    QPainter(this).drawPixmap(0, 0, m_picture);
}

void Marker::drawShape(QPainter& painter) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    switch (m_shape) {
    case Shape::TriangleDown:
        // Base along the top edge, tip at the bottom centre: the tip marks the value.
        path.moveTo(box.left(), box.top());
        path.lineTo(box.right(), box.top());
        path.lineTo(box.center().x(), box.bottom());
        break;
    case Shape::ArrowLeft:
    case Shape::ArrowRight: {
        // A head of half the width and a shaft of a third of the height.
        const qreal head = box.width() / 2;
        const qreal shaftTop = box.top() + box.height() / 3;
        const qreal shaftBottom = box.bottom() - box.height() / 3;
        const bool left = m_shape == Shape::ArrowLeft;
        const qreal tip = left ? box.left() : box.right();
        const qreal neck = left ? box.left() + head : box.right() - head;
        const qreal tail = left ? box.right() : box.left();
        path.moveTo(tip, box.center().y());
        path.lineTo(neck, box.top());
        path.lineTo(neck, shaftTop);
        path.lineTo(tail, shaftTop);
        path.lineTo(tail, shaftBottom);
        path.lineTo(neck, shaftBottom);
        path.lineTo(neck, box.bottom());
        break;
    }
    }
    path.closeSubpath();
    painter.fillPath(path, m_color);
    // A dark outline keeps a marker visible over a bar of its own colour.
    painter.setPen(QPen(m_color.darker(250), 1));
    painter.drawPath(path);
}

}  // namespace vorn::ui
