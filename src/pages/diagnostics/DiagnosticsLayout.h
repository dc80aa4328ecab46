#pragma once
// The diagnostics page's controls as data: the object name of the edit that shows each field of the
// record, where the identity fields sit, and the buttons. The captions are the record's own
// (model/DiagBlock.h). Texts are UTF-8. Constants only (no widgets), so that vornsim-cli's
// "diag --json" names each field by the page's control too.

#include "model/DiagBlock.h"

#include <array>
#include <string_view>

namespace vorn::pages {

// The edit of each field, by model::DiagField.
inline constexpr std::array<std::string_view, model::kDiagFieldCount> kDiagControls{
    "VJednotky", "CSerie", "RVyroby", "PCelkem", "PLPG", "STacho", "Servis", "CServisu",
    "CVB",       "CVC",    "CMB",     "CMC",     "CVEB", "CVEC",   "CMAB",   "CMAC",
};
[[nodiscard]] constexpr std::string_view diagControl(model::DiagField field)
{
    return kDiagControls[static_cast<std::size_t>(field)];
}
// The mileage, the one field the technician may type (for a service record).
inline constexpr model::DiagField kMileageField = model::DiagField::Mileage;

// The identity and history fields of the diagnostics page: three columns of label and edit, in
// the order of the record's captions.
struct DiagFieldPlace {
    int row;
    int column;
};
inline constexpr std::array<DiagFieldPlace, model::kDiagFieldCaptions.size()> kDiagFieldPlaces{{
    {0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {2, 0}, {2, 1}, {2, 2},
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
