#include "app/InstanceChannel.h"

#include "app/SingleInstance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

namespace vorn::app {

namespace {
constexpr char kShow[] = "show\n";
constexpr char kShown[] = "ok\n";
}  // namespace

InstanceChannel::InstanceChannel(QString serverName, QObject* parent)
    : QObject(parent), m_name(std::move(serverName))
{
}

InstanceChannel::~InstanceChannel()
{
    if (m_server)
        m_server->close();
}

QString InstanceChannel::defaultServerName()
{
    return QDir(SingleInstance::defaultDirectory()).filePath(kInstanceLockName.toString() + QStringLiteral(".socket"));
}

bool InstanceChannel::listen()
{
    if (m_server)
        return m_server->isListening();
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(m_name);
    connect(m_server, &QLocalServer::newConnection, this, &InstanceChannel::onConnection);
    return m_server->listen(m_name);
}

void InstanceChannel::onConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine())
                return;
            const QByteArray line = socket->readLine();
            if (line == kShow) {
                emit showRequested();
                socket->write(kShown);
                socket->flush();
            }
            socket->disconnectFromServer();
        });
    }
}

bool InstanceChannel::askToShow(const QString& serverName, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(serverName);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(kShow);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(timeoutMs))
            return false;
    }
    return socket.readLine() == kShown;
}

}  // namespace vorn::app
