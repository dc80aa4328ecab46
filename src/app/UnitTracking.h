#pragma once
// What a frame that left the line did to the unit's content, told to the document by the operation
// it belongs to and what the frame is (never read back from its bytes): the whole block, one
// register (the STAVJ of a store included), the store to EEPROM, a reload from EEPROM or a factory
// reset, and an emulation, which leaves values of its own that the read-back at its end tells.

#include "link/Operation.h"
#include "model/ConfigDocument.h"

namespace vorn::app {

void trackSent(model::ConfigDocument& document, const link::SentFrame& frame);

}  // namespace vorn::app
