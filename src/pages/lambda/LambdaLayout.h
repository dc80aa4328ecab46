#pragma once
// The lambda/TPS page's radio groups and the labels of its emulation limit edits as data. Texts
// are UTF-8.

#include "model/Registers.h"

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

// The emulation-limit edits are the register table's rows of that role (Prom29..Prom32), in
// register order; beside each stands a label, whose window caption start-up replaces by the
// register's name.
inline constexpr int kLimitCount = model::countWithRole(model::Role::EmulationLimit);
struct LimitLabelSpec {
    std::string_view label;
    std::string_view caption;
};
inline constexpr std::array<LimitLabelSpec, kLimitCount> kLimitLabels{{
    {"Label34", "Hranice  Min 1"},
    {"Label35", "Hranice Max 1"},
    {"Label36", "Hranice  Min 2"},
    {"Label37", "Hranice Max 2"},
}};

}  // namespace vorn::pages
