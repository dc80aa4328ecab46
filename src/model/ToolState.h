#pragma once
// The state the whole tool shares: the configuration image and the flags and copies that several
// parts of the window read and write. One instance, owned by the application object, handed by
// reference to the controllers that need it.

#include "model/ConfigBlock.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

namespace vorn::model {

struct ToolState {
    ConfigBlock block;

    // TPS rises with load (bit 0 of TPSST); true at start-up.
    bool tpsRising = true;
    // An emulation read-out runs: poll replies carry its state code instead of live values.
    bool emulationActive = false;

    // Status copies, each a byte held in a 32-bit integer. The committed ones follow the last shown
    // block or the last save of the lambda/TPS page; the working ones are being edited on that page.
    std::int32_t committedTpsst = 0;
    std::int32_t committedLamst = 0;
    std::int32_t workingTpsst = 0;
    std::int32_t workingLamst = 0;

    // The last live values.
    std::int32_t liveTps = 0;
    std::int32_t liveLambda = 0;
    std::int32_t livePosition = 0;

    // Mileage typed for the service record, and whether it was typed since the last diagnostics read.
    std::int32_t mileage = 0;
    bool mileageEdited = false;

    QString currentConfigFile = QStringLiteral("Novy.cfg");

    // Names from the settings file: registers 1..32 (index 0 unused) and emulation codes 0..127.
    std::array<QString, 33> registerNames{};
    std::array<QString, 128> emulationNames{};
};

inline const QString kTitlePrefix = QStringLiteral("Tester VornSim 2.0   --> ");

// The window title is the prefix, one blank and the current configuration file.
[[nodiscard]] inline QString windowTitle(const QString& currentConfigFile)
{
    return kTitlePrefix + QLatin1Char(' ') + currentConfigFile;
}

}  // namespace vorn::model
