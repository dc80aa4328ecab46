#pragma once
// One name per register in every view (the compare page, the customer report, vornsim-cli): the
// caption the register page gives the register's editor, else the name TESTER.INI gives it, else
// the register's own name.

#include <QString>

namespace vorn::model {

// The register page's caption of register n (1..32) as a technician reads it there, the regime
// group with the section and row of a position or speed editor ("bieg jałowy – szybkość silnika
// krok. dół"); empty for a register the register page does not show.
[[nodiscard]] QString registerPageCaption(int number);

// The name register n goes by: its settings caption, else iniName (TESTER.INI's; pass it empty
// where the file gives none), else its own name, else "registr n".
[[nodiscard]] QString registerDisplayName(int number, const QString& iniName = {});

}  // namespace vorn::model
