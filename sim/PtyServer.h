#pragma once
// Serves a SimUnit on a new pseudo-terminal pair: the unit sits on the master side, the tool opens
// the slave side (slavePath()) as its serial port. A pseudo-terminal hands bytes over at once, so
// the server writes each reply byte when the unit says it is due, which paces the line as 9600 8N1
// would.
//
// The loop is plain poll(): the master, standard input (control commands, and its end ends the
// server) and a signalfd for SIGINT, SIGTERM and SIGHUP. The unit itself never sees a clock: the
// server passes a monotonic time in.

#include "sim/Options.h"
#include "sim/SimUnit.h"

#include <cstdint>
#include <string>

namespace vorn::sim {

class PtyServer {
public:
    explicit PtyServer(SimUnit& unit);
    ~PtyServer();
    PtyServer(const PtyServer&) = delete;
    PtyServer& operator=(const PtyServer&) = delete;

    // Creates the pseudo-terminal pair in raw mode. On failure returns false and says why.
    [[nodiscard]] bool open(std::string& error);
    [[nodiscard]] const std::string& slavePath() const { return m_slavePath; }

    // Serves until a signal, "quit", or the end of standard input (when watched). Returns the
    // process exit code.
    int run(bool watchStdin, bool verbose);

    // One line of counters, as the "stats" command prints it.
    [[nodiscard]] std::string statsLine() const;

private:
    [[nodiscard]] Micros clock() const;
    void flushDue(bool verbose);
    void hangUp();
    void readMaster(bool verbose);
    bool readStdin();  // false when the server is to stop
    bool runCommand(const std::string& line);

    SimUnit& m_unit;
    int m_master = -1;
    int m_keepAlive = -1;  // our own descriptor of the slave, so the master never sees a hang-up
    std::string m_slavePath;
    std::int64_t m_startNs = 0;
    std::string m_stdinLine;
    std::uint64_t m_bytesLost = 0;  // nobody was reading the line
};

}  // namespace vorn::sim
