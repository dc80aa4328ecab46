#pragma once
// The read-out page's rows as data: caption, value, volts, bar and markers of each. Texts are UTF-8.


#include <array>
#include <string_view>
#include <vector>

namespace vorn::pages {

// The rows of the read-out page.
struct ReadoutRowSpec {
    std::string_view caption;
    std::string_view value;    // value label
    std::string_view voltage;  // voltage label, empty where the row has none
    std::string_view gauge;
    int maximum;
    int gaugeTop;
    int markerTop;
    std::array<std::string_view, 3> markers;  // unused entries empty
};
inline constexpr std::array<ReadoutRowSpec, 3> kReadoutRows{{
    {"Lambda", "L2", "NapetiL", "LaAnalog", 60, 110, 82, {"HraniceLambda", "", ""}},
    {"TPS", "L3", "NapetiT", "TPSAnalog", 255, 250, 220, {"TPS1", "TPS2", "TPS3"}},
    {"Position", "L4", "", "PolohaAnalog", 255, 390, 360, {"PolohaMax", "PolohaMin", ""}},
}};
// The bars and markers of the page, where the view first puts them (the controller reads their
// places from the widgets).
inline constexpr int kReadoutGaugeLeft = 20;
inline constexpr int kReadoutGaugeWidth = 600;
inline constexpr int kReadoutMarkerWidth = 20;
inline constexpr int kReadoutMarkerHeight = 30;
inline constexpr int kReadoutMarkerStartLeft = 10;

}  // namespace vorn::pages
