/*
 * Runs the simulated unit as a child process and talks to it in lines: a command goes to its
 * standard input, and the next line of its output is taken as the answer. start() has to succeed
 * first, because the first line printed is the terminal path and would otherwise be read as a
 * reply. Closing the input is the request to end. Apart from the process, a log file can be turned
 * into timed bytes.
 */
#include "UnitProcess.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>

namespace vorn::integration {

UnitProcess::~UnitProcess()
{
    if (running())
        stop(2000);
}

bool UnitProcess::start(const QStringList& arguments, std::string& error)
{
    m_process.setProgram(QStringLiteral(VORNSIM_UNIT_PATH));
    m_process.setArguments(arguments);
    if (m_errorLog.isEmpty()) {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    } else {
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.setStandardErrorFile(m_errorLog);
    }
    m_process.start();
    if (!m_process.waitForStarted(5000)) {
        error = "vornsim-unit did not start: " + m_process.errorString().toStdString();
        return false;
    }
    m_path = readLine(5000);
    // An empty string, from a timeout or an early exit, fails this test too.
    if (m_path.rfind("/dev/", 0) != 0) {
        error = "vornsim-unit gave no pseudo-terminal path, but: '" + m_path + "'";
        return false;
    }
    return true;
}

std::string UnitProcess::readLine(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!m_process.canReadLine()) {
        // One deadline covers all rounds, so output arriving in pieces cannot stretch the wait.
        if (deadline.hasExpired() || !m_process.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            return {};
    }
    return m_process.readLine().trimmed().toStdString();
}

std::string UnitProcess::command(const std::string& line, int timeoutMs)
{
    m_process.write(QByteArray::fromStdString(line + "\n"));
    m_process.waitForBytesWritten(timeoutMs);
    return readLine(timeoutMs);
}

int UnitProcess::stop(int timeoutMs)
{
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(timeoutMs)) {
        m_process.kill();
        m_process.waitForFinished(timeoutMs);
        // A unit that had to be killed never counts as a clean end.
        return -1;
    }
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}

std::vector<ByteIn> bytesReceived(const QString& logPath)
{
    QFile log(logPath);
    std::vector<ByteIn> out;
    if (!log.open(QIODevice::ReadOnly))
        return out;
    static const QRegularExpression line(QStringLiteral(R"(^\s*([0-9.]+) ms in  (.*)$)"));
    for (const QByteArray& raw : log.readAll().split('\n')) {
        const auto m = line.match(QString::fromLatin1(raw));
        if (!m.hasMatch())
            continue;
        const double at = m.captured(1).toDouble();
        // "12.5 ms in  01 FF" gives {12.5, 0x01} and {12.5, 0xFF}.
        for (const QString& hex : m.captured(2).split(u' ', Qt::SkipEmptyParts))
            out.push_back({at, static_cast<std::uint8_t>(hex.toUInt(nullptr, 16))});
    }
    return out;
}

}  // namespace vorn::integration
