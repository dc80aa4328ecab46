#pragma once
// The command line of vornsim-cli: which command, on which files, with which options. Pure: it
// reads no file and opens no port, so every wrong argument is found before anything happens.

#include <QString>
#include <QStringList>

#include <optional>

namespace vorn::cli {

enum class Command { Help, Version, Read, Write, Show, Diff, Diag, ClearErrors, Monitor };

struct Invocation {
    Command command = Command::Help;
    QStringList files;           // read/write/show: one; diff: two
    QString port;                // --port; empty: Port of TESTER.INI in the current folder
    int timeoutMs = 2000;        // --timeout
    bool json = false;           // show, diff, diag
    bool store = false;          // write: RAM->EEPROM after the block
    bool verify = true;          // write: read back and compare (off with --no-verify)
    bool csv = false;            // monitor
    std::optional<int> count;    // monitor: stop after this many accepted polls
    QString vehicle;             // --vehicle: read, write and diag are filed under this vehicle

    // Whether the command talks to the unit (and so opens a port).
    [[nodiscard]] bool usesPort() const;
};

inline constexpr int kDefaultTimeoutMs = 2000;

// Parses the arguments after the program name. On a wrong argument returns nothing and says why in
// `error` (one line, Czech).
[[nodiscard]] std::optional<Invocation> parseCommandLine(const QStringList& arguments, QString& error);

// The usage text, as --help prints it and as a wrong argument repeats it on stderr.
[[nodiscard]] QString usageText();

}  // namespace vorn::cli
