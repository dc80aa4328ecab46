#pragma once
// A page's refresh that waits while the page is out of sight: asked for while another page of the
// window is in front, it runs once when the page comes into sight, however often it was asked for
// meanwhile. While the page is in sight, or its window is not on the screen at all, it runs at
// once. A page that only shows the block need not follow every read and load nobody looks at.

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace vorn::pages {

class InSight : public QObject {
public:
    // Owned by `owner` (whose state the refresh shows), watching `page`.
    InSight(QWidget& page, QObject& owner, std::function<void()> refresh);

    // Refreshes now, or when the page is next shown.
    void request();
    [[nodiscard]] bool pending() const { return m_pending; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    [[nodiscard]] bool inSight() const;

    QPointer<QWidget> m_page;
    std::function<void()> m_refresh;
    bool m_pending = false;
};

}  // namespace vorn::pages
