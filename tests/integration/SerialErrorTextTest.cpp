// The words a serial-port failure is reported in: the known ones in plain Czech, an unknown one with
// its number and the system's own text, so that nothing the system said is lost.

#include "link/QtSerialLine.h"

#include <gtest/gtest.h>

namespace vorn::link {
namespace {

TEST(SerialErrorText, KnownErrorsInWordsAndAnUnknownOneKeepsItsNumberAndTheSystemsText)
{
    const QString port = QStringLiteral("/dev/ttyUSB0");
    const QString system = QStringLiteral("Input/output error");
    EXPECT_EQ(QtSerialLine::describe(QSerialPort::DeviceNotFoundError, port, system), "port /dev/ttyUSB0 neexistuje");
    EXPECT_EQ(QtSerialLine::describe(QSerialPort::ResourceError, port, system),
              "port /dev/ttyUSB0 zmizel (odpojený kabel nebo převodník)");
    EXPECT_EQ(QtSerialLine::describe(QSerialPort::UnknownError, port, system),
              "port /dev/ttyUSB0 hlásí chybu č. 8 (Input/output error)");
    EXPECT_EQ(QtSerialLine::describe(QSerialPort::NotOpenError, port, QStringLiteral("  ")),
              "port /dev/ttyUSB0 hlásí chybu č. 10");
}

}  // namespace
}  // namespace vorn::link
