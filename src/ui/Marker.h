#pragma once
// A small painted marker picture with a transparent background. Threshold markers are triangles
// pointing down at their bar, whose tip sits on the bar at the marker's centre; the TPS threshold
// groups carry arrows pointing left and right at the two regimes their threshold separates.
// Other code places a marker with move(); it never takes mouse clicks, so it cannot hide the bar
// or editor it is drawn over.

#include <QColor>
#include <QPixmap>
#include <QWidget>

class QPainter;

namespace vorn::ui {

class Marker : public QWidget {
    Q_OBJECT
public:
    enum class Shape { TriangleDown, ArrowLeft, ArrowRight };

    Marker(Shape shape, const QColor& color, QWidget* parent = nullptr);

    [[nodiscard]] Shape shape() const { return m_shape; }
    [[nodiscard]] QColor color() const { return m_color; }
    void setColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void drawShape(QPainter& painter) const;

    Shape m_shape;
    QColor m_color;
    // The shape as last drawn, for this size and colour.
    QPixmap m_picture;
};

}  // namespace vorn::ui
