#pragma once
// Two pictures of the same controls drawn two ways: every pixel the same, but for a step of one in
// a channel where a coloured text's edge is rounded once more (a kept picture holds the colour
// times the coverage, which is then laid over the box's colour; drawn straight, the two are mixed
// in one step). Says how many pixels differ and the first of them.

#include <QImage>
#include <QPoint>

#include <gtest/gtest.h>

#include <cstdlib>

namespace vorn::ui::testing {

inline ::testing::AssertionResult samePixels(const QImage& a, const QImage& b, const char* aName = "first",
                                             const char* bName = "second")
{
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    if (x.size() != y.size())
        return ::testing::AssertionFailure() << "the sizes differ";
    int differing = 0;
    QPoint first(-1, -1);
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col)
            if (const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
                std::abs(qRed(p) - qRed(q)) > 1 || std::abs(qGreen(p) - qGreen(q)) > 1
                || std::abs(qBlue(p) - qBlue(q)) > 1 || qAlpha(p) != qAlpha(q)) {
                if (differing++ == 0)
                    first = QPoint(col, row);
            }
    if (differing == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differing << " pixels differ, the first at " << first.x() << ","
                                         << first.y() << ": " << aName << " " << std::hex << x.pixel(first) << ", "
                                         << bName << " " << y.pixel(first);
}

}  // namespace vorn::ui::testing
