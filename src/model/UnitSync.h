#pragma once
// What the tool knows of the configuration in the unit: the register values it last read from the
// unit or sent to it (each known or not), the block as it last came in or went out whole (so that
// edits never sent can be told apart), and whether the unit's RAM was stored to EEPROM after the
// last send. Plain values; the document owns one and says when it changes.

#include "model/ConfigBlock.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace vorn::model {

enum class SyncState {
    Unknown,        // some register of the unit is not known (nothing read, or forgotten since)
    Same,           // the tool's block is what the unit holds, and it is stored
    Unsent,         // the tool's block differs from the unit's in some registers
    SentNotStored,  // the unit holds the tool's block, but not yet in EEPROM
};

// How one register of the tool stands to the unit's.
enum class RegisterMark { Same, Differs, Unknown };

struct SyncSummary {
    SyncState state = SyncState::Unknown;
    int unsent = 0;  // registers that differ from the unit's (when the unit is known)
    bool operator==(const SyncSummary&) const = default;
};

class UnitSync {
public:
    UnitSync();

    // The unit reported its configuration.
    void read(const ConfigBytes& block);
    // The unit reported its configuration for comparing: what it holds is known, the tool's block
    // stays, and so does the block as it last came in or went out.
    void observed(const ConfigBytes& block);
    // A configuration file replaced the tool's block; the unit is as it was.
    void loaded(const ConfigBytes& block);
    // The whole block went out to the unit.
    void sentBlock(const ConfigBytes& block);
    // One register went out to the unit.
    void sentRegister(int number, std::uint8_t value);
    // The unit stored its RAM to EEPROM.
    void stored();
    // The unit reloaded its RAM from EEPROM, or returned to its factory settings: its RAM is
    // whatever its EEPROM held, which the tool does not know; nothing sent is waiting for a store.
    void reloaded();
    // The line was opened again (possibly to another unit): nothing of its content is known. Sent
    // and not stored stays said: if it is the same unit, its RAM still waits for the store.
    void forgetUnit();

    [[nodiscard]] std::optional<std::uint8_t> unitValue(int number) const;
    [[nodiscard]] bool unitKnown() const;
    // Whether the tool's value of the register is known to be what the unit holds.
    [[nodiscard]] bool matches(int number, std::uint8_t toolValue) const;
    [[nodiscard]] RegisterMark mark(int number, std::uint8_t toolValue) const;
    [[nodiscard]] bool sentNotStored() const { return m_sentNotStored; }
    // Registers of the tool's block that were edited since the block last came in or went out.
    [[nodiscard]] int editsNeverSent(const ConfigBlock& tool) const;
    // Their numbers, for a block about to go out.
    [[nodiscard]] std::vector<int> editedRegisters(const ConfigBytes& block) const;
    // The block as it last came in (unit, file) or went out, with single registers sent since.
    [[nodiscard]] const ConfigBytes& settled() const { return m_settled; }

    [[nodiscard]] SyncSummary summary(const ConfigBlock& tool) const;
    // Registers whose value in the unit is known and differs from the tool's.
    [[nodiscard]] int differing(const ConfigBlock& tool) const;
    // Whether closing the tool would leave something behind: sent and not stored, or edits (or a
    // loaded file) not sent.
    [[nodiscard]] bool worthAsking(const ConfigBlock& tool) const;

private:
    std::array<std::optional<std::uint8_t>, kRegisterCount + 1> m_unit{};
    ConfigBytes m_settled{};
    bool m_sentNotStored = false;
};

// The status bar's words for a summary.
[[nodiscard]] QString syncText(const SyncSummary& summary);

}  // namespace vorn::model
