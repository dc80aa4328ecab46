#include "UnitProcess.h"

#include <QDeadlineTimer>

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
        return -1;
    }
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}

}  // namespace vorn::integration
