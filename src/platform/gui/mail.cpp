/*
 * Hands a file to the desktop's mail helper as an attachment, and keeps a list of temporary
 * folders to delete at exit. StartMail reports failure as UTF-8, and the public functions turn it
 * into Windows-1251. The exit list is a function-local static that RemoveAtExit fills and
 * RemoveFoldersMarkedForExit empties.
 */
#include "platform/gui/mail.h"

#include "base/text.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace corvane::platform {

namespace {

// The reason of a failure in `error` (UTF-8).
bool StartMail(const std::string& path, std::string& error)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (tool.isEmpty()) {
        error = "xdg-email is not installed (package xdg-utils).";
        return false;
    }
    // The process lives on the heap because it may outlive this call. The finished signal
    // schedules its deletion.
    auto* process = new QProcess;
    process->setProgram(tool);
    process->setArguments({QStringLiteral("--attach"), QString::fromLocal8Bit(path.c_str())});
    // Merged channels let readAll pick up the helper's error output as well as its normal output.
    process->setProcessChannelMode(QProcess::MergedChannels);
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    process->start();
    if (!process->waitForStarted(5000)) {
        error = process->errorString().toStdString();
        // A process that never started emits no finished signal, so it is deleted here.
        delete process;
        return false;
    }
    // xdg-email returns once the mail program has been started; one that
    // keeps it waiting is left to run (the process object goes when it ends).
    if (!process->waitForFinished(10000))
        return true;
    const bool failed = process->exitStatus() != QProcess::NormalExit || process->exitCode() != 0;
    const QString output = QString::fromLocal8Bit(process->readAll()).trimmed();
    if (failed) {
        error = output.isEmpty() ? "No mail program is set up for this desktop." : output.toStdString();
        return false;
    }
    return true;
}

} // namespace

MailResult SendMailWithAttachment(const std::string& path)
{
    std::string error;
    if (!StartMail(path, error))
        return {MailStatus::NotStarted, Utf8ToCp1251(error)};
    return {};
}

TempFolderResult MakePrivateTempFolder(const std::string& prefix)
{
    std::string pattern = QDir::tempPath().toStdString() + "/" + prefix + "-XXXXXX";
    // mkdtemp rewrites the six X's in place, so it needs a writable, NUL-terminated copy of the
    // pattern.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) // mkdtemp makes the folder with mode 0700
        return {MailStatus::NoTempFolder, Utf8ToCp1251(std::strerror(errno))};
    TempFolderResult result;
    result.path = buffer.data();
    return result;
}

namespace {
std::vector<std::string>& MarkedForExit()
{
    static std::vector<std::string> folders;
    return folders;
}
} // namespace

void RemoveAtExit(const std::string& folder)
{
    if (!folder.empty())
        MarkedForExit().push_back(folder);
}

void RemoveFoldersMarkedForExit()
{
    // Clearing the list afterwards makes a second call do nothing.
    for (const std::string& folder : MarkedForExit())
        QDir(QString::fromLocal8Bit(folder.c_str())).removeRecursively();
    MarkedForExit().clear();
}

} // namespace corvane::platform
