/*
 * Sorts the rows of a register table into the page's places by role and regime, and derives the
 * "zapisz" button list from that placement. The lookups by button and by editor search one shared
 * list built from the unit's own table. Slots keep pointers to rows and button rows keep views of
 * their names, so the table's storage must outlive both.
 */
#include "pages/registers/RegistersLayout.h"

#include <algorithm>

namespace vorn::pages {

RegistersSlots registersSlots(model::RegisterTable table)
{
    using model::Role;
    RegistersSlots placed;
    // The listed numeric edits first, in their order, then any other numeric register.
    for (const NumericEditSpec& entry : kNumericEdits)
        if (const model::RegisterRow* row = model::findRegister(entry.edit, table); row && row->role == Role::Numeric)
            placed.numeric.push_back(row);
    std::size_t tps = 0;
    for (const model::RegisterRow& row : table) {
        switch (row.role) {
        case Role::Numeric:
            // Compares row addresses, not contents, so a row placed by the first loop is not added
            // twice.
            if (std::find(placed.numeric.begin(), placed.numeric.end(), &row) == placed.numeric.end())
                placed.numeric.push_back(&row);
            break;
        case Role::TpsBoundary:
            // Boundaries fill the slots in table order; one beyond the third is dropped.
            if (tps < placed.tps.size())
                placed.tps[tps++] = &row;
            break;
        case Role::PositionMax:
        case Role::PositionMin:
        case Role::SpeedMax:
        case Role::SpeedMin: {
            // Without a regime there is no group to index.
            if (row.regime == model::Regime::None)
                break;
            const auto which = row.role == Role::PositionMax ? RegimeRow::DorMax
                : row.role == Role::PositionMin              ? RegimeRow::DorMin
                : row.role == Role::SpeedMax                 ? RegimeRow::RychMax
                                                             : RegimeRow::RychMin;
            auto& slot = placed.regime[static_cast<std::size_t>(row.regime)][static_cast<std::size_t>(which)];
            // The first row for a slot wins; a later duplicate is ignored.
            if (!slot)
                slot = &row;
            break;
        }
        default:
            break;
        }
    }
    return placed;
}

std::vector<ZapiszRow> zapiszRows(model::RegisterTable table)
{
    const RegistersSlots placed = registersSlots(table);
    std::vector<ZapiszRow> rows;
    const auto add = [&rows](const model::RegisterRow* row) {
        if (row && !row->button.empty())
            rows.push_back({row->button, row->editor, row->number});
    };
    for (const model::RegisterRow* row : placed.tps)
        add(row);
    for (const auto& group : placed.regime)
        for (const model::RegisterRow* row : group)
            add(row);
    return rows;
}

const std::vector<ZapiszRow>& zapiszButtons()
{
    // Built on the first call and kept until the program ends, so the pointers both lookups return
    // stay valid.
    static const std::vector<ZapiszRow> kRows = zapiszRows(model::registers());
    return kRows;
}

const ZapiszRow* findZapiszByButton(std::string_view button)
{
    for (const auto& row : zapiszButtons())
        if (row.button == button)
            return &row;
    return nullptr;
}

std::string statusGroupName(const model::RegisterRow& row)
{
    std::string name(row.editor);
    // Starts at 1 to keep the first letter as it is, and changes only A to Z, so digits pass
    // through.
    for (std::size_t i = 1; i < name.size(); ++i)
        if (name[i] >= 'A' && name[i] <= 'Z')
            name[i] = static_cast<char>(name[i] - 'A' + 'a');
    return name + "Group";
}

const ZapiszRow* findZapiszByEditor(std::string_view editor)
{
    for (const auto& row : zapiszButtons())
        if (row.editor == editor)
            return &row;
    return nullptr;
}

}  // namespace vorn::pages
