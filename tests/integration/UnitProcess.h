#pragma once
// vornsim-unit as a child process: started with options, its pseudo-terminal path read from the
// first line of its output, control commands written to its standard input and answered line by
// line, ended by closing its standard input.

#include <QProcess>
#include <QStringList>

#include <cstdint>
#include <string>
#include <vector>

namespace vorn::integration {

class UnitProcess {
public:
    UnitProcess() = default;
    ~UnitProcess();
    UnitProcess(const UnitProcess&) = delete;
    UnitProcess& operator=(const UnitProcess&) = delete;

    // The unit's standard error goes to this file instead of ours (with --verbose: the bytes in and
    // out with their times). Call before start().
    void setErrorLog(const QString& path) { m_errorLog = path; }

    // Starts the unit and waits for the path of the tool's side. False (and why) on failure.
    bool start(const QStringList& arguments, std::string& error);
    [[nodiscard]] const std::string& path() const { return m_path; }

    // Sends one command and returns the one line that answers it (empty on time-out).
    std::string command(const std::string& line, int timeoutMs = 5000);

    // Closes standard input and waits for the unit to end; returns its exit code (-1 if it had to
    // be killed).
    int stop(int timeoutMs = 5000);
    [[nodiscard]] qint64 pid() const { return m_process.processId(); }
    [[nodiscard]] bool running() const { return m_process.state() != QProcess::NotRunning; }

private:
    std::string readLine(int timeoutMs);

    QProcess m_process;
    std::string m_path;
    QString m_errorLog;
};

// A byte the unit received, with the unit's time for it, as its --verbose log writes it.
struct ByteIn {
    double atMs;
    std::uint8_t byte;
};
// Every byte in the unit's --verbose log of what it received (none if the log cannot be read).
[[nodiscard]] std::vector<ByteIn> bytesReceived(const QString& logPath);

}  // namespace vorn::integration
