#pragma once
// vornsim-unit as a child process for the soak: started with options, the path of its line read
// from its first line of output, and control commands written to its standard input. Answers come
// one line per command, in order; during a run they are taken asynchronously, so that waiting for
// one never stalls an event loop that a tool under test shares.

#include <QObject>
#include <QProcess>
#include <QStringList>

#include <deque>
#include <functional>
#include <string>

namespace vorn::soak {

class UnitProcess : public QObject {
    Q_OBJECT
public:
    using Answer = std::function<void(const std::string& line)>;

    // stderrFile: where the unit's standard error goes; empty: to ours.
    explicit UnitProcess(QString program, const QString& stderrFile = {}, QObject* parent = nullptr);
    ~UnitProcess() override;

    // Starts the unit and waits (blocking, before any run) for the path of its line.
    bool start(const QStringList& arguments, std::string& error);
    [[nodiscard]] const std::string& firstPath() const { return m_path; }
    [[nodiscard]] qint64 pid() const { return m_process.processId(); }
    [[nodiscard]] bool running() const { return m_process.state() == QProcess::Running; }

    // Sends a command; its answer comes to `answer` once the event loop has read it.
    void ask(const std::string& command, Answer answer = {});
    // Commands still waiting for their answers.
    [[nodiscard]] std::size_t outstanding() const { return m_waiting.size(); }
    // Sends a command and waits for its answer without an event loop; for tests and for the time
    // before and after a run, when nothing else is outstanding. Empty on time-out.
    std::string command(const std::string& command, int timeoutMs = 5000);

    // Closes standard input and waits for the unit to end; its exit code, or -1 if it had to be
    // killed.
    int stop(int timeoutMs = 5000);

private:
    void onOutput();

    QProcess m_process;
    std::string m_path;
    std::deque<Answer> m_waiting;
};

// The value of `key=N` in a stats line; 0 when it is missing.
[[nodiscard]] std::uint64_t statValue(const std::string& statsLine, const std::string& key);

}  // namespace vorn::soak
