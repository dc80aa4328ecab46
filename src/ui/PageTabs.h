#pragma once
// The window's page control: a tab widget whose pages paint the tab pane's fill under themselves.
// A page is then opaque, and a control on it that changes (a register's field, a notice, a marker)
// repaints the page under it, not the window, the client area, the tab widget with its tab bar and
// pane, and the page stack as well.

#include <QColor>
#include <QHash>
#include <QTabWidget>

namespace vorn::ui {

class PageTabs : public QTabWidget {
    Q_OBJECT
public:
    explicit PageTabs(QWidget* parent = nullptr);

    // The colour the pane is filled with under `page` (in the page's colour group), or an
    // invalid colour where the pane under the page is not one colour (another style's gradient,
    // a frame line inside the page): then the page stays transparent.
    [[nodiscard]] QColor fillUnder(const QWidget* page) const;
    // The same, as found when the page was last shown, moved, resized or given a new palette or
    // style (and again when its colour group changes): a look-up, where fillUnder draws the pane.
    [[nodiscard]] QColor keptFillUnder(const QWidget* page) const;
    // The page control that holds `page` as one of its pages, or null.
    [[nodiscard]] static const PageTabs* holding(const QWidget* page);

protected:
    void tabInserted(int index) override;
    void tabRemoved(int index) override;

private:
    struct Sample {
        qint64 palette = 0;
        int group = -1;
        QSize pane;
        QRect page;
        const QStyle* style = nullptr;
        QColor fill;
    };
    mutable Sample m_sample;
    struct Kept {
        QColor fill;
        int group = -1;
    };
    mutable QHash<const QWidget*, Kept> m_kept;
    friend class FillUnderPage;
};

}  // namespace vorn::ui
