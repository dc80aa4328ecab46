// The yardstick for the tool's cost per poll: the least a plain Qt Widgets program does to poll the
// unit and show what it answers. It opens the port with QSerialPort at 9600 8N1, writes the poll
// frame 02 0F 03 on a precise timer, reads the six-byte reply and, on every reply recognised by its
// lead and trail byte, puts TPS, lambda and the stepper position into three labels and three bars
// of one shown window. Nothing of the tool's own code is used.
//
// It keeps to the tool's poll cycle on the wire and to its framing: a reply is read as six bytes,
// bytes beyond them start the next reply; a tick that comes while a reply is half read waits
// until the read has ended, and a read that stays short for 200 ms is let go.
//
//   bench_peer_poll [PORT [INTERVAL_MS]]
// Without arguments, the port and the interval come from TESTER.INI in the current folder
// ([Komunikace] Port=, Obeznik=; 250 ms when Obeznik is missing). SIGTERM or SIGINT ends it; it
// then prints "peer replies=N refused=M" on standard error.

#include <QApplication>
#include <QElapsedTimer>
#include <QFormLayout>
#include <QLabel>
#include <QProgressBar>
#include <QSerialPort>
#include <QSettings>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <array>
#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr char kStx = 0x02;
constexpr char kEtx = 0x03;
constexpr std::array<char, 3> kPollFrame{kStx, 0x0F, kEtx};
constexpr int kReplySize = 6;
constexpr int kSilenceMs = 200;

// SIGTERM/SIGINT wake the event loop through a socket pair, so the counts can be printed.
int g_stopPipe[2] = {-1, -1};
extern "C" void onStopSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto n = ::write(g_stopPipe[1], &byte, 1);
}

class PeerWindow : public QWidget {
public:
    PeerWindow()
    {
        setWindowTitle(QStringLiteral("peer"));
        auto* form = new QFormLayout(this);
        for (int i = 0; i < 3; ++i) {
            m_value[i] = new QLabel(QStringLiteral("0"), this);
            m_bar[i] = new QProgressBar(this);
            m_bar[i]->setRange(0, i == 1 ? 60 : 255);  // lambda counts 0..60, the others a byte
            m_bar[i]->setTextVisible(false);
            m_bar[i]->setValue(0);
        }
        const QString names[3] = {QStringLiteral("TPS"), QStringLiteral("Lambda"), QStringLiteral("Poloha")};
        for (int i = 0; i < 3; ++i) {
            form->addRow(names[i], m_value[i]);
            form->addRow(QString(), m_bar[i]);
        }
        resize(320, 200);
    }

    // Both leave the widget alone when the value is the one shown already.
    void show3(unsigned char tps, unsigned char lambda, unsigned char position)
    {
        const int v[3] = {tps, lambda, position};
        for (int i = 0; i < 3; ++i) {
            m_value[i]->setText(QString::number(v[i]));
            m_bar[i]->setValue(qMin(v[i], m_bar[i]->maximum()));
        }
    }

private:
    QLabel* m_value[3] = {};
    QProgressBar* m_bar[3] = {};
};

class Poller : public QObject {
public:
    Poller(PeerWindow& window, int intervalMs) : m_window(window)
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(intervalMs);
        connect(&m_timer, &QTimer::timeout, this, &Poller::onTick);
        connect(&m_port, &QSerialPort::readyRead, this, &Poller::onReadyRead);
        connect(&m_port, &QSerialPort::errorOccurred, this, &Poller::onError);
    }

    bool open(const QString& name)
    {
        m_port.setPortName(name);
        m_port.setBaudRate(QSerialPort::Baud9600);
        m_port.setDataBits(QSerialPort::Data8);
        m_port.setParity(QSerialPort::NoParity);
        m_port.setStopBits(QSerialPort::OneStop);
        m_port.setFlowControl(QSerialPort::NoFlowControl);
        if (!m_port.open(QIODevice::ReadWrite)) {
            std::fprintf(stderr, "peer: cannot open %s: %s\n", qPrintable(name), qPrintable(m_port.errorString()));
            return false;
        }
        m_timer.start();
        return true;
    }

    [[nodiscard]] long replies() const { return m_replies; }
    [[nodiscard]] long refused() const { return m_refused; }

private:
    void onTick()
    {
        if (m_fill > 0) {
            if (m_readStart.elapsed() < kSilenceMs) {
                m_tickWaiting = true;  // sent once the reply has been read
                return;
            }
            ++m_refused;  // a short reply: let go
            m_fill = 0;
        }
        poll();
    }

    void poll() { m_port.write(kPollFrame.data(), kPollFrame.size()); }

    void onReadyRead()
    {
        for (;;) {
            const qint64 n = m_port.read(m_reply.data() + m_fill, kReplySize - m_fill);
            if (n <= 0)
                break;
            if (m_fill == 0)
                m_readStart.start();
            m_fill += static_cast<int>(n);
            if (m_fill < kReplySize)
                continue;
            m_fill = 0;
            if (m_reply[0] == kStx && m_reply[5] == kEtx) {
                ++m_replies;
                m_window.show3(static_cast<unsigned char>(m_reply[1]), static_cast<unsigned char>(m_reply[2]),
                               static_cast<unsigned char>(m_reply[3]));
            } else {
                ++m_refused;
            }
        }
        if (m_fill == 0 && m_tickWaiting) {
            m_tickWaiting = false;
            poll();
        }
    }

    void onError(QSerialPort::SerialPortError error)
    {
        if (error == QSerialPort::NoError || error == QSerialPort::UnsupportedOperationError)
            return;
        std::fprintf(stderr, "peer: %s\n", qPrintable(m_port.errorString()));
        QCoreApplication::exit(1);
    }

    PeerWindow& m_window;
    QSerialPort m_port;
    QTimer m_timer;
    QElapsedTimer m_readStart;
    std::array<char, kReplySize> m_reply{};
    int m_fill = 0;
    bool m_tickWaiting = false;
    long m_replies = 0;
    long m_refused = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);

    QString port;
    int intervalMs = 250;
    if (argc > 1) {
        port = QString::fromLocal8Bit(argv[1]);
        if (argc > 2)
            intervalMs = QString::fromLocal8Bit(argv[2]).toInt();
    } else {
        const QSettings ini(QStringLiteral("TESTER.INI"), QSettings::IniFormat);
        port = ini.value(QStringLiteral("Komunikace/Port")).toString();
        intervalMs = ini.value(QStringLiteral("Komunikace/Obeznik"), 250).toInt();
    }
    if (port.isEmpty() || intervalMs <= 0) {
        std::fprintf(stderr, "usage: bench_peer_poll [PORT [INTERVAL_MS]] (or TESTER.INI in the current folder)\n");
        return 2;
    }

    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_stopPipe) != 0)
        return 1;
    QSocketNotifier stop(g_stopPipe[0], QSocketNotifier::Read);
    QObject::connect(&stop, &QSocketNotifier::activated, &app, [] { QCoreApplication::exit(0); });
    std::signal(SIGTERM, onStopSignal);
    std::signal(SIGINT, onStopSignal);

    PeerWindow window;
    window.show();
    Poller poller(window, intervalMs);
    if (!poller.open(port))
        return 1;
    const int rc = QApplication::exec();
    std::fprintf(stderr, "peer replies=%ld refused=%ld\n", poller.replies(), poller.refused());
    return rc;
}
