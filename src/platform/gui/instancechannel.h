// The channel between the first running instance of the program and any
// later one: a local socket named from the channel's GUID and the user.
// The first instance listens; a later instance sends its whole command
// line and learns that it is not the first.
#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;

namespace corvane::platform {

class CInstanceChannel : public QObject {
    Q_OBJECT
public:
    // Opens the channel: becomes the first instance, or sends commandLine
    // to the first one.
    explicit CInstanceChannel(const QString& commandLine, QObject* parent = nullptr);
    ~CInstanceChannel() override;

    bool IsFirstInstance() const { return first_; }
    // The command line most recently received from a later instance.
    const QString& LastCommandLine() const { return last_; }

    // "{49E4CD26-9489-4474-91B0-2A30F6CA2004}-" and the user's name. The
    // environment variable CORVANE_INSTANCE_CHANNEL replaces it (tests run
    // their own pair of programs beside a user's copy).
    static QString ChannelName();

signals:
    // On the user-interface thread, once per later start.
    void AnotherInstance(const QString& commandLine);

private:
    void OnNewConnection();
    bool SendToFirst(const QString& commandLine);

    std::unique_ptr<QLocalServer> server_;
    bool first_ = true;
    QString last_;
};

// The command line of this process as one text: the program path in double
// quotes, then every argument, in double quotes when it holds a blank or is
// empty.
QString JoinCommandLine(const QStringList& arguments);

} // namespace corvane::platform
