#pragma once
// The serial line on QSerialPort: 9600 baud, 8 data bits, no parity, one stop bit, no flow control.

#include "link/Port.h"

#include <QObject>
#include <QSerialPort>

namespace vorn::link {

class QtSerialLine : public QObject, public Port {
    Q_OBJECT
public:
    explicit QtSerialLine(QObject* parent = nullptr);
    ~QtSerialLine() override;

    bool open(const std::string& name, std::string& error) override;
    void close() override;
    [[nodiscard]] bool isOpen() const override;
    void setDtr(bool on) override;
    bool write(std::span<const std::uint8_t> bytes) override;
    // Bytes written but not yet on the line: in QSerialPort's buffer (it passes them on from the
    // event loop, and closing the port throws away what it still holds) or in the driver's queue.
    [[nodiscard]] std::size_t bytesQueued() const override;
    [[nodiscard]] OpenFailure lastOpenFailure() const override { return m_openFailure; }

    // A plain-words reason for a failure to open or a loss of the port. An error without words of
    // its own keeps its number and the system's text (systemText, QSerialPort::errorString()), so
    // that the cause can still be looked up.
    [[nodiscard]] static std::string describe(QSerialPort::SerialPortError error, const QString& portName,
                                              const QString& systemText = {});

private:
    [[nodiscard]] bool systemHasRoom() const;
    void onReadyRead();
    void onError(QSerialPort::SerialPortError error);

    QSerialPort m_port;
    bool m_failed = false;
    OpenFailure m_openFailure = OpenFailure::None;
    bool m_holding = false;  // QSerialPort holds written bytes the system did not take yet
};

}  // namespace vorn::link
