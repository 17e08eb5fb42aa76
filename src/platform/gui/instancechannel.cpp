#include "platform/gui/instancechannel.h"

#include <QDataStream>
#include <QLocalServer>
#include <QLocalSocket>

#include <unistd.h>

namespace corvane::platform {
namespace {

constexpr int kConnectTimeoutMs = 1000;
constexpr int kIoTimeoutMs = 2000;

QString UserName()
{
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = QString::number(static_cast<qulonglong>(getuid()));
    return user;
}

} // namespace

QString CInstanceChannel::ChannelName()
{
    const QString overridden = qEnvironmentVariable("CORVANE_INSTANCE_CHANNEL");
    if (!overridden.isEmpty())
        return overridden;
    return QStringLiteral("{49E4CD26-9489-4474-91B0-2A30F6CA2004}-") + UserName();
}

CInstanceChannel::CInstanceChannel(const QString& commandLine, QObject* parent) : QObject(parent)
{
    const QString name = ChannelName();
    server_ = std::make_unique<QLocalServer>();
    // No socket options: with them the server is created aside and renamed
    // over the name, which would silently take it from a running first
    // instance. The socket's own permissions keep other users out.
    if (server_->listen(name)) {
        first_ = true;
    } else if (SendToFirst(commandLine)) {
        first_ = false;
    } else {
        // Nobody answers: a socket left behind by a program that ended
        // abnormally. Take the name over.
        QLocalServer::removeServer(name);
        first_ = true;
        if (!server_->listen(name))
            server_.reset(); // run alone; later starts then cannot find us
    }
    if (!first_)
        server_.reset();
    if (server_)
        connect(server_.get(), &QLocalServer::newConnection, this, &CInstanceChannel::OnNewConnection);
}

CInstanceChannel::~CInstanceChannel() = default;

bool CInstanceChannel::SendToFirst(const QString& commandLine)
{
    QLocalSocket socket;
    socket.connectToServer(ChannelName());
    if (!socket.waitForConnected(kConnectTimeoutMs))
        return false;
    QByteArray block;
    QDataStream out(&block, QIODevice::WriteOnly);
    out << commandLine;
    socket.write(block);
    if (!socket.waitForBytesWritten(kIoTimeoutMs))
        return false;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(kIoTimeoutMs);
    return true;
}

void CInstanceChannel::OnNewConnection()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        auto read = [this, socket] {
            QDataStream in(socket);
            in.startTransaction();
            QString commandLine;
            in >> commandLine;
            if (!in.commitTransaction())
                return; // wait for the rest
            last_ = commandLine;
            emit AnotherInstance(commandLine);
        };
        connect(socket, &QLocalSocket::readyRead, this, read);
        if (socket->bytesAvailable() > 0)
            read();
    }
}

QString JoinCommandLine(const QStringList& arguments)
{
    QStringList parts;
    for (const QString& argument : arguments) {
        if (parts.isEmpty() || argument.isEmpty() || argument.contains(QLatin1Char(' '))
            || argument.contains(QLatin1Char('\t')))
            parts << QLatin1Char('"') + argument + QLatin1Char('"');
        else
            parts << argument;
    }
    return parts.join(QLatin1Char(' '));
}

} // namespace corvane::platform
