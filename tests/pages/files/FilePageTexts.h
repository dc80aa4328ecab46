#pragma once

// The window's texts that both test files of the Servis page look for.

#include <QString>

namespace vorn::testing::files {

inline const QString kTitleStart = QStringLiteral("Tester VornSim 2.0   -->  ");
inline const QString kCannotOpen = QStringLiteral("Konfigurační soubor nelze otevřít!");
inline const QString kCannotWrite = QStringLiteral("Konfigurační soubor nelze uložit!");

}  // namespace vorn::testing::files
