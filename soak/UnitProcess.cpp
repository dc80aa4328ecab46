/*
 * Runs the simulated unit as a child process and pairs the lines it prints with the commands sent
 * to it. start() must come first: it takes the first line as the path, and only then is the output
 * connected to onOutput(). From there ask() queues a callback for each command and onOutput()
 * hands each line to the oldest one, so the pairing rests on order alone. command() does the same
 * while blocking, and stop() drops what is still waiting.
 */
#include "soak/UnitProcess.h"

#include <QDeadlineTimer>

#include <regex>

namespace vorn::soak {

UnitProcess::UnitProcess(QString program, const QString& stderrFile, QObject* parent) : QObject(parent)
{
    m_process.setProgram(std::move(program));
    if (stderrFile.isEmpty())
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    else
        m_process.setStandardErrorFile(stderrFile);
}

UnitProcess::~UnitProcess()
{
    if (m_process.state() != QProcess::NotRunning)
        stop(2000);
}

bool UnitProcess::start(const QStringList& arguments, std::string& error)
{
    m_process.setArguments(arguments);
    m_process.start();
    if (!m_process.waitForStarted(5000)) {
        error = "vornsim-unit did not start: " + m_process.errorString().toStdString();
        return false;
    }
    // One deadline for the whole wait: output may arrive in pieces, so several reads can pass
    // before a full line is there.
    QDeadlineTimer deadline(5000);
    while (!m_process.canReadLine()) {
        if (deadline.hasExpired() || !m_process.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
            error = "vornsim-unit gave no path of its line";
            return false;
        }
    }
    m_path = m_process.readLine().trimmed().toStdString();
    if (m_path.rfind("/dev/", 0) != 0) {
        error = "vornsim-unit gave no pseudo-terminal path, but: '" + m_path + "'";
        return false;
    }
    connect(&m_process, &QProcess::readyReadStandardOutput, this, &UnitProcess::onOutput);
    return true;
}

void UnitProcess::ask(const std::string& command, Answer answer)
{
    // Queued even when the callback is empty, for the unit's answer must still use up its place.
    m_waiting.push_back(std::move(answer));
    m_process.write(QByteArray::fromStdString(command + "\n"));
}

void UnitProcess::onOutput()
{
    while (m_process.canReadLine()) {
        const std::string line = m_process.readLine().trimmed().toStdString();
        if (m_waiting.empty())
            continue;  // nobody asked: not an answer
        // Taken off the queue before it is called, so that a callback may itself ask again.
        Answer answer = std::move(m_waiting.front());
        m_waiting.pop_front();
        if (answer)
            answer(line);
    }
}

std::string UnitProcess::command(const std::string& command, int timeoutMs)
{
    std::string result;
    bool answered = false;
    ask(command, [&](const std::string& line) {
        result = line;
        answered = true;
    });
    m_process.waitForBytesWritten(timeoutMs);
    QDeadlineTimer deadline(timeoutMs);
    while (!answered && !deadline.hasExpired()) {
        // The wait itself can emit the signal that runs onOutput(), so the answer may be in before
        // the call below, which then finds nothing left.
        if (!m_process.canReadLine() && !m_process.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            break;
        onOutput();
    }
    // The entry is emptied, not removed: the late line still uses it up, and later answers stay
    // with their own commands.
    if (!answered && !m_waiting.empty()) {
        m_waiting.back() = {};  // a late answer must not write into a finished call
    }
    return result;
}

int UnitProcess::stop(int timeoutMs)
{
    // Cut off before the wait, so that output of the ending unit calls no callback; those still
    // waiting are dropped uncalled.
    disconnect(&m_process, nullptr, this, nullptr);
    m_waiting.clear();
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(timeoutMs)) {
        m_process.kill();
        m_process.waitForFinished(timeoutMs);
        return -1;
    }
    // A unit that crashed gives -1 too, as its exit code means nothing.
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}

std::uint64_t statValue(const std::string& statsLine, const std::string& key)
{
    // The key must follow a space or the line's start, so "reply" does not match inside
    // "no-reply=3". It goes into the pattern as it is and must hold no special characters.
    const std::regex re("(^| )" + key + "=([0-9]+)");
    std::smatch m;
    return std::regex_search(statsLine, m, re) ? std::stoull(m[2].str()) : 0;
}

}  // namespace vorn::soak
