#pragma once
// The lambda/TPS page's radio groups and emulation limit edits as data. Texts are UTF-8.


#include <array>
#include <string_view>
#include <vector>

namespace vorn::pages {

// The radio groups of the lambda/TPS page.
struct RadioSpec {
    std::string_view radio;
    std::string_view caption;
};
struct RadioGroupSpec {
    std::string_view group;
    std::string_view caption;
    std::array<RadioSpec, 4> radios;  // unused entries empty
};
inline constexpr std::array<RadioGroupSpec, 4> kRadioGroups{{
    {"GroupBox13", "typ emulacji lambdy",
     {{{"R00", "odcienta"}, {"R10", "równoległa"}, {"R01", "stała"}, {"R11", "zmienna"}}}},
    {"GroupBox9", "typ sondy lambda", {{{"Typ1", "0 - 1.2 V"}, {"Typ5", "0 - 5 V"}, {}, {}}}},
    {"GroupBox14", "lambda",
     {{{"TypNorm", "normalna  1V = bogata"}, {"TypOpak", "odwrotna  1V = uboga"}, {}, {}}}},
    {"GroupBox15", "TPS ", {{{"Stoupajici", "wzrastająncy"}, {"Klesajici", "malejąoncy"}, {}, {}}}},
}};

// The emulation-limit edits of the lambda/TPS page with the labels beside them.
struct LimitEditSpec {
    std::string_view edit;
    std::string_view label;
    std::string_view caption;  // replaced at start-up by the register's name
    int registerNumber;
};
inline constexpr std::array<LimitEditSpec, 4> kLimitEdits{{
    {"Prom29", "Label34", "Hranice  Min 1", 29},
    {"Prom30", "Label35", "Hranice Max 1", 30},
    {"Prom31", "Label36", "Hranice  Min 2", 31},
    {"Prom32", "Label37", "Hranice Max 2", 32},
}};

}  // namespace vorn::pages
