#pragma once
// vornsim-cli as a whole: parses the command line, runs the command and gives its exit code.
// Results go to `out`, messages to `err`; both are UTF-8 text whatever the locale says.

#include "cli/CommandLine.h"
#include "cli/ExitCode.h"
#include "cli/Report.h"
#include "model/ConfigBlock.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace vorn::cli {

class UnitSession;

class Program {
public:
    using Sink = std::function<void(const QString& text)>;
    Program(Sink out, Sink err);

    // Runs the command the arguments (after the program name) ask for; returns the exit code.
    int run(const QStringList& arguments);

private:
    int runShow(const Invocation& inv);
    int runDiff(const Invocation& inv);
    int runOnUnit(const Invocation& inv);
    int read(const Invocation& inv, UnitSession& session);
    int write(const Invocation& inv, UnitSession& session);
    int diag(const Invocation& inv, UnitSession& session);
    int clearErrors(const Invocation& inv, UnitSession& session);
    int monitor(const Invocation& inv, UnitSession& session);

    // A failed wait as a message and its exit code.
    int waitFailed(int outcome, const Invocation& inv, UnitSession& session);
    void message(const QString& text);
    // --vehicle: the vehicle's folder under data/vozidla of the current folder, made (with its
    // registration as its details) when new; empty after a message when it cannot be.
    [[nodiscard]] QString vehicleFolder(const Invocation& inv);
    // A configuration the unit holds (read from it or sent to it), into the vehicle's history.
    [[nodiscard]] bool fileConfiguration(const model::ConfigBytes& block, bool sent);
    [[nodiscard]] RegisterNames registerNames() const;

    Sink m_out;
    Sink m_err;
    QString m_portName;
    int m_pollIntervalMs = 250;
    QString m_vehicleFolder;  // empty without --vehicle
};

}  // namespace vorn::cli
