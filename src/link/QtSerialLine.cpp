#include "link/QtSerialLine.h"

#include <QSerialPortInfo>

#if defined(Q_OS_UNIX)
#include <poll.h>
#include <unistd.h>
#include <sys/ioctl.h>
#include <termios.h>
#endif

namespace vorn::link {

QtSerialLine::QtSerialLine(QObject* parent) : QObject(parent)
{
    connect(&m_port, &QSerialPort::readyRead, this, &QtSerialLine::onReadyRead);
    connect(&m_port, &QSerialPort::errorOccurred, this, &QtSerialLine::onError);
    // Bytes the system could not take at once wait in QSerialPort's buffer; whoever counts a pause
    // from when they left must hear when they really go.
    connect(&m_port, &QSerialPort::bytesWritten, this, [this] {
        if (!m_holding)
            return;
        m_holding = m_port.bytesToWrite() > 0;
        if (onQueueMoved)
            onQueueMoved();
    });
}

QtSerialLine::~QtSerialLine()
{
    m_port.disconnect(this);
    if (m_port.isOpen())
        m_port.close();
}

std::string QtSerialLine::describe(QSerialPort::SerialPortError error, const QString& portName,
                                   const QString& systemText)
{
    QString text;
    switch (error) {
    case QSerialPort::DeviceNotFoundError:
        text = QStringLiteral("port %1 neexistuje").arg(portName);
        break;
    case QSerialPort::PermissionError:
        text = QStringLiteral("port %1 používá jiný program, nebo k němu chybí oprávnění "
                              "(v Linuxu skupina dialout)")
                   .arg(portName);
        break;
    case QSerialPort::OpenError:
        text = QStringLiteral("port %1 je už otevřen").arg(portName);
        break;
    case QSerialPort::ResourceError:
        text = QStringLiteral("port %1 zmizel (odpojený kabel nebo převodník)").arg(portName);
        break;
    case QSerialPort::ReadError:
        text = QStringLiteral("čtení z portu %1 selhalo").arg(portName);
        break;
    case QSerialPort::WriteError:
        text = QStringLiteral("zápis na port %1 selhal").arg(portName);
        break;
    default:
        text = QStringLiteral("port %1 hlásí chybu č. %2").arg(portName).arg(static_cast<int>(error));
        // Nothing above says what went wrong: the system's own words (English) are all there is.
        if (!systemText.trimmed().isEmpty())
            text += QStringLiteral(" (%1)").arg(systemText.trimmed());
        break;
    }
    // For the errors named above the system's own text is English and says no more: it is left out.
    return text.toStdString();
}

bool QtSerialLine::open(const std::string& name, std::string& error)
{
    if (m_port.isOpen())
        m_port.close();
    m_failed = false;
    m_port.setPortName(QString::fromStdString(name));
    m_port.setBaudRate(QSerialPort::Baud9600);
    m_port.setDataBits(QSerialPort::Data8);
    m_port.setParity(QSerialPort::NoParity);
    m_port.setStopBits(QSerialPort::OneStop);
    m_port.setFlowControl(QSerialPort::NoFlowControl);
    m_openFailure = OpenFailure::None;
    if (!m_port.open(QIODevice::ReadWrite)) {
        switch (m_port.error()) {
        case QSerialPort::DeviceNotFoundError:
            m_openFailure = OpenFailure::NotFound;
            break;
        case QSerialPort::PermissionError: {
            // Qt says the same for a port another program holds (its lock, or the port opened for
            // itself alone) and for one this user may not open: the device's own rights tell.
            bool mayOpen = true;
#if defined(Q_OS_UNIX)
            const QString given = QString::fromStdString(name);
            const QByteArray path =
                (given.startsWith(QLatin1Char('/')) ? given : QStringLiteral("/dev/") + given).toLocal8Bit();
            mayOpen = ::access(path.constData(), R_OK | W_OK) == 0;
#endif
            m_openFailure = mayOpen ? OpenFailure::Busy : OpenFailure::NoPermission;
            break;
        }
        default:
            m_openFailure = OpenFailure::Other;
            break;
        }
        error = describe(m_port.error(), m_port.portName(), m_port.errorString());
        m_port.clearError();
        return false;
    }
    // RTS stays low; DTR is the engine's business. A pseudo-terminal has neither.
    m_port.setRequestToSend(false);
    m_port.clearError();
    m_holding = false;
    return true;
}

void QtSerialLine::close()
{
    if (m_port.isOpen())
        m_port.close();
    m_port.clearError();
}

bool QtSerialLine::isOpen() const { return m_port.isOpen(); }

void QtSerialLine::setDtr(bool on)
{
    if (!m_port.isOpen())
        return;
    // On a pseudo-terminal this fails with "unsupported operation": harmless.
    m_port.setDataTerminalReady(on);
    if (m_port.error() == QSerialPort::UnsupportedOperationError)
        m_port.clearError();
}

bool QtSerialLine::write(std::span<const std::uint8_t> bytes)
{
    if (!m_port.isOpen() || m_failed)
        return false;
    const auto n = m_port.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    if (n != static_cast<qint64>(bytes.size()))
        return false;
    // QSerialPort would keep the bytes until the event loop runs next: on a busy thread they would
    // leave late, after the 50 ms before a second stage had begun to run. Handed to the system now,
    // they leave as they are written; what it cannot take yet stays counted in bytesQueued().
    // Only while the system has room: QSerialPort takes a refused write (a full buffer) for a
    // failed port; the rest then goes from the event loop as the line drains.
    if (systemHasRoom())
        m_port.flush();
    if (m_port.bytesToWrite() > 0)
        m_holding = true;
    return !m_failed;  // the hand-over itself may have found the port gone
}

bool QtSerialLine::systemHasRoom() const
{
#if defined(Q_OS_UNIX)
    pollfd p{static_cast<int>(m_port.handle()), POLLOUT, 0};
    return ::poll(&p, 1, 0) == 1 && (p.revents & POLLOUT) != 0;
#else
    return true;
#endif
}

std::size_t QtSerialLine::bytesQueued() const
{
    if (!m_port.isOpen())
        return 0;
    qint64 queued = m_port.bytesToWrite();
#if defined(Q_OS_UNIX) && defined(TIOCOUTQ)
    int inDriver = 0;
    if (::ioctl(m_port.handle(), TIOCOUTQ, &inDriver) == 0 && inDriver > 0)
        queued += inDriver;
#endif
    return queued > 0 ? static_cast<std::size_t>(queued) : 0;
}

void QtSerialLine::onReadyRead()
{
    if (m_failed)
        return;
    const QByteArray data = m_port.readAll();
    if (data.isEmpty() || !onBytes)
        return;
    onBytes(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(data.constData()),
                                          static_cast<std::size_t>(data.size())));
}

void QtSerialLine::onError(QSerialPort::SerialPortError error)
{
    switch (error) {
    case QSerialPort::NoError:
    case QSerialPort::UnsupportedOperationError:  // DTR on a pseudo-terminal
    case QSerialPort::TimeoutError:
        return;
    case QSerialPort::DeviceNotFoundError:
    case QSerialPort::PermissionError:
    case QSerialPort::OpenError:
        return;  // reported by open() itself
    default:
        break;
    }
    if (!m_port.isOpen() || m_failed)
        return;
    // After a hang-up the port reports a read error hundreds of thousands of times a second while
    // it stays open: close on the first one and report it once.
    m_failed = true;
    const std::string reason = describe(error, m_port.portName(), m_port.errorString());
    m_port.close();
    m_port.clearError();
    if (onFailure)
        onFailure(reason);
}

}  // namespace vorn::link
