#pragma once
// The pages of the window's tab control as data: their order, object names and captions. What each
// page holds is its view's own table (pages/<tab>/<Tab>Layout.h). Texts are UTF-8.

#include <array>
#include <string_view>

namespace vorn::ui {

// Pages of PageControl1, in order.
// The last three are the tool's own: the comparison of configurations, the live chart and the
// calibration procedures; a page
// whose view is not added is simply not there.
enum class Page : int {
    Registers = 0, Readout = 1, Files = 2, LambdaTps = 3, Diagnostics = 4, Compare = 5, Chart = 6, Calibration = 7
};
inline constexpr int kPageCount = 8;

struct PageSpec {
    std::string_view name;     // TabSheetN
    std::string_view caption;
};
inline constexpr std::array<PageSpec, kPageCount> kPages{{
    {"TabSheet1", "Nastawienia"},
    {"TabSheet2", "odczyt "},
    {"TabSheet3", "Servis"},
    {"TabSheet4", "Lambda / TPS status"},
    {"TabSheet6", "On board diagnostics"},
    {"TabSheet7", "Porovnání"},
    {"TabSheet8", "Graf"},
    {"TabSheet9", "Kalibrace"},
}};

}  // namespace vorn::ui
