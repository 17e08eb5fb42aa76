// The built-in browser (offscreen, with the real web engine), where links
// open by the settings, F1 and the help pages, the home page, the change
// history and the update check against a small HTTP server of the test's
// own on the loopback address.
#include "appfixture.h"

#include "app/common/help.h"
#include "app/main/commands.h"
#include "app/main/updatecheck.h"
#include "appcore/webrules.h"
#include "base/strings.h"
#include "base/text.h"
#include "platform/gui/qtext.h"
#include "web/browserloader.h"
#include "web/browserwindow.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QWebEngineHistory>
#include <QWebEngineView>

#include <fstream>
#include <functional>
#include <memory>

namespace corvane::test {
namespace {

using app::FromQ;
using app::ID_CHECK_UPDATE;
using app::ID_HELP_INDEX;
using app::ID_OPEN_BROWSER;
using app::PathToQ;

// Runs events until `done` holds or `ms` have passed.
bool WaitFor(const std::function<bool()>& done, int ms = 20000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms)
            return false;
        QTest::qWait(10);
    }
    return true;
}

std::string U(const std::string& cp1251)
{
    return Cp1251ToUtf8(cp1251);
}

class WebTest : public AppTest {
protected:
    void TearDown() override
    {
        app::UpdateCheckConfig() = {};
        AppTest::TearDown();
    }
    web::IBrowserWindow* Browser() { return Frame().Browser(); }
    QWebEngineView* View()
    {
        return Browser() ? Browser()->Window()->findChild<QWebEngineView*>(QStringLiteral("Browser")) : nullptr;
    }
    QAction* BrowserAction(const char* name)
    {
        return Browser()->Window()->findChild<QAction*>(QString::fromLatin1(name));
    }
    // Waits until the view has finished loading `url`.
    bool Loaded(const QUrl& url)
    {
        return WaitFor([&] {
            return View() && View()->url() == url && !View()->history()->items().isEmpty()
                   && Browser()->History().contains(url.toString());
        });
    }
    std::string Page(const std::string& name, const std::string& title)
    {
        const std::string path = dir.file(name);
        std::ofstream(path) << "<html><head><meta charset=\"utf-8\"><title>" << title << "</title></head><body><p>"
                            << title << "</p></body></html>";
        return path;
    }
    std::vector<std::string> desktop; // links handed to the desktop
    void CatchDesktopLinks()
    {
        app::Hooks().desktopLink = [this](const std::string& link) {
            desktop.push_back(link);
            return true;
        };
    }
};

TEST_F(WebTest, BrowserIsMadeOnFirstUseWithItsStartPage)
{
    WriteSetting("OpenRecent", 0);
    const bool loadedBefore = web::BrowserModuleLoaded(); // by an earlier test of this process
    ASSERT_TRUE(Start());
    // Start-up does not load the engine's module.
    EXPECT_EQ(web::BrowserModuleLoaded(), loadedBefore);
    EXPECT_EQ(Browser(), nullptr);

    Frame().ExecuteCommand(ID_OPEN_BROWSER);
    ASSERT_NE(Browser(), nullptr) << "the browser module: " << web::BrowserModulePath();
    EXPECT_TRUE(web::BrowserModuleLoaded());
    QDialog* window = Browser()->Window();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(FromQ(window->windowTitle()), Cp("Corvane v2.5.3 - Обозреватель"));
    EXPECT_EQ(window->minimumSize(), QSize(684, 500));
    ASSERT_TRUE(Loaded(QUrl(QStringLiteral("qrc:/web/start.htm"))));
    EXPECT_EQ(View()->title().toStdString(), "Corvane - Обозреватель");
    EXPECT_FALSE(BrowserAction("Back")->isEnabled());
    EXPECT_FALSE(BrowserAction("Forward")->isEnabled());
    // The tool bar in its order, with texts on "Назад", "Стоп", "Домой" and
    // "Отмена" only.
    QStringList tips;
    for (const char* name : {"Back", "Forward", "Stop", "Refresh", "Home", "Cancel"})
        tips << BrowserAction(name)->toolTip();
    EXPECT_EQ(tips.join(QLatin1Char(',')).toStdString(), "Назад,Вперед,Остановить,Обновить,Домой,Отмена");

    // Showing it again keeps the one window.
    Frame().ExecuteCommand(ID_OPEN_BROWSER);
    EXPECT_EQ(Browser()->Window(), window);
}

TEST_F(WebTest, HistoryBackForwardAddressBoxAndHiding)
{
    WriteSetting("OpenRecent", 0);
    ASSERT_TRUE(Start());
    const std::string one = Page("one.htm", "Первая");
    const std::string two = Page("two.htm", "Вторая");
    const QUrl oneUrl = QUrl::fromLocalFile(PathToQ(one));
    const QUrl twoUrl = QUrl::fromLocalFile(PathToQ(two));
    const QUrl start(QStringLiteral("qrc:/web/start.htm"));
    Frame().ExecuteCommand(ID_OPEN_BROWSER);
    ASSERT_TRUE(Loaded(start));
    ASSERT_TRUE(Frame().OpenInBrowser(one));
    ASSERT_TRUE(Loaded(oneUrl));
    ASSERT_TRUE(Frame().OpenInBrowser(two));
    ASSERT_TRUE(Loaded(twoUrl));
    EXPECT_EQ(Browser()->History(), (QStringList {twoUrl.toString(), oneUrl.toString(), start.toString()}));
    EXPECT_TRUE(WaitFor([&] { return BrowserAction("Back")->isEnabled(); }));
    EXPECT_FALSE(BrowserAction("Forward")->isEnabled());

    BrowserAction("Back")->trigger();
    ASSERT_TRUE(WaitFor([&] { return View()->url() == oneUrl && BrowserAction("Forward")->isEnabled(); }));
    EXPECT_TRUE(BrowserAction("Back")->isEnabled());
    // An address met again is selected where it stands, not added twice.
    auto* box = Browser()->Window()->findChild<QComboBox*>(QStringLiteral("Address"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(Browser()->History().size(), 3);
    EXPECT_EQ(box->count(), 3);
    EXPECT_TRUE(WaitFor([&] { return box->currentText() == oneUrl.toString(); }, 5000))
        << box->currentText().toStdString();
    Browser()->AddToHistory({});
    EXPECT_EQ(box->count(), 3);
    BrowserAction("Forward")->trigger();
    ASSERT_TRUE(WaitFor([&] { return View()->url() == twoUrl; }));
    BrowserAction("Home")->trigger();
    ASSERT_TRUE(WaitFor([&] { return View()->url() == start; }));

    // Enter in the address box opens what was typed and lists it first;
    // Enter on an empty box does nothing.
    box->setFocus();
    box->lineEdit()->setText(oneUrl.toString() + QStringLiteral("?typed"));
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    const QUrl typed(oneUrl.toString() + QStringLiteral("?typed"));
    ASSERT_TRUE(WaitFor([&] { return View()->url() == typed; }));
    EXPECT_EQ(Browser()->History().first(), typed.toString());
    EXPECT_EQ(box->itemText(0), typed.toString());
    const int listed = box->count();
    box->lineEdit()->clear();
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    QTest::qWait(200);
    EXPECT_EQ(View()->url(), typed);
    EXPECT_EQ(box->count(), listed);
    // Arrow down opens the list.
    QTest::keyClick(box->lineEdit(), Qt::Key_Down);
    EXPECT_TRUE(WaitFor([&] { return box->view()->isVisible(); }, 2000));
    box->hidePopup();

    // The close box and "Отмена" only hide the window; page and history stay.
    QPointer<QDialog> window = Browser()->Window();
    window->close();
    ProcessEvents();
    ASSERT_TRUE(window);
    EXPECT_FALSE(window->isVisible());
    Frame().ExecuteCommand(ID_OPEN_BROWSER);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(View()->url(), typed);
    BrowserAction("Cancel")->trigger();
    EXPECT_FALSE(window->isVisible());
    Frame().OpenInBrowser(two); // a second link while hidden: same window, history kept
    EXPECT_EQ(Browser()->Window(), window.data());
    EXPECT_TRUE(window->isVisible());
    ASSERT_TRUE(WaitFor([&] { return View()->url() == twoUrl; }));
    EXPECT_TRUE(Browser()->History().contains(typed.toString()));
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
}

// Where a record's link goes by "UseBrowser": every record link reaches
// the book context's opener, which the main window routes.
TEST_F(WebTest, LinksOpenWhereTheSettingsSay)
{
    WriteSetting("OpenRecent", 0);
    WriteSetting("UseBrowser", 0);
    ASSERT_TRUE(Start());
    CatchDesktopLinks();
    const std::string file = Page("local.htm", "Файл");
    auto& open = Frame().Context().openLink;
    ASSERT_TRUE(open);

    // Off: everything goes to the desktop, and no browser is made.
    EXPECT_TRUE(open("http://127.0.0.1:9/page"));
    EXPECT_TRUE(open("www.example.com"));
    EXPECT_EQ(desktop, (std::vector<std::string> {"http://127.0.0.1:9/page", "www.example.com"}));
    EXPECT_EQ(Browser(), nullptr);

    // On: web addresses open in the browser; files, mail and telephone
    // links still go to the desktop.
    App().settings.useBrowser = 1;
    desktop.clear();
    EXPECT_TRUE(open("mailto:ivan@example.com"));
    EXPECT_TRUE(open(file));
    EXPECT_TRUE(open("tel:+74951112233"));
    EXPECT_TRUE(open(""));
    EXPECT_EQ(desktop, (std::vector<std::string> {"mailto:ivan@example.com", file, "tel:+74951112233"}));
    EXPECT_EQ(Browser(), nullptr);
    EXPECT_TRUE(open("http://127.0.0.1:9/page"));
    ASSERT_NE(Browser(), nullptr);
    EXPECT_TRUE(Browser()->Window()->isVisible());
    EXPECT_TRUE(WaitFor([&] { return View()->url() == QUrl(QStringLiteral("http://127.0.0.1:9/page")); }));
    EXPECT_EQ(desktop.size(), 3u);

    // The home page follows the same setting.
    Frame().ExecuteCommand(app::ID_HOME_PAGE);
    EXPECT_TRUE(WaitFor([&] { return View()->url() == QUrl(QString::fromStdString(Str(IDS_HOME_PAGE_URL))); }));
    App().settings.useBrowser = 0;
    Frame().ExecuteCommand(app::ID_HOME_PAGE);
    EXPECT_EQ(desktop.back(), Str(IDS_HOME_PAGE_URL));
}

// A dialog that sets its topic: F1 inside it opens that page; F1 elsewhere
// the application's current topic or the contents; the help menu always
// the contents.
TEST_F(WebTest, F1OpensTheTopicOfTheWindowItIsPressedIn)
{
    WriteSetting("OpenRecent", 0);
    ASSERT_TRUE(Start());
    std::vector<std::string> topics;
    app::Hooks().help = [&](const std::string& topic) { topics.push_back(topic); };

    QTest::keyClick(&Frame(), Qt::Key_F1);
    App().helpTopic = "calendar.htm";
    QTest::keyClick(&Frame(), Qt::Key_F1);
    Frame().Action(ID_HELP_INDEX)->trigger(); // the menu: the contents
    App().helpTopic.clear();

    QDialog dialog(&Frame());
    app::SetHelpTopic(&dialog, "search.htm");
    auto* field = new QLineEdit(&dialog);
    QDialog inner(&dialog); // a dialog opened from it, without a topic of its own
    QTimer::singleShot(0, &dialog, [&] {
        QTest::keyClick(field, Qt::Key_F1);
        QTest::keyClick(&inner, Qt::Key_F1);
        dialog.reject();
    });
    dialog.exec();
    EXPECT_EQ(topics, (std::vector<std::string> {"", "calendar.htm", "", "search.htm", "search.htm"}));
}

// Without the hook the page opens in the built-in browser, from the help
// folder beside the program; a missing page says where help should be.
TEST_F(WebTest, HelpPagesOpenInTheBrowser)
{
    WriteSetting("OpenRecent", 0);
    ASSERT_TRUE(Start());
    for (const char* topic : {"index.htm", "search.htm", "options.htm", "protect.htm", "calendar.htm", "compress.htm",
                              "groupprop.htm", "edititem.htm", "convert.htm", "csv.htm", "catalog.htm"}) {
        QFile page(PathToQ(app::HelpPagePath(topic)));
        ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << app::HelpPagePath(topic);
        const QString text = QString::fromUtf8(page.readAll());
        EXPECT_TRUE(text.contains(QStringLiteral("<h1>"))) << topic;
        EXPECT_TRUE(text.contains(QStringLiteral("charset=\"utf-8\""))) << topic;
    }

    app::ShowHelp("search.htm");
    ASSERT_NE(Browser(), nullptr);
    ASSERT_TRUE(Loaded(QUrl::fromLocalFile(PathToQ(app::HelpPagePath("search.htm")))));
    EXPECT_EQ(View()->title().toStdString(), "Поиск записей - Справка Corvane");
    EXPECT_TRUE(messages.empty());

    app::ShowHelp("nosuchtopic.htm");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(U(messages[0].text).find("Папка \"help\""), std::string::npos);
    EXPECT_EQ(messages[0].icon, app::MsgIcon::Error);

    // The change history opens in the browser too.
    Frame().ExecuteCommand(app::ID_WHATS_NEW);
    EXPECT_TRUE(WaitFor([&] { return View()->url().toLocalFile().endsWith(QStringLiteral("/whatsnew.txt")); }));
    EXPECT_EQ(messages.size(), 1u);
}

// ---- the update check -------------------------------------------------------------

// Answers every request with `answer` after `delayMs` (never when
// negative), and remembers the request lines.
class UpdateServer : public QObject {
public:
    UpdateServer(QByteArray answer, int delayMs) : answer_(std::move(answer)), delayMs_(delayMs)
    {
        server_.listen(QHostAddress::LocalHost);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    request_ += socket->readAll();
                    if (!request_.contains("\r\n\r\n") || delayMs_ < 0)
                        return;
                    QTimer::singleShot(delayMs_, socket, [this, socket] {
                        socket->write(answer_);
                        socket->disconnectFromHost();
                    });
                });
            }
        });
    }
    std::string Address() const
    {
        return "http://127.0.0.1:" + std::to_string(server_.serverPort()) + app::kUpdatePath;
    }
    const QByteArray& Request() const { return request_; }

private:
    QTcpServer server_;
    QByteArray answer_;
    QByteArray request_;
    int delayMs_;
};

QByteArray Http(const char* status, const QByteArray& body)
{
    return QByteArray("HTTP/1.0 ") + status + "\r\nContent-Type: text/plain\r\nContent-Length: "
           + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

TEST_F(WebTest, UpdateCheckTellsOneOfThreeThingsOnce)
{
    WriteSetting("OpenRecent", 0);
    WriteSetting("UseBrowser", 0);
    ASSERT_TRUE(Start());
    CatchDesktopLinks();
    const std::string failed =
        "Невозможно получить данные о последней версии программы!\nПроверьте наличие подключения к Интернету!";
    const std::string current = "Обновлений программы не требуется! Вы используете последнюю версию.";
    const std::string newer = "Доступно обновление!\nПоследняя версия программы, доступная на сайте "
                              "www.halvorne.example - 2.6.0.\n\nОткрыть домашнюю страницу программы?";
    struct Case {
        const char* name;
        QByteArray answer;
        int delayMs;
        std::string text;
        app::MsgIcon icon;
        app::MsgButtons buttons;
    } cases[] = {
        {"latest", Http("200 OK", "tessaly2sign_2.5.3\r\n"), 0, current, app::MsgIcon::Information,
         app::MsgButtons::Ok},
        {"newer", Http("200 OK", "tessaly2sign_2.6.0"), 0, newer, app::MsgIcon::Information,
         app::MsgButtons::YesNoCancel},
        {"no marker", Http("200 OK", "2.6.0"), 0, failed, app::MsgIcon::Error, app::MsgButtons::Ok},
        {"not found", Http("404 Not Found", "tessaly2sign_2.6.0"), 0, failed, app::MsgIcon::Error, app::MsgButtons::Ok},
        {"no answer", {}, -1, failed, app::MsgIcon::Error, app::MsgButtons::Ok},
        {"too late", Http("200 OK", "tessaly2sign_2.6.0"), 1500, failed, app::MsgIcon::Error, app::MsgButtons::Ok},
        // Only the first 1024 bytes are read: the marker must stand in them.
        {"long", Http("200 OK", "tessaly2sign_2.6.0" + QByteArray(100000, ' ')), 0, newer, app::MsgIcon::Information,
         app::MsgButtons::YesNoCancel},
        {"marker too far", Http("200 OK", QByteArray(1020, ' ') + "tessaly2sign_2.6.0"), 0, failed, app::MsgIcon::Error,
         app::MsgButtons::Ok},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        UpdateServer server(c.answer, c.delayMs);
        app::UpdateCheckConfig().address = server.Address();
        app::UpdateCheckConfig().timeoutMs = 500;
        QElapsedTimer timer;
        timer.start();
        Frame().ExecuteCommand(ID_CHECK_UPDATE);
        // While it runs, the command is off and a second one asks nothing.
        EXPECT_FALSE(Frame().Action(ID_CHECK_UPDATE)->isEnabled());
        Frame().ExecuteCommand(ID_CHECK_UPDATE);
        ASSERT_TRUE(WaitFor([&] { return !messages.empty(); }, 10000));
        QTest::qWait(c.delayMs > 0 ? c.delayMs + 300 : 100); // a late answer brings no second message
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(U(messages[0].text), c.text);
        EXPECT_EQ(messages[0].icon, c.icon);
        EXPECT_EQ(messages[0].buttons, c.buttons);
        EXPECT_TRUE(server.Request().startsWith(QByteArray("GET ") + app::kUpdatePath + " HTTP/1.1\r\n"))
            << server.Request().left(60).toStdString();
        if (c.delayMs != 0) {
            EXPECT_LT(timer.elapsed(), 5000); // the time-out, not a hang
        }
        Frame().UpdateCommands();
        EXPECT_TRUE(Frame().Action(ID_CHECK_UPDATE)->isEnabled());
    }
    EXPECT_TRUE(desktop.empty()); // the offer was declined

    // Yes to the offer opens the home page (here: the desktop's browser).
    UpdateServer server(Http("200 OK", "tessaly2sign_2.6.0"), 0);
    app::UpdateCheckConfig().address = server.Address();
    app::Hooks().message = [](const app::MessageRequest&) { return app::MsgResult::Yes; };
    Frame().ExecuteCommand(ID_CHECK_UPDATE);
    ASSERT_TRUE(WaitFor([&] { return !desktop.empty(); }, 10000));
    EXPECT_EQ(desktop, std::vector<std::string> {Str(IDS_HOME_PAGE_URL)});

    // Nobody listening: the same failure.
    messages.clear();
    app::Hooks().message = [this](const app::MessageRequest& r) {
        messages.push_back(r);
        return app::MsgResult::Ok;
    };
    app::UpdateCheckConfig().address = "http://127.0.0.1:9/archive/x.txt";
    Frame().ExecuteCommand(ID_CHECK_UPDATE);
    ASSERT_TRUE(WaitFor([&] { return !messages.empty(); }, 10000));
    EXPECT_EQ(U(messages[0].text), failed);
}

} // namespace
} // namespace corvane::test
