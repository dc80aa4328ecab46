#pragma once
// The register page's shapes as data: the regime and TPS groups, the numeric edits' panels, where a
// register table's editors go, the "zapisz" buttons, the command buttons and the status groups.
// The view builds the page from these rows and the register table. Texts are UTF-8.

#include "model/Registers.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::pages {

// Rows of one regime group, top to bottom: position Max, position Min, speed "góra", speed "dół".
enum class RegimeRow : int { DorMax = 0, DorMin = 1, RychMax = 2, RychMin = 3 };
inline constexpr int kRegimeRows = 4;

struct RegimeGroupSpec {
    std::string_view group;
    std::string_view caption;
    std::string_view prefix;  // of the object names of its section labels
    model::Regime regime;
};
inline constexpr std::array<RegimeGroupSpec, model::kRegimeCount> kRegimeGroups{{
    {"GroupBox2", "bieg jałowy", "Vol", model::Regime::Idle},
    {"GroupBox10", "małe obciążenie", "Maly", model::Regime::Small},
    {"GroupBox11", "duże obciążenie", "Velky", model::Regime::Large},
    {"GroupBox12", "maxymalne", "Max", model::Regime::Maximum},
}};

// Labels beside the editors of a regime group, in RegimeRow order, and the two section labels.
inline constexpr std::array<std::string_view, kRegimeRows> kRegimeRowLabels{"MAX", "MIN", "góra", "dół"};
inline constexpr std::string_view kPositionSection = "pozycia silnika krok.";
inline constexpr std::string_view kSpeedSection = "szybkość silnika krok.";

// The TPS threshold groups, each lying across the boundary of the two regimes it separates; the
// TPS boundary registers fill them in register order.
struct TpsGroupSpec {
    std::string_view group;
    std::string_view caption;
};
inline constexpr std::array<TpsGroupSpec, 3> kTpsGroups{{
    {"GroupBox6", "1 granica TPSu"},
    {"GroupBox7", "2 garnica TPSu"},
    {"GroupBox8", "3 granica TPSu"},
}};

// The captioned panels of the numeric edits at the top left of the register page, top to bottom.
// A numeric register not listed here comes below them, captioned with its name.
struct NumericEditSpec {
    std::string_view edit;
    std::string_view panelCaption;
};
inline constexpr std::array<NumericEditSpec, 3> kNumericEdits{{
    {"HraNapLambda", "granica lambdy"},
    {"CasIgnLambdy", "czas ignor lambgy"},
    {"VychPolMotoru", "pozycja wyjśćiowa"},
}};

// Where the registers of a register table go on the register page. A slot without a register of
// its role stays empty: no editor, no button, no handler.
struct RegistersSlots {
    std::vector<const model::RegisterRow*> numeric;                 // top to bottom
    std::array<const model::RegisterRow*, kTpsGroups.size()> tps{};  // one a TPS group
    // [group][RegimeRow]
    std::array<std::array<const model::RegisterRow*, kRegimeRows>, model::kRegimeCount> regime{};
};
[[nodiscard]] RegistersSlots registersSlots(model::RegisterTable table);

// One "zapisz" button of the register page: the editor whose register it writes by itself.
struct ZapiszRow {
    std::string_view button;
    std::string_view editor;
    int registerNumber;  // block byte; the frame names it by model::RegisterCode()
};
// Every "zapisz" button of a table's register page: the TPS groups, then each regime group's
// DorMax, DorMin, RychMax, RychMin.
[[nodiscard]] std::vector<ZapiszRow> zapiszRows(model::RegisterTable table);
// Those of the unit's own register table.
[[nodiscard]] const std::vector<ZapiszRow>& zapiszButtons();
[[nodiscard]] const ZapiszRow* findZapiszByButton(std::string_view button);
[[nodiscard]] const ZapiszRow* findZapiszByEditor(std::string_view editor);

// The six command buttons: Button1..3 the left column, Button4..6 the right one, top to bottom.
// The captions here are the window's own; start-up replaces them from the settings file.
struct CommandButtonSpec {
    std::string_view button;
    std::string_view caption;
    int column;
    int row;
};
inline constexpr std::array<CommandButtonSpec, 6> kCommandButtons{{
    {"Button1", "Odešli do ŘJ", 0, 0},
    {"Button2", "Načti z ŘJ", 0, 1},
    {"Button3", "Konec", 0, 2},
    {"Button4", "RAM->EEPROM", 1, 0},
    {"Button5", "Tovární reset", 1, 1},
    {"Button6", "EEPROM -> RAM", 1, 2},
}};
// Focus reaches the command buttons in this order, after the regime groups.
inline constexpr std::array<std::string_view, 6> kCommandButtonFocusOrder{
    "Button3", "Button2", "Button1", "Button4", "Button5", "Button6"};

// The status groups at the bottom of the register page are the register table's status rows, left
// to right in register order: a group named after the row's label ("STAVJ" -> "StavjGroup") holding
// the caption (the register's name) and the value label (the row's editor), eight digits 0 and 1.
[[nodiscard]] std::string statusGroupName(const model::RegisterRow& row);

// The small bars of " Aktualní " and the markers over them, where the view first puts them.
inline constexpr int kLiveGaugeLeft = 130;
inline constexpr int kLiveGaugeWidth = 100;
inline constexpr int kLiveMarkerWidth = 10;
inline constexpr int kLiveMarkerHeight = 30;
inline constexpr int kLiveMarkerStartLeft = 125;

}  // namespace vorn::pages
