/*
 * Runs one update check at a time over Qt networking and turns the server's answer into a message
 * for the user. StartUpdateCheck sets the file's `running` flag and sends a GET request. The
 * reply's handlers collect at most kUpdateAnswerLimit bytes, and on finish hand the text to
 * Report, which gets a verdict from ReadUpdateAnswer. The flag is cleared only after Report's
 * message box is answered, so any StartUpdateCheck call before that returns false.
 */
#include "app/main/updatecheck.h"

#include "app/common/messages.h"
#include "appcore/webrules.h"
#include "base/strings.h"
#include "base/text.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>

#include <memory>

namespace corvane::app {

namespace {

// Set by StartUpdateCheck before the request goes out and cleared by the finished handler after
// Report returns.
bool running = false;

// Built lazily and parented to the application object. The QPointer turns null if that object
// deletes the manager, and the next call then builds a new one.
QNetworkAccessManager& Network()
{
    static QPointer<QNetworkAccessManager> manager;
    if (!manager) {
        QNetworkProxyFactory::setUseSystemConfiguration(true);
        manager = new QNetworkAccessManager(QCoreApplication::instance());
    }
    return *manager;
}

// openHomePage runs only for a Newer verdict, only on Yes and only when it is set. No and Cancel
// just close the message.
void Report(const std::string& answer, const std::function<void()>& openHomePage)
{
    const UpdateVerdict verdict = ReadUpdateAnswer(answer, CORVANE_VERSION);
    switch (verdict.outcome) {
    case UpdateOutcome::Unknown:
        ShowMessage(Cp("Невозможно получить данные о последней версии программы!\nПроверьте наличие подключения к "
                       "Интернету!"),
                    MsgButtons::Ok, MsgIcon::Error);
        break;
    case UpdateOutcome::Current:
        ShowMessage(Cp("Обновлений программы не требуется! Вы используете последнюю версию."), MsgButtons::Ok,
                    MsgIcon::Information);
        break;
    case UpdateOutcome::Newer:
        if (ShowMessage(Format(Str(IDS_UPDATE_AVAILABLE), verdict.latest), MsgButtons::YesNoCancel,
                        MsgIcon::Information)
                == MsgResult::Yes
            && openHomePage)
            openHomePage();
        break;
    }
}

} // namespace

UpdateCheckSettings& UpdateCheckConfig()
{
    static UpdateCheckSettings settings;
    return settings;
}

bool UpdateCheckRunning()
{
    return running;
}

bool StartUpdateCheck(std::function<void()> openHomePage)
{
    if (running)
        return false;
    running = true;
    const UpdateCheckSettings& config = UpdateCheckConfig();
    // An empty configured address falls back to the IDS_UPDATE_URL string.
    const std::string address = config.address.empty() ? Str(IDS_UPDATE_URL) : config.address;
    QNetworkRequest request(QUrl(QString::fromStdString(address)));
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QStringLiteral("Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1)"));
    // AlwaysNetwork makes every check ask the server instead of a cached copy.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setTransferTimeout(config.timeoutMs);
    QNetworkReply* reply = Network().get(request);
    // Only the beginning of the answer is read: a longer one is cut off.
    auto answer = std::make_shared<std::string>();
    auto cut = std::make_shared<bool>(false);
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, answer, cut] {
        // Asks only for the room left, so the text never grows past the limit. With a limit of 100
        // and 96 bytes held, at most 4 are read.
        const QByteArray data = reply->read(static_cast<qint64>(kUpdateAnswerLimit - answer->size()));
        answer->append(data.constData(), static_cast<size_t>(data.size()));
        // Aborts once when full. The `cut` flag keeps the error of that abort from discarding the
        // text read so far.
        if (answer->size() >= kUpdateAnswerLimit && !*cut) {
            *cut = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, reply,
                     [reply, answer, cut, openHomePage = std::move(openHomePage)] {
                         // deleteLater, because the reply is still emitting its own signal here.
                         reply->deleteLater();
                         // An error without a cut drops any partial data, so Report gets an empty
                         // string.
                         if (reply->error() != QNetworkReply::NoError && !*cut)
                             answer->clear(); // an error page, a refusal or the time-out
                         Report(*answer, openHomePage);
                         running = false;
                     });
    return true;
}

} // namespace corvane::app
