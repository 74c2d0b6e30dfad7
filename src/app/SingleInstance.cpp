/*
 * Lets one start hold a local socket and turns a later one into a raise request to it. Claim asks
 * before it listens, so a single path is both the lock and the way to reach its holder. Requests
 * arrive as Qt signals, so the holder needs a running event loop to answer them.
 */
#include "app/SingleInstance.h"

#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>

namespace {

constexpr int kConnectTimeoutMs = 1000;

}  // namespace

CSingleInstance::CSingleInstance(const QString& folder, QObject* parent)
    : QObject(parent), path_(QDir(folder).filePath(kServerName))
{
    // Has to come before listen, which applies the access option when it creates the socket.
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, &CSingleInstance::OnNewConnection);
}

CSingleInstance::~CSingleInstance()
{
    server_.close();
}

QString CSingleInstance::DefaultFolder()
{
    // Per user and private to it (Qt creates it with mode 0700 when XDG_RUNTIME_DIR is unset).
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

bool CSingleInstance::Claim()
{
    if (AskRunningInstance())
        return false;
    if (server_.listen(path_))
        return true;
    if (server_.serverError() != QAbstractSocket::AddressInUseError)
        return true;
    // Someone may have started listening meanwhile; otherwise the socket is left over from an
    // instance that ended without closing it.
    if (AskRunningInstance())
        return false;
    // Reached only when two asks went unanswered: removing a live instance's socket would hide it
    // from later starts.
    QLocalServer::removeServer(path_);
    server_.listen(path_);
    return true;
}

// Blocks for up to one second per wait. A peer that connects but whose bytes aren't written in
// time counts as absent.
bool CSingleInstance::AskRunningInstance() const
{
    QLocalSocket socket;
    socket.connectToServer(path_);
    if (!socket.waitForConnected(kConnectTimeoutMs))
        return false;
    socket.write(kRaiseRequest);
    const bool sent = socket.waitForBytesWritten(kConnectTimeoutMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(kConnectTimeoutMs);
    return sent;
}

void CSingleInstance::OnNewConnection()
{
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        // The server would otherwise keep the socket until its own end.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            const QByteArray request = socket->readAll();
            if (request.contains("raise") && raise_)
                raise_();
        });
    }
}
