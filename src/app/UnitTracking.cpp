/*
 * Sorts a sent frame first by its role and, for a command alone, by the purpose of its operation,
 * then makes at most one call on the document.
 */
#include "app/UnitTracking.h"

namespace vorn::app {

void trackSent(model::ConfigDocument& document, const link::SentFrame& frame)
{
    using link::FrameRole;
    using link::Purpose;
    const link::Operation& op = frame.operation;
    switch (frame.role) {
    case FrameRole::Block:
        document.sentBlock(frame.bytes);
        break;
    case FrameRole::RegisterWrite:
        document.sentRegister(op.registerNumber, op.value);
        break;
    case FrameRole::Command:
        switch (op.purpose) {
        case Purpose::StoreToEeprom:
            document.unitStored();
            break;
        case Purpose::LoadFromEeprom:
        case Purpose::FactoryReset:
            document.unitReloaded();
            break;
        case Purpose::StartEmulation:
            document.forgetUnit();
            break;
        // Commands with another purpose, like polls and service fields below, leave the document
        // as it was; a new purpose that changes the unit needs a case here.
        default:
            break;
        }
        break;
    case FrameRole::Poll:
    case FrameRole::ServiceField:
        break;
    }
}

}  // namespace vorn::app
