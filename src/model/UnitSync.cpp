/*
 * Keeps, register by register, what the unit is known to hold, beside a settled copy of the block
 * last exchanged and a flag for a send that still waits for a store. The event methods change this
 * state, and the queries compare it with a block the caller passes in, so no result is cached.
 * Register numbers index the arrays directly from 1, which leaves element 0 of the unit's array
 * unused.
 */
#include "model/UnitSync.h"

namespace vorn::model {

UnitSync::UnitSync() { m_settled = ConfigBlock().bytes(); }

void UnitSync::read(const ConfigBytes& block)
{
    for (int n = 1; n <= kRegisterCount; ++n)
        m_unit[static_cast<std::size_t>(n)] = block[static_cast<std::size_t>(n)];
    m_settled = block;
}

// Leaves m_settled alone, unlike read(), so edits in the tool still count as never sent after a
// comparison.
void UnitSync::observed(const ConfigBytes& block)
{
    for (int n = 1; n <= kRegisterCount; ++n)
        m_unit[static_cast<std::size_t>(n)] = block[static_cast<std::size_t>(n)];
}

void UnitSync::loaded(const ConfigBytes& block) { m_settled = block; }

int UnitSync::differing(const ConfigBlock& tool) const
{
    int count = 0;
    for (int n = 1; n <= kRegisterCount; ++n)
        count += mark(n, tool.reg(n)) == RegisterMark::Differs ? 1 : 0;
    return count;
}

void UnitSync::sentBlock(const ConfigBytes& block)
{
    read(block);
    m_sentNotStored = true;
}

void UnitSync::sentRegister(int number, std::uint8_t value)
{
    // A number out of range must not raise the flag either, since nothing is recorded for it.
    if (number < 1 || number > kRegisterCount)
        return;
    m_unit[static_cast<std::size_t>(number)] = value;
    m_settled[static_cast<std::size_t>(number)] = value;
    m_sentNotStored = true;
}

void UnitSync::stored() { m_sentNotStored = false; }

void UnitSync::reloaded()
{
    forgetUnit();
    m_sentNotStored = false;
}

void UnitSync::forgetUnit() { m_unit.fill(std::nullopt); }

std::optional<std::uint8_t> UnitSync::unitValue(int number) const
{
    if (number < 1 || number > kRegisterCount)
        return std::nullopt;
    return m_unit[static_cast<std::size_t>(number)];
}

bool UnitSync::unitKnown() const
{
    for (int n = 1; n <= kRegisterCount; ++n)
        if (!m_unit[static_cast<std::size_t>(n)])
            return false;
    return true;
}

bool UnitSync::matches(int number, std::uint8_t toolValue) const
{
    const auto unit = unitValue(number);
    return unit && *unit == toolValue;
}

// Keeps Unknown apart from Differs, so differing() skips a register for which matches() is merely
// false.
RegisterMark UnitSync::mark(int number, std::uint8_t toolValue) const
{
    const auto unit = unitValue(number);
    if (!unit)
        return RegisterMark::Unknown;
    return *unit == toolValue ? RegisterMark::Same : RegisterMark::Differs;
}

int UnitSync::editsNeverSent(const ConfigBlock& tool) const
{
    int count = 0;
    // Measured against the settled copy, so it works with the unit forgotten: a register settled
    // at 100 counts when edited to 120 and no longer when set back to 100.
    for (int n = 1; n <= kRegisterCount; ++n)
        count += tool.reg(n) != m_settled[static_cast<std::size_t>(n)] ? 1 : 0;
    return count;
}

std::vector<int> UnitSync::editedRegisters(const ConfigBytes& block) const
{
    std::vector<int> edited;
    for (int n = 1; n <= kRegisterCount; ++n)
        if (block[static_cast<std::size_t>(n)] != m_settled[static_cast<std::size_t>(n)])
            edited.push_back(n);
    return edited;
}

SyncSummary UnitSync::summary(const ConfigBlock& tool) const
{
    // Past this check every register is known, so a failed match below can only mean a different
    // value.
    if (!unitKnown())
        return {SyncState::Unknown, 0};
    int differing = 0;
    for (int n = 1; n <= kRegisterCount; ++n)
        differing += matches(n, tool.reg(n)) ? 0 : 1;
    if (differing > 0)
        return {SyncState::Unsent, differing};
    return {m_sentNotStored ? SyncState::SentNotStored : SyncState::Same, 0};
}

bool UnitSync::worthAsking(const ConfigBlock& tool) const
{
    // The first two tests work with the unit unknown; the summary adds differences seen through
    // observed() when nothing was edited.
    return m_sentNotStored || editsNeverSent(tool) > 0 || summary(tool).state == SyncState::Unsent;
}

QString syncText(const SyncSummary& summary)
{
    switch (summary.state) {
    case SyncState::Unknown:
        return QStringLiteral("nenačteno z ŘJ");
    case SyncState::Same:
        return QStringLiteral("shodné s ŘJ");
    case SyncState::SentNotStored:
        return QStringLiteral("odesláno, neuloženo do EEPROM");
    case SyncState::Unsent:
        break;
    }
    // Czech counts agree with the noun: 1 změna, 2-4 změny, 5 and more změn.
    const int n = summary.unsent;
    if (n == 1)
        return QStringLiteral("1 změna neodeslána");
    if (n >= 2 && n <= 4)
        return QStringLiteral("%1 změny neodeslány").arg(n);
    return QStringLiteral("%1 změn neodesláno").arg(n);
}

}  // namespace vorn::model
