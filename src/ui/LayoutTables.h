#pragma once
// The repeated shapes of the window as data: the window is built from these tables, and the
// controllers use the same rows to wire editors, "zapisz" buttons and registers without
// repeating the names. Texts are UTF-8.

#include "model/ConfigBlock.h"
#include "model/DiagBlock.h"
#include "model/Registers.h"

#include <array>
#include <string_view>
#include <vector>

namespace vorn::ui {

// Pages of PageControl1, in order.
enum class Page : int { Settings = 0, Readout = 1, Service = 2, LambdaTps = 3, Diagnostics = 4 };
inline constexpr int kPageCount = 5;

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
}};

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

// The captioned panels of the numeric edits at the top left of the settings page, top to bottom.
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

// Where the registers of a register table go on the settings page. A slot without a register of
// its role stays empty: no editor, no button, no handler.
struct SettingsSlots {
    std::vector<const model::RegisterRow*> numeric;                 // top to bottom
    std::array<const model::RegisterRow*, kTpsGroups.size()> tps{};  // one a TPS group
    // [group][RegimeRow]
    std::array<std::array<const model::RegisterRow*, kRegimeRows>, model::kRegimeCount> regime{};
};
[[nodiscard]] SettingsSlots settingsSlots(model::RegisterTable table);

// One "zapisz" button of the settings page: the editor whose register it writes by itself.
struct ZapiszRow {
    std::string_view button;
    std::string_view editor;
    int registerNumber;  // block byte; the frame names it by model::RegisterCode()
};
// Every "zapisz" button of a table's settings page: the TPS groups, then each regime group's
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

// The three status groups at the bottom of the settings page: caption label and value label.
struct StatusGroupSpec {
    std::string_view group;
    std::string_view caption;
    std::string_view value;  // the value label, eight digits 0 and 1
};
inline constexpr std::array<StatusGroupSpec, 3> kStatusGroups{{
    {"StavjGroup", "STAVJ", "STAVJ"},
    {"TpsstGroup", "TPSST", "TPSST"},
    {"LamstGroup", "LAMST", "LAMST"},
}};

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
// Geometry the live monitor relies on when it places markers.
inline constexpr int kReadoutGaugeLeft = 20;
inline constexpr int kReadoutGaugeWidth = 600;
inline constexpr int kReadoutMarkerWidth = 20;
inline constexpr int kReadoutMarkerHeight = 30;
inline constexpr int kReadoutMarkerStartLeft = 10;
inline constexpr int kLiveGaugeLeft = 130;
inline constexpr int kLiveGaugeWidth = 100;
inline constexpr int kLiveMarkerWidth = 10;
inline constexpr int kLiveMarkerHeight = 30;
inline constexpr int kLiveMarkerStartLeft = 125;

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

// The identity and history fields of the diagnostics page: three columns of label and edit.
struct DiagFieldSpec {
    std::string_view caption;
    std::string_view edit;
    int row;
    int column;
};
// The captions are the record's own (model/DiagBlock.h); the page adds where each field sits.
inline constexpr std::array<DiagFieldSpec, 8> kDiagFields{{
    {model::kDiagFieldCaptions[0].caption, model::kDiagFieldCaptions[0].control, 0, 0},
    {model::kDiagFieldCaptions[1].caption, model::kDiagFieldCaptions[1].control, 0, 1},
    {model::kDiagFieldCaptions[2].caption, model::kDiagFieldCaptions[2].control, 0, 2},
    {model::kDiagFieldCaptions[3].caption, model::kDiagFieldCaptions[3].control, 1, 0},
    {model::kDiagFieldCaptions[4].caption, model::kDiagFieldCaptions[4].control, 1, 1},
    {model::kDiagFieldCaptions[5].caption, model::kDiagFieldCaptions[5].control, 2, 0},
    {model::kDiagFieldCaptions[6].caption, model::kDiagFieldCaptions[6].control, 2, 1},
    {model::kDiagFieldCaptions[7].caption, model::kDiagFieldCaptions[7].control, 2, 2},
}};

// The error counters: one row a regime, rich in "bogata", lean in "uboga" (model/DiagBlock.h).
using model::kDiagErrorRowCaptions;

// The buttons of the diagnostics page, left to right.
inline constexpr std::array<std::array<std::string_view, 2>, 3> kDiagButtons{{
    {"Button33", "kasowanie błędów"},
    {"Button28", "odczytanie "},
    {"Button34", "zapis servisu"},
}};

}  // namespace vorn::ui
