#pragma once
// The unit's factory settings: what RAM and EEPROM hold when new and after a factory reset.

#include "model/ConfigBlock.h"

namespace vorn::sim {

// Registers 1..32 framed by 0x01 and 0x03:
// - TPS boundaries 40, 90, 150 (0.80 V, 1.80 V, 3.00 V), rising with load;
// - motor position limits per regime (Max above Min): idle 70/20, small 110/40, large 150/70,
//   maximum 200/100; start position 50;
// - motor speeds in the tool's encoding (byte = 256 - speed): 40, 60, 80 and 100 in both directions;
// - lambda threshold 30 counts (0.60 V, the middle of a 0-1.2 V probe), ignored for 1 s after a
//   change of regime; emulation "odcienta", 0-1.2 V probe, normal polarity.
[[nodiscard]] model::ConfigBytes factoryConfig();

}  // namespace vorn::sim
