#pragma once
// The exit codes of vornsim-cli, the same for every command.

namespace vorn::cli {

enum class ExitCode : int {
    Done = 0,            // done; for diff: no differences
    Differs = 1,         // diff found differences, or write read back a different block
    WrongArguments = 2,  // the usage goes to stderr
    PortUnavailable = 3, // the port cannot be opened, or went away while in use
    NoAnswer = 4,        // the unit gave no valid answer within the time-out
    BadFile = 5,         // a damaged or unreadable .cfg file, or one that cannot be written
};

// Ended by Ctrl+C or SIGTERM before the command was done: 128 + the signal's number, as a shell
// reports it. Ending a monitor that way is its ordinary end and gives Done.
[[nodiscard]] constexpr int interruptedExitCode(int signalNumber) { return 128 + signalNumber; }

[[nodiscard]] constexpr int code(ExitCode c) { return static_cast<int>(c); }

}  // namespace vorn::cli
