#pragma once
// What the command-line tool knows of the register map, in one place: a register's own name, its
// encoding, and how the window shows its byte (speeds as the editor shows them, status bytes as
// eight binary digits, the rest as plain numbers). Everything else in cli/ asks this file.

#include "model/ConfigBlock.h"

#include <QString>

#include <cstdint>

namespace vorn::cli {

inline constexpr int kRegisterCount = model::kRegisterCount;

struct RegisterText {
    int number = 0;          // 1..32, also the block byte
    QString name;            // the register's own name ("VolRychMin"); empty where the tool names none
    std::uint8_t byte = 0;
    QString shown;           // as the window shows it; empty where the window does not show it
    QString encoding;        // "plain", "speed", "bits" or "raw"
};

// Register `number` (1..32) holding `byte`.
[[nodiscard]] RegisterText registerText(int number, std::uint8_t byte);

// The STAVJ byte that RAM->EEPROM writes: bit 6 set and bit 7 cleared, as the window's button does.
[[nodiscard]] std::uint8_t stavjForStore(const model::ConfigBytes& block);

}  // namespace vorn::cli
