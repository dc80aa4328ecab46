#pragma once

// The window's texts that both service test files look for.

#include <QString>

namespace vorn::testing::service {

inline const QString kTitleStart = QStringLiteral("Tester VornSim 2.0   -->  ");
inline const QString kCannotOpen = QStringLiteral("Konfigurační soubor nelze otevřít!");
inline const QString kCannotWrite = QStringLiteral("Konfigurační soubor nelze uložit!");

}  // namespace vorn::testing::service
