#pragma once
// The diagnostics page's fields and buttons as data; the captions are the record's own
// (model/DiagBlock.h). Texts are UTF-8.

#include "model/DiagBlock.h"

#include <array>
#include <string_view>
#include <vector>

namespace vorn::pages {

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

}  // namespace vorn::pages
