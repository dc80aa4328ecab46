#pragma once
// The window's style with a memory for the frames it draws again and again unchanged: a line
// edit's panel (its rounded, anti-aliased base and outline) and a group box's frame are drawn
// once per size, state and colours into a picture, and every later paint of the same copies it.
// Everything else, and any painter that is scaled or rotated, goes to the style underneath as it
// is. The pictures live in Qt's picture cache under keys made of the drawing's inputs (never a
// palette's serial number), so a palette set anew finds the same picture and the cache stays a
// handful of entries.

#include <QProxyStyle>

namespace vorn::ui {

class PanelCacheStyle : public QProxyStyle {
    Q_OBJECT
public:
    // Takes over `base`; without one, the style the application would have had.
    explicit PanelCacheStyle(QStyle* base = nullptr);

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};

// Puts a PanelCacheStyle over the application's style, before any widget is made.
void useCachedPanels();

}  // namespace vorn::ui
