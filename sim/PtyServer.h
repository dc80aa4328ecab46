#pragma once
// Serves a SimUnit on a new pseudo-terminal pair: the unit sits on the master side, the tool opens
// the slave side (slavePath()) as its serial port. A pseudo-terminal hands bytes over at once, so
// the server writes each reply byte when the unit says it is due, which paces the line as 9600 8N1
// would.
//
// The loop is plain poll(): the master, standard input (control commands, and its end ends the
// server) and a signalfd for SIGINT, SIGTERM and SIGHUP. The unit itself never sees a clock: the
// server passes a monotonic time in.
//
// A line can be replaced (replug()): the old pair closes, as when an adapter is pulled, and a new
// one opens. A pseudo-terminal gets a new path each time, so whoever wants to find the line again
// at one path asks for a symbolic link (setLinkPath()) that follows the current line: it points at
// the new line after a replug and goes away with a hang-up, as a pulled adapter's device node does.

#include "sim/Options.h"
#include "sim/SimUnit.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace vorn::sim {

class PtyServer {
public:
    explicit PtyServer(SimUnit& unit);
    ~PtyServer();
    PtyServer(const PtyServer&) = delete;
    PtyServer& operator=(const PtyServer&) = delete;

    // Before open(): the symbolic link to keep pointing at the current line. An existing file of
    // that name that is not a symbolic link is never replaced.
    void setLinkPath(std::string path) { m_linkPath = std::move(path); }
    // Before run(): writes each reply to the file once its last byte has gone out, one line each:
    // the milliseconds its last byte was written at, poll/config/diag, "whole" or the fault that
    // spoilt it ("lost" when the line would not take it), the bytes in hex, the milliseconds its
    // first byte was written at and the longest quiet between two writes of it. The first line is
    // "clock NS", the monotonic clock at the start; a hang-up and a new line are written as
    // "MS line hang-up" and "MS line replug", the first bytes that came on a line as "MS line
    // first-bytes".
    [[nodiscard]] bool openSentLog(const std::string& path, std::string& error);

    // Creates the pseudo-terminal pair in raw mode. On failure returns false and says why.
    [[nodiscard]] bool open(std::string& error);
    [[nodiscard]] const std::string& slavePath() const { return m_slavePath; }
    // Closes the line (if still there) and opens a new one; the unit answers again.
    [[nodiscard]] bool replug(std::string& error);

    // Serves until a signal, "quit", or the end of standard input (when watched). Returns the
    // process exit code.
    int run(bool watchStdin, bool verbose);

    // One line of counters, as the "stats" command prints it.
    [[nodiscard]] std::string statsLine() const;

private:
    [[nodiscard]] Micros clock() const;
    void flushDue(bool verbose);
    void writeSentLog(bool lineTookAll);
    void writeLineEvent(const char* what);
    void closeLine();
    [[nodiscard]] bool pointLink(std::string& error);
    void removeLink();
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
    std::uint64_t m_replugs = 0;
    std::string m_linkPath;
    bool m_linkMade = false;
    bool m_heardOnLine = false;  // bytes have come on the current line
    std::FILE* m_sentLog = nullptr;
};

}  // namespace vorn::sim
