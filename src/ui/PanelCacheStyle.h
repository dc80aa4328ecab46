#pragma once
// The window's style with a memory for the frames it draws again and again unchanged: a line
// edit's panel (its rounded, anti-aliased base and outline), a group box's frame and a spin box's
// frame and arrows are drawn once per size, state and colours into a picture, and every later
// paint of the same copies it.
// Everything else, any painter that is scaled or rotated, and everything under a style other than
// Fusion (another may animate a frame by a state that a kept picture would freeze) goes to the
// style as it is. The pictures are kept under keys made of the drawing's inputs (size, state, line widths and
// colours, never a palette's serial number), so a palette set anew finds the same picture and they
// stay a handful.

#include <QProxyStyle>

#include <memory>

namespace vorn::ui {

class PanelCacheStyle : public QProxyStyle {
    Q_OBJECT
public:
    // Takes over `base`; without one, the style the application would have had.
    explicit PanelCacheStyle(QStyle* base = nullptr);
    ~PanelCacheStyle() override;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;

private:
    // Whether pictures are kept at all: under Fusion, the style the tool is drawn with.
    [[nodiscard]] bool keeps() const;

    struct Pictures;
    std::unique_ptr<Pictures> m_pictures;
};

// Puts a PanelCacheStyle over the application's style, before any widget is made.
void useCachedPanels();

}  // namespace vorn::ui
