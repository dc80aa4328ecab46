#pragma once
// A control drawn its own way beside Qt's under both of the styles it may meet: plain Fusion, and
// the window's style (Fusion with its kept pictures). Tests derived from it run once under each.

#include "ui/PanelCacheStyle.h"

#include <QStyle>
#include <QStyleFactory>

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

// The parameter's name in a test's name.
inline std::string styleName(const ::testing::TestParamInfo<bool>& info)
{
    return info.param ? "WindowStyle" : "PlainFusion";
}

}  // namespace vorn::ui::testing
