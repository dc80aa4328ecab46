#pragma once
// What the commands print: the registers of a file, the differences of two, the diagnostics record
// and the monitor's lines, as text for a person or as one JSON document (or CSV) for a program.
// Pure functions of their inputs; the caller writes the result to stdout as UTF-8.

#include "model/ConfigBlock.h"
#include "model/DiagBlock.h"
#include "model/LoadRegime.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <array>
#include <cstdint>

namespace vorn::cli {

// The register names of TESTER.INI (section REGISTRY), index = register number 1..32.
using RegisterNames = std::array<QString, model::kRegisterCount + 1>;

// show: every register with its number, own name, byte, the value as the window shows it and its
// name from TESTER.INI.
[[nodiscard]] QString showText(const model::ConfigBytes& block, const RegisterNames& names);
[[nodiscard]] QByteArray showJson(const QString& file, const model::ConfigBytes& block, const RegisterNames& names);

// diff: the registers whose bytes differ, as show prints them, A beside B; "Žádný rozdíl." when none.
[[nodiscard]] bool blocksDiffer(const model::ConfigBytes& a, const model::ConfigBytes& b);
[[nodiscard]] QString diffText(const QString& fileA, const model::ConfigBytes& a, const QString& fileB,
                               const model::ConfigBytes& b, const RegisterNames& names);
[[nodiscard]] QByteArray diffJson(const QString& fileA, const model::ConfigBytes& a, const QString& fileB,
                                  const model::ConfigBytes& b, const RegisterNames& names);

// diag: the record under the captions of the diagnostics page, with the page's own texts.
[[nodiscard]] QString diagText(const model::DiagRecord& record);
[[nodiscard]] QByteArray diagJson(const model::DiagRecord& record, const std::array<std::uint8_t, 34>& reply);

// monitor: one line per accepted poll reply, the reading stamped as the window stamps its own
// (model::stampReading), its time counted since the monitor began (for --csv).
struct MonitorSample {
    QDateTime at;
    model::Reading reading;
};
[[nodiscard]] QString monitorLine(const MonitorSample& sample);
// --csv writes the window's recording format ("Otevřít záznam…" on the page "Graf" opens it): the
// header, the thresholds of the configuration read first, then one line a poll.
[[nodiscard]] QString monitorCsvHeader(const model::ConfigBlock& block);
[[nodiscard]] QString monitorCsvLine(const MonitorSample& sample);
// The name of a load regime as the diagnostics page captions its row.
[[nodiscard]] QString regimeName(model::Regime regime);

}  // namespace vorn::cli
