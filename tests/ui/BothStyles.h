#pragma once
// A control drawn its own way beside Qt's under both of the styles it may meet: plain Fusion, and
// the window's style (Fusion with its kept pictures). Tests derived from it run once under each.

#include "ui/PanelCacheStyle.h"

#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace vorn::ui::testing {

class BothStyles : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        fusion.reset(QStyleFactory::create(QStringLiteral("Fusion")));
        ASSERT_NE(fusion, nullptr);
        cached = std::make_unique<PanelCacheStyle>(QStyleFactory::create(QStringLiteral("Fusion")));
    }
    [[nodiscard]] QStyle* style() const { return GetParam() ? static_cast<QStyle*>(cached.get()) : fusion.get(); }

    std::unique_ptr<QStyle> fusion;
    std::unique_ptr<PanelCacheStyle> cached;
};

// Shows `root` with every control under it in `style` (none: the application's) and the focus on
// `elsewhere`, away from the controls compared (a focused field draws its outline in the highlight).
inline void showAwayFromFocus(QWidget& root, QStyle* style, QWidget* elsewhere)
{
    if (style)
        for (QWidget* w : root.findChildren<QWidget*>())
            w->setStyle(style);
    root.show();
    root.activateWindow();
    elsewhere->setFocus(Qt::OtherFocusReason);
}

// The parameter's name in a test's name.
inline std::string styleName(const ::testing::TestParamInfo<bool>& info)
{
    return info.param ? "WindowStyle" : "PlainFusion";
}

}  // namespace vorn::ui::testing
