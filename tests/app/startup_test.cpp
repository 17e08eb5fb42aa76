// Which book the program shows first, the checks before a book opens (file
// missing, foreign signature before any password question, the password
// loop, cancel) and a later start's command line.
#include "appfixture.h"

#include "app/main/commands.h"
#include "app/main/bookopening.h"
#include "base/strings.h"
#include "base/text.h"

#include "platform/gui/mail.h"

#include <QDir>
#include <QThread>

#include <algorithm>
#include <cctype>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>

namespace corvane::test {
namespace {

using app::StartAction;

// StartupTest adds nothing to AppTest; it only gives these tests their own suite name while they
// share the fixture's dir, messages, Start, Frame and scripted answers.
class StartupTest : public AppTest {};

// The names in a folder once it holds exactly the wanted kind of file, or
// what it holds after a few seconds.
std::vector<std::string> WaitForFiles(const std::string& folder, const std::string& suffix)
{
    // The folder is polled up to 200 times with a 25 ms sleep, so the wait ends after about five
    // seconds even when the wanted file never appears; a file written after Start has returned is
    // still seen.
    std::vector<std::string> names;
    for (int i = 0; i < 200; ++i) {
        // Each round starts from an empty list, so the result is only the latest listing and never
        // an accumulation of earlier ones.
        names.clear();
        for (const QString& n : QDir(QString::fromStdString(folder)).entryList(QDir::Files))
            names.push_back(n.toStdString());
        // A match needs exactly one file whose name is longer than the suffix and ends with it:
        // for "Home_x.zip" and ".zip" the size is 10 > 4 and the comparison starts at offset 6. A
        // file named just ".zip" does not count, and with two files the loop keeps waiting.
        if (names.size() == 1 && names[0].size() > suffix.size()
            && names[0].compare(names[0].size() - suffix.size(), suffix.size(), suffix) == 0)
            break;
        QThread::msleep(25);
    }
    // The last listing is returned whether or not it matched, so the caller's own size and name
    // checks report what was actually there.
    return names;
}

// With DoBackup and UseZIPForBackup on, opening the book must leave the window with a backup
// object and exactly one .zip whose name starts with the book's name and an underscore, without
// any message.
TEST_F(StartupTest, OpeningABookMakesOneDatedBackupWhenSet)
{
    const std::string book = dir.file("Home.cvb");
    MakeBook(book);
    const std::string folder = dir.file("backups");
    WriteSetting("BackupPath", folder, true);
    WriteSetting("DoBackup", 1);
    WriteSetting("UseZIPForBackup", 1);
    ASSERT_TRUE(Start(book));
    ASSERT_EQ(Frame().BookWindows().size(), 1u);
    EXPECT_NE(Frame().BookWindows()[0]->Backup(), nullptr);
    // The archive is looked for by polling rather than at once, so it may be finished after Start
    // has returned.
    const auto names = WaitForFiles(folder, ".zip");
    ASSERT_EQ(names.size(), 1u);
    // rfind with a start position of 0 can only match at position 0, so comparing its result with
    // 0 is a starts-with test.
    EXPECT_EQ(names[0].rfind("Home_", 0), 0u) << names[0];
    EXPECT_EQ(names[0].substr(names[0].size() - 4), ".zip");
    EXPECT_TRUE(messages.empty());
}

// A FIFO named like a book is refused with a message that says what it is,
// at once: neither the open path nor the open dialog's list waits on it.
TEST_F(StartupTest, FifoIsNeitherListedNorOpened)
{
    const std::string fifo = dir.file("pipe.cvb");
    // mkfifo with mode 0644 makes a named pipe that carries the book suffix; opening such a pipe
    // for reading blocks until a writer appears, which is why the time is measured below.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    MakeBook(dir.file("real.cvb"));
    // Only the regular file may be listed, even though the pipe's name ends in .cvb as well.
    const std::vector<app::BookListItem> listed = app::ListBooksInFolder(dir.path().string());
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].path, dir.file("real.cvb"));

    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(Start(fifo));
    // The ten-second bound catches an open that waits on the pipe instead of refusing it.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    ASSERT_EQ(messages.size(), 1u);
    // Message texts are kept in CP1251, so the text is converted to UTF-8 before searching for the
    // UTF-8 literal.
    EXPECT_NE(Cp1251ToUtf8(messages[0].text).find("канал (FIFO)"), std::string::npos) << Cp1251ToUtf8(messages[0].text);
    EXPECT_NE(messages[0].text.find(fifo), std::string::npos);
    EXPECT_TRUE(Frame().BookWindows().empty());
}

// The copy of a book made to hand it to the mail program goes when the
// program ends.
TEST_F(StartupTest, MailCopyIsRemovedWhenTheProgramEnds)
{
    const std::string book = dir.file("mail.cvb");
    MakeBook(book);
    // With SaveSendMail 0 the sending path is taken without saving the book first.
    WriteSetting("SaveSendMail", 0);
    ASSERT_TRUE(Start(book));
    ASSERT_EQ(Frame().BookWindows().size(), 1u);
    app::CBookWindow* window = Frame().BookWindows()[0];
    window->Document().SetModified(true);
    // Every message the command raises is answered No, so the modified book is neither saved nor
    // otherwise changed on disk.
    app::Hooks().message = [](const app::MessageRequest&) { return app::MsgResult::No; }; // do not save first
    std::vector<std::string> attached;
    // The mail hook records the attachment path instead of handing it to a mail program, and
    // reports success.
    app::Hooks().mail = [&](const std::string& path, std::string&) {
        attached.push_back(path);
        return true;
    };
    window->OnCommand(app::ID_FILE_SEND_MAIL);
    // The hook is cleared at once because its lambda refers to the local vector, which must not be
    // reached after the test ends.
    app::Hooks().mail = {};
    ASSERT_EQ(attached.size(), 1u);
    // The attachment is a separate copy, never the book itself.
    EXPECT_NE(attached[0], book);
    EXPECT_TRUE(std::filesystem::exists(attached[0]));
    App().ExitInstance();
    EXPECT_FALSE(std::filesystem::exists(attached[0]));
    // The copy sits in a folder of its own, and that folder goes at exit too, while the book
    // stays.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(attached[0]).parent_path()));
    EXPECT_TRUE(std::filesystem::exists(book));
}

TEST_F(StartupTest, NoBackupWhenSwitchedOff)
{
    const std::string book = dir.file("Home.cvb");
    MakeBook(book);
    const std::string folder = dir.file("backups");
    WriteSetting("BackupPath", folder, true);
    WriteSetting("DoBackup", 0);
    ASSERT_TRUE(Start(book));
    ASSERT_EQ(Frame().BookWindows().size(), 1u);
    EXPECT_EQ(Frame().BookWindows()[0]->Backup(), nullptr);
    // With backups off, not even the backup folder is created.
    EXPECT_FALSE(QDir(QString::fromStdString(folder)).exists());
}

TEST_F(StartupTest, OpensTheBookOfTheCommandLine)
{
    // A Cyrillic file name checks that the path survives the start and is kept in two forms:
    // PathName as the UTF-8 path given, Title in the Cp form.
    const std::string book = dir.file("Адреса.cvb");
    MakeBook(book);
    ASSERT_TRUE(Start(book));
    auto books = Frame().BookWindows();
    ASSERT_EQ(books.size(), 1u);
    EXPECT_EQ(books[0]->Document().PathName(), book);
    EXPECT_EQ(books[0]->Document().Title(), Cp("Адреса.cvb"));
    // A book named on the command line means the open dialog is never shown.
    EXPECT_EQ(openDialogShown, 0);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(Frame().isVisible());
    EXPECT_TRUE(Frame().ShowsBookMenu());
    // It joins the recent books at once.
    ASSERT_FALSE(App().RecentFiles().empty());
    EXPECT_EQ(App().RecentFiles().front(), book);
}

TEST_F(StartupTest, OpensTheLastBookWhenOpenRecentIsSet)
{
    const std::string book = dir.file("last.cvb");
    MakeBook(book);
    // Start without a path falls back to LastDoc; OpenRecent is left as the fixture has it.
    WriteSetting("LastDoc", book, true);
    ASSERT_TRUE(Start());
    ASSERT_EQ(Frame().BookWindows().size(), 1u);
    EXPECT_EQ(Frame().BookWindows()[0]->Document().PathName(), book);
    EXPECT_EQ(openDialogShown, 0);
}

TEST_F(StartupTest, ShowsTheOpenDialogWhenTheLastBookIsGoneOrNotWanted)
{
    const std::string book = dir.file("last.cvb");
    MakeBook(book);
    // Deleted on disk: the dialog, and no message.
    WriteSetting("LastDoc", dir.file("deleted.cvb"), true);
    ASSERT_TRUE(Start());
    EXPECT_EQ(openDialogShown, 1);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(Frame().BookWindows().empty());
    EXPECT_FALSE(Frame().ShowsBookMenu());
    // ExitInstance ends the first run so Start can run again in the same test; openDialogShown
    // counts across both runs, which is why the second check expects 2.
    App().ExitInstance();

    // "OpenRecent" off: the dialog even though the book exists.
    WriteSetting("LastDoc", book, true);
    WriteSetting("OpenRecent", 0);
    ASSERT_TRUE(Start());
    EXPECT_EQ(openDialogShown, 2);
    EXPECT_TRUE(Frame().BookWindows().empty());
}

TEST_F(StartupTest, OpenDialogChoicesAreCarriedOut)
{
    const std::string book = dir.file("chosen.cvb");
    MakeBook(book);
    // openDialogAnswer scripts what the open dialog returns, here an existing book to open.
    openDialogAnswer = {app::OpenBookChoice::OpenBook, book};
    ASSERT_TRUE(Start());
    ASSERT_EQ(Frame().BookWindows().size(), 1u);
    EXPECT_EQ(Frame().BookWindows()[0]->Document().PathName(), book);
    App().ExitInstance();

    // OpenRecent is switched off so that the second start goes to the dialog instead of reopening
    // a remembered book.
    WriteSetting("OpenRecent", 0);
    openDialogAnswer = {app::OpenBookChoice::NewBook, {}};
    ASSERT_TRUE(Start());
    ASSERT_EQ(Frame().BookWindows().size(), 1u);
    // A new book has no path yet, but it does get a title.
    EXPECT_TRUE(Frame().BookWindows()[0]->Document().PathName().empty());
    EXPECT_FALSE(Frame().BookWindows()[0]->Document().Title().empty());
}

TEST_F(StartupTest, MissingBookOnTheCommandLineIsReportedAndTheWindowStaysEmpty)
{
    // The name mixes Cyrillic letters and a space, and the file is never created.
    const std::string missing = dir.file("нет такой.cvb");
    ASSERT_TRUE(Start(missing));
    ASSERT_EQ(messages.size(), 1u);
    // The whole text must be the IDS_FILE_MOVED template with the path converted to CP1251, not
    // just some text containing the path.
    EXPECT_EQ(messages[0].text, Format(Str(IDS_FILE_MOVED), Utf8ToCp1251(missing)));
    EXPECT_EQ(messages[0].icon, app::MsgIcon::Warning);
    EXPECT_TRUE(Frame().BookWindows().empty());
    EXPECT_TRUE(Frame().isVisible());
    // A missing command-line book is not followed by the open dialog; the window stays up and
    // empty.
    EXPECT_EQ(openDialogShown, 0);
}

TEST_F(StartupTest, ForeignSignatureIsRefusedBeforeAnyPasswordQuestion)
{
    // A header that would ask for a password if the signature were right.
    const std::string good = dir.file("good.cvb");
    // The book gets a password, so a header with a correct signature would lead to the password
    // question.
    MakeBook(good, Cp("Пароль"));
    std::string bytes = ReadFile(good);
    // The three signature bytes sit at offsets 1 to 3. They are checked before editing, so a
    // changed layout fails here instead of producing a test that edits the wrong bytes.
    ASSERT_EQ(bytes.substr(1, 3), "CVB");
    bytes.replace(1, 3, "XYZ");
    const std::string foreign = dir.file("foreign.cvb");
    WriteFile(foreign, bytes);

    ASSERT_TRUE(Start(foreign));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, Str(IDS_BAD_SIGNATURE));
    EXPECT_EQ(messages[0].icon, app::MsgIcon::Error);
    // No password question happened, so the signature is checked before the header asks for a
    // password.
    EXPECT_TRUE(passwordTitles.empty());
    EXPECT_TRUE(Frame().BookWindows().empty());

    // Letter case of the signature does not matter.
    bytes.replace(1, 3, "cvb");
    const std::string lower = dir.file("lower.cvb");
    WriteFile(lower, bytes);
    passwordAnswers = {Cp("Пароль")};
    // The application is already running, so the file is opened through OpenDocumentFile directly.
    EXPECT_NE(App().OpenDocumentFile(lower), nullptr);
}

TEST_F(StartupTest, DamagedBookIsReportedInRussianWithDetailsOnStandardError)
{
    const std::string good = dir.file("good.cvb");
    MakeBook(good);
    const std::string bytes = ReadFile(good);
    // The size check leaves room for the three damaged variants: the last 7 bytes cut off, only
    // the first half kept, and the last 6 bytes overwritten with 0xff.
    ASSERT_GT(bytes.size(), 80u);
    std::string corrupt = bytes;
    corrupt.replace(corrupt.size() - 6, 6, std::string(6, '\xff'));
    const struct {
        const char* name;
        std::string data;
    } cases[] = {
        {"cut.cvb", bytes.substr(0, bytes.size() - 7)},
        {"half.cvb", bytes.substr(0, bytes.size() / 2)},
        {"tail.cvb", corrupt},
    };
    // The application is started without a book, and each damaged file is then opened on its own.
    ASSERT_TRUE(Start());
    for (const auto& c : cases) {
        const std::string path = dir.file(c.name);
        WriteFile(path, c.data);
        // Messages are cleared in each round, so every case must produce exactly one message of
        // its own.
        messages.clear();
        // Standard error is captured around each open, so the English details can be checked apart
        // from the user's Russian text.
        testing::internal::CaptureStderr();
        EXPECT_EQ(App().OpenDocumentFile(path), nullptr) << c.name;
        const std::string details = testing::internal::GetCapturedStderr();
        ASSERT_EQ(messages.size(), 1u) << c.name;
        const std::string text = Cp1251ToUtf8(messages[0].text);
        EXPECT_EQ(text.rfind("Файл книги повреждён", 0), 0u) << text;
        // Not a single Latin letter in what the user reads.
        EXPECT_EQ(std::count_if(text.begin(), text.end(), [](unsigned char ch) { return std::isalpha(ch); }), 0)
            << c.name << ": " << text;
        EXPECT_NE(details.find("damaged book file"), std::string::npos) << c.name << ": " << details;
    }
    EXPECT_TRUE(Frame().BookWindows().empty());
}

TEST_F(StartupTest, PasswordIsAskedUntilRightAndCompareIsCaseSensitive)
{
    const std::string book = dir.file("secret.cvb");
    MakeBook(book, Cp("Пароль"));
    // Four answers: a wrong word, the right word with a lower-case first letter, an empty answer,
    // then the right one. That gives three refusals before success.
    passwordAnswers = {Cp("неверно"), Cp("пароль"), "", Cp("Пароль")};
    ASSERT_TRUE(Start(book));
    ASSERT_EQ(passwordTitles.size(), 4u);
    // Each of the four dialogs has the same title, which quotes the file name, compared in CP1251.
    for (const std::string& title : passwordTitles)
        EXPECT_EQ(title, Cp("Защита документа \"secret.cvb\""));
    // Each wrong password is named before the dialog comes back.
    ASSERT_EQ(messages.size(), 3u);
    for (const app::MessageRequest& m : messages) {
        EXPECT_EQ(m.text, Cp("Неверный пароль"));
        EXPECT_EQ(m.buttons, app::MsgButtons::Ok);
    }
    ASSERT_EQ(Frame().BookWindows().size(), 1u);
    // The open book keeps the password that let it open.
    EXPECT_EQ(Frame().BookWindows()[0]->Document().password, Cp("Пароль"));
}

TEST_F(StartupTest, CancelledPasswordOpensNothing)
{
    const std::string book = dir.file("secret.cvb");
    MakeBook(book, Cp("Пароль"));
    passwordAnswers = {Cp("неверно")}; // then cancel
    ASSERT_TRUE(Start(book));
    // Two questions are asked: the one answered wrongly and the one left unanswered, which counts
    // as cancelling.
    EXPECT_EQ(passwordTitles.size(), 2u);
    ASSERT_EQ(messages.size(), 1u); // the wrong one only; cancelling says nothing
    EXPECT_EQ(messages[0].text, Cp("Неверный пароль"));
    EXPECT_TRUE(Frame().BookWindows().empty());
    // Not remembered as a recent book either.
    EXPECT_TRUE(App().RecentFiles().empty());
}

TEST_F(StartupTest, BookWithoutPasswordIsNotAsked)
{
    const std::string book = dir.file("open.cvb");
    MakeBook(book);
    ASSERT_TRUE(Start(book));
    EXPECT_TRUE(passwordTitles.empty());
    EXPECT_EQ(Frame().BookWindows().size(), 1u);
}

TEST_F(StartupTest, OpeningAnOpenBookAgainActivatesItsWindow)
{
    const std::string a = dir.file("a.cvb");
    const std::string b = dir.file("b.cvb");
    // Only the first book has a password, so one scripted answer is enough.
    MakeBook(a, Cp("п"));
    MakeBook(b);
    passwordAnswers = {Cp("п")};
    ASSERT_TRUE(Start(a));
    ASSERT_NE(App().OpenDocumentFile(b), nullptr);
    // The "/./" form of the same path must be recognised as the book already open: no third
    // window, no second password question, and a returns to the front of the recent books although
    // b was opened after it.
    app::CBookWindow* again = App().OpenDocumentFile(dir.path().string() + "/./a.cvb");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Document().PathName(), a);
    EXPECT_EQ(Frame().BookWindows().size(), 2u);
    EXPECT_EQ(passwordTitles.size(), 1u); // not asked again
    EXPECT_EQ(App().RecentFiles().front(), a);
}

TEST_F(StartupTest, LaterStartOpensItsBookHere)
{
    const std::string book = dir.file("my book.cvb");
    MakeBook(book);
    ASSERT_TRUE(Start());
    Frame().hide();

    // The forwarded command line quotes both the program and a book path containing a space, so
    // the quotes must be honoured when the book is taken from it.
    App().OnAnotherInstance("\"/usr/bin/corvane\" \"" + book + "\"");
    EXPECT_TRUE(Frame().isVisible()); // brought forward
    ASSERT_EQ(Frame().BookWindows().size(), 1u);
    EXPECT_EQ(Frame().BookWindows()[0]->Document().PathName(), book);

    // No book: only shown; a book that does not exist: nothing, no message.
    Frame().hide();
    App().OnAnotherInstance("\"/usr/bin/corvane\"");
    EXPECT_TRUE(Frame().isVisible());
    // An unquoted, missing book is ignored without a message, unlike a missing book given at
    // start.
    App().OnAnotherInstance("corvane " + dir.file("missing.cvb"));
    EXPECT_EQ(Frame().BookWindows().size(), 1u);
    EXPECT_TRUE(messages.empty());
}

TEST_F(StartupTest, LaterStartIsIgnoredWhenOnlyOneAppIsOff)
{
    const std::string book = dir.file("b.cvb");
    MakeBook(book);
    // With OnlyOneApp 0 a later start changes nothing: the window stays hidden and no book opens.
    WriteSetting("OnlyOneApp", 0);
    ASSERT_TRUE(Start());
    Frame().hide();
    App().OnAnotherInstance("corvane " + book);
    EXPECT_FALSE(Frame().isVisible());
    EXPECT_TRUE(Frame().BookWindows().empty());
}

TEST_F(StartupTest, HideAtStartKeepsOnlyTheTrayIconOrMinimizes)
{
    // HideAtStart alone hides the window and keeps a tray icon to come back from.
    WriteSetting("HideAtStart", 1);
    ASSERT_TRUE(Start());
    EXPECT_FALSE(Frame().isVisible());
    EXPECT_NE(Frame().Tray(), nullptr);
    App().ExitInstance();

    // With MinimizeToTray 0 the window is minimized instead of hidden.
    WriteSetting("MinimizeToTray", 0);
    ASSERT_TRUE(Start());
    EXPECT_TRUE(Frame().isVisible());
    EXPECT_TRUE(Frame().isMinimized());
    App().ExitInstance();

    // Without a tray to come back from, the window is minimized, not hidden.
    WriteSetting("MinimizeToTray", 1);
    // The tray is reported as unavailable, so hiding would leave no way back and the window is
    // minimized instead.
    app::CMainFrame::OverrideTrayAvailable(false);
    ASSERT_TRUE(Start());
    EXPECT_TRUE(Frame().isVisible());
    EXPECT_TRUE(Frame().isMinimized());
}

TEST_F(StartupTest, FileOpenCommandUsesTheBookFileDialog)
{
    const std::string book = dir.file("picked.cvb");
    MakeBook(book);
    WriteSetting("OpenRecent", 0);
    ASSERT_TRUE(Start());
    app::FilePromptRequest seen;
    // The hook keeps a copy of the request and fills in the path, as if the user had picked the
    // book.
    app::Hooks().filePrompt = [&](app::FilePromptRequest& request) {
        seen = request;
        request.path = book;
        return true;
    };
    Frame().ExecuteCommand(app::ID_FILE_OPEN);
    EXPECT_TRUE(seen.open);
    EXPECT_EQ(seen.title, Cp("Открыть файл..."));
    // The dialog is asked to accept only an existing file.
    EXPECT_TRUE(seen.flags & app::PromptFileMustExist);
    ASSERT_EQ(Frame().BookWindows().size(), 1u);
    EXPECT_EQ(Frame().BookWindows()[0]->Document().PathName(), book);
}

} // namespace
} // namespace corvane::test
