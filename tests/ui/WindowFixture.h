#pragma once
// A freshly built main window for each test, shown and active so that focus and shortcuts work.

#include "ui/TForm2.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace vorn::ui::testing {

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<TForm2>();
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void TearDown() override { window.reset(); }

    std::unique_ptr<TForm2> window;
};

}  // namespace vorn::ui::testing
