#pragma once
// A freshly built main window with its five pages for each test, shown and active so that focus and shortcuts work.

#include "pages/Pages.h"
#include "ui/MainWindow.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace vorn::ui::testing {

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<MainWindow>();
        m_views = pages::addPages(*window);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void TearDown() override { window.reset(); }

    // The pages' views of the window built last.
    [[nodiscard]] const pages::PageViews& views() const { return m_views; }

    std::unique_ptr<MainWindow> window;

private:
    pages::PageViews m_views;
};

}  // namespace vorn::ui::testing
