// Controls a block changes ask to be repainted top to bottom and left to right: each is painted
// once in the next frame, in that order, and no other control is.

#include "ui/WidgetKit.h"

#include <QApplication>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace vorn::ui {
namespace {

// An opaque control that notes its paints.
class Cell : public QWidget {
public:
    Cell(QWidget* parent, int number, std::vector<int>& painted) : QWidget(parent), m_number(number), m_painted(painted)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        m_painted.push_back(m_number);
        QPainter(this).fillRect(rect(), Qt::white);
    }

private:
    int m_number;
    std::vector<int>& m_painted;
};

TEST(UpdateInScreenOrder, PaintsEachAskedControlOnceTopToBottomAndLeftToRight)
{
    // Three boxes side by side, three cells in each, one above the other: cell 3 * row + column.
    std::vector<int> painted;
    QWidget window;
    window.resize(330, 130);
    std::vector<Cell*> cells(9);
    for (int column = 0; column < 3; ++column) {
        auto* box = new QWidget(&window);
        box->setGeometry(10 + 110 * column, 10, 100, 110);
        for (int row = 0; row < 3; ++row) {
            auto* cell = new Cell(box, 3 * row + column, painted);
            cell->setGeometry(5, 5 + 35 * row, 90, 30);
            cells[static_cast<std::size_t>(3 * row + column)] = cell;
        }
    }
    window.show();
    QApplication::processEvents();

    struct Case {
        const char* what;
        std::vector<int> asked;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"box by box, as a page's table lists them", {0, 3, 6, 1, 4, 7, 2, 5, 8}, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {"backwards", {8, 7, 6, 5, 4, 3, 2, 1, 0}, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {"some, one of them twice", {7, 1, 7, 5}, {1, 5, 7}},
        {"none", {}, {}},
    };
    for (const Case& c : cases) {
        painted.clear();
        std::vector<QWidget*> asked;
        for (int n : c.asked)
            asked.push_back(cells[static_cast<std::size_t>(n)]);
        asked.push_back(nullptr);
        updateInScreenOrder(asked);
        QApplication::processEvents();
        EXPECT_EQ(painted, c.expected) << c.what;
    }
}

}  // namespace
}  // namespace vorn::ui
