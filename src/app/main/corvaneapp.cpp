#include "app/main/corvaneapp.h"

#include "app/book/bookwindow.h"
#include "app/common/help.h"
#include "app/common/testhooks.h"
#include "app/main/commands.h"
#include "app/common/icons.h"
#include "app/main/mainframe.h"
#include "app/common/messages.h"
#include "app/main/openbookdialog.h"
#include "app/options/optionssheet.h"
#include "app/main/updatecheck.h"
#include "app/book/protectdialog.h"
#include "platform/gui/qtext.h"
#include "book/bookfile.h"
#include "calendar/daterules.h"
#include "base/strings.h"
#include "base/text.h"
#include "platform/gui/instancechannel.h"
#include "platform/gui/mail.h"
#include "platform/gui/settingsstore.h"
#include "platform/gui/shell.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QMetaObject>
#include <QTimer>
#include <QTranslator>
#include <QVBoxLayout>

#include <fstream>

static void InitCorvaneResources()
{
    Q_INIT_RESOURCE(corvane);
}

namespace corvane::app {

namespace {

bool FileExists(const std::string& path)
{
    return QFileInfo(PathToQ(path)).isFile();
}

std::vector<std::string> ArgumentsWithoutProgram(const QStringList& arguments)
{
    std::vector<std::string> out;
    for (qsizetype i = 1; i < arguments.size(); ++i)
        out.push_back(PathFromQ(arguments[i]));
    return out;
}

// The few texts of the file dialogs that the toolkit's Russian catalogue
// leaves in English (the type column's words for folders and files).
class CFileTypeTexts : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char*, int) const override
    {
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0)
            return {};
        static const std::pair<const char*, const char*> texts[] = {
            {"Folder", "Папка"}, {"Drive", "Диск"}, {"File", "Файл"}, {"%1 File", "Файл %1"}};
        for (const auto& [english, russian] : texts)
            if (qstrcmp(sourceText, english) == 0)
                return QString::fromUtf8(russian);
        return {};
    }
};

// The toolkit's own texts (the standard buttons, the file, colour, font,
// print and page dialogs) and its dates, sizes and file kinds in Russian,
// whatever the system's language: the rest of the program speaks Russian
// only.
void InstallRussianToolkitTexts(QCoreApplication& app)
{
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    app.installTranslator(new CFileTypeTexts(&app));
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const char* name : {"qtbase_ru", "qtmultimedia_ru", "qtwebengine_ru"}) {
        auto* translator = new QTranslator(&app);
        if (translator->load(QString::fromLatin1(name), folder))
            app.installTranslator(translator);
        else
            delete translator;
    }
}

} // namespace

CSingleInstanceApp::CSingleInstanceApp(int& argc, char** argv) : QApplication(argc, argv)
{
    channel_ = std::make_unique<platform::CInstanceChannel>(platform::JoinCommandLine(arguments()));
    connect(channel_.get(), &platform::CInstanceChannel::AnotherInstance, this,
            [this](const QString& commandLine) { OnAnotherInstance(PathFromQ(commandLine)); });
}

CSingleInstanceApp::~CSingleInstanceApp() = default;

bool CSingleInstanceApp::IsFirstInstance() const
{
    return channel_->IsFirstInstance();
}

CCorvaneApp::CCorvaneApp(int& argc, char** argv) : CSingleInstanceApp(argc, argv)
{
    InitCorvaneResources();
    InstallRussianToolkitTexts(*this);
    InstallAppStyle();
    setApplicationName(QString::fromLatin1(platform::kApplication));
    setOrganizationName(QString::fromLatin1(platform::kOrganisation));
    setApplicationVersion(QStringLiteral(CORVANE_VERSION));
    setWindowIcon(Icon("app"));
    // The program lives on in the tray with every window hidden; it ends
    // through its exit command only.
    setQuitOnLastWindowClosed(false);
    connect(this, &QCoreApplication::aboutToQuit, this, [this] { ExitInstance(); });
}

CCorvaneApp::~CCorvaneApp()
{
    ExitInstance();
}

CCorvaneApp* CCorvaneApp::Instance()
{
    return qobject_cast<CCorvaneApp*>(QCoreApplication::instance());
}

bool CCorvaneApp::InitInstance()
{
    return InitInstance(ParseStartArguments(ArgumentsWithoutProgram(arguments())));
}

bool CCorvaneApp::InitInstance(const StartOptions& options)
{
    exited_ = false;
    startOptions_ = options;
    if (options.quitWhenShown) {
        // A timing run: nobody is there to answer. Questions get the answer
        // that changes nothing, passwords are not given.
        Hooks().message = [](const MessageRequest& request) {
            switch (request.buttons) {
            case MsgButtons::Ok: return MsgResult::Ok;
            case MsgButtons::OkCancel: return MsgResult::Cancel;
            case MsgButtons::YesNo:
            case MsgButtons::YesNoCancel: return MsgResult::No;
            }
            return MsgResult::Cancel;
        };
        Hooks().password = [](const std::string&, std::string&) { return false; };
    }
    // No operating-system version check here: see platform/gui/shell.h.
    platform::RegisterFileType();
    LoadSettings();
    recent_.Set(platform::ReadRecentFiles());
    if (!IsFirstInstance() && settings.onlyOneApp)
        return false; // the first instance has been told already

    mainFrame_ = std::make_unique<CMainFrame>(*this);
    SetDialogParent(mainFrame_.get());
    // Help pages open in the built-in browser; F1 opens the current topic.
    SetHelpViewer([frame = mainFrame_.get()](const std::string& page) { frame->OpenInBrowser(page); });
    InstallHelpKey();

    // The window is shown before the first book is opened, so that the
    // dialogs of opening have it as their parent and loading shows its
    // progress in the status line.
    if (settings.hideAtStart) {
        if (settings.minimizeToTray && CMainFrame::TrayAvailable())
            mainFrame_->hide();
        else
            mainFrame_->showMinimized();
    } else {
        mainFrame_->showMaximized();
    }
    if (mainFrame_->isVisible())
        ReportToLog("shown");
    if (!ProcessShellCommand(startOptions_))
        return false;
    if (startOptions_.quitWhenShown)
        QTimer::singleShot(0, this, [] { QCoreApplication::exit(0); });
    return true;
}

int CCorvaneApp::ExitInstance()
{
    // Copies of books handed to the mail program are not needed any more.
    platform::RemoveFoldersMarkedForExit();
    if (exited_ || !mainFrame_)
        return 0;
    exited_ = true;
    // Books still open (the session ends, or a timing run) close now, so
    // that the last one closed is remembered as "LastDoc".
    mainFrame_->CloseAllBooks();
    SaveSettings();
    platform::WriteRecentFiles(recent_.Files());
    SetDialogParent(nullptr);
    SetHelpViewer(nullptr);
    mainFrame_.reset();
    return 0;
}

void CCorvaneApp::LoadSettings()
{
    platform::QSettingsStore store;
    app::LoadSettings(settings, store, platform::DefaultBackupPath());
}

void CCorvaneApp::SaveSettings()
{
    platform::QSettingsStore store;
    app::SaveSettings(settings, store);
    store.Sync();
    platform::UpdateAutostart(settings.startWithWin != 0);
}

bool CCorvaneApp::ProcessShellCommand(const StartOptions& options)
{
    if (!mainFrame_)
        return false;
    const StartDecision decision = DecideStart(options, settings.openRecent != 0, settings.lastDoc, FileExists);
    switch (decision.action) {
    case StartAction::OpenGiven:
    case StartAction::OpenLast: OpenDocumentFile(decision.path); break;
    case StartAction::ShowOpenDialog: {
        if (options.quitWhenShown)
            break; // a timing run: nobody is there to answer the dialog
        const OpenBookChoice choice = RunOpenBookDialog(recent_.Files());
        if (choice.action == OpenBookChoice::OpenBook)
            OpenDocumentFile(choice.path);
        else if (choice.action == OpenBookChoice::NewBook)
            NewDocument();
        break;
    }
    }
    return true;
}

CBookWindow* CCorvaneApp::OpenDocumentFile(const std::string& path)
{
    if (!mainFrame_ || path.empty())
        return nullptr;
    const std::string full = PathFromQ(QFileInfo(PathToQ(path)).absoluteFilePath());
    if (CBookWindow* open = mainFrame_->FindBookWindow(full)) {
        mainFrame_->ActivateBookWindow(open);
        AddToRecentFiles(full);
        return open;
    }
    const std::string title = FileTitleOf(full);
    const OpenCheck check = CheckBookForOpening(full, title, AskBookPassword);
    if (check == OpenCheck::Missing)
        RemoveFromRecentFiles(full);
    if (check != OpenCheck::Ok)
        return nullptr;

    // The dated copy of the file as it is on disk now, made beside the load
    // by a worker; it reads the file in full even if the book is saved
    // meanwhile, since a save replaces the file rather than rewriting it.
    std::unique_ptr<CBackupThread> backup;
    if (settings.doBackup) {
        backup = std::make_unique<CBackupThread>();
        backup->onMessage = [](const std::string& text) {
            QMetaObject::invokeMethod(
                qApp, [text] { ShowMessage(text, MsgButtons::Ok, MsgIcon::Error); }, Qt::QueuedConnection);
        };
        // The program's own folder is made with its parents; a folder the
        // user chose only below one that exists.
        backup->StartBackup(settings.backupPath, full, settings.useZipForBackup != 0,
                            settings.backupPath == platform::DefaultBackupPath());
    }

    auto doc = std::make_unique<CCorvaneDoc>();
    mainFrame_->SetProgress(0);
    const BookResult result = LoadBook(full, *doc, [this](size_t count, size_t total) {
        if (total > 0)
            mainFrame_->SetProgress(static_cast<int>(count * 100 / total));
    });
    mainFrame_->SetProgress(0);
    if (!result) {
        ShowMessage(result.message().empty() ? Format(Str(IDS_OPEN_FAILED), title) : result.message(), MsgButtons::Ok,
                    MsgIcon::Error);
        return nullptr;
    }
    doc->SetTitle(title);
    doc->SetPathName(full);
    CBookWindow* window = mainFrame_->AddBookWindow(CreateBookWindow(mainFrame_->Context(), std::move(doc)));
    if (window)
        window->AdoptBackup(std::move(backup));
    // Once the book is on screen: its today list, when it is still the
    // active book and something is due ("StartWithCal").
    if (window && settings.startWithCal && !startOptions_.quitWhenShown)
        QTimer::singleShot(0, window, [this, window] {
            if (mainFrame_ && mainFrame_->ActiveBookWindow() == window && HasTodayItems(window->Document().calendar))
                mainFrame_->ExecuteCommand(ID_TODAY);
        });
    AddToRecentFiles(full);
    ReportToLog(full);
    return window;
}

CBookWindow* CCorvaneApp::NewDocument()
{
    if (!mainFrame_)
        return nullptr;
    auto doc = std::make_unique<CCorvaneDoc>();
    doc->InitNewBook();
    doc->CreateDefaultGroups();
    doc->SetTitle(Str(IDS_NEW_BOOK_NAME) + std::to_string(++newBookCount_));
    doc->SetModified(false);
    return mainFrame_->AddBookWindow(CreateBookWindow(mainFrame_->Context(), std::move(doc)));
}

void CCorvaneApp::OnAnotherInstance(const std::string& commandLine)
{
    if (!settings.onlyOneApp || !mainFrame_)
        return;
    mainFrame_->ShowFromTray();
    const std::string path = BookFromCommandLine(commandLine);
    if (!path.empty() && FileExists(path))
        OpenDocumentFile(path);
}

void CCorvaneApp::AddCommands(CommandMap& commands)
{
    commands.Add(ID_FILE_NEW, [this] { OnFileNew(); });
    commands.Add(ID_FILE_OPEN, [this] { OnFileOpen(); });
    commands.Add(ID_APP_ABOUT, [this] { OnAppAbout(); });
    commands.Add(ID_HELP_INDEX, [this] { OnHelp(); });
    commands.Add(ID_HOME_PAGE, [this] { OnHomePage(); });
    commands.Add(ID_WHATS_NEW, [this] { OnWhatsNew(); });
    commands.Add(ID_OPTIONS, [this] { OnOptions(); });
    commands.Add(
        ID_CHECK_UPDATE, [this] { OnCheckUpdate(); },
        [] {
            return CommandState {!UpdateCheckRunning(), false};
        });
}

void CCorvaneApp::OnFileOpen()
{
    std::string path;
    if (DoPromptFileName(path, IDS_OPEN_FILE_TITLE, PromptFileMustExist, true))
        OpenDocumentFile(path);
}

void CCorvaneApp::OnFileNew()
{
    NewDocument();
}

void CCorvaneApp::OnAppAbout()
{
    QDialog about(mainFrame_.get());
    about.setWindowTitle(ToQ(Cp("О программе")));
    auto* picture = new QLabel(&about);
    picture->setPixmap(Icon("app").pixmap(48, 48));
    picture->setAlignment(Qt::AlignTop);
    auto* text = new QLabel(&about);
    text->setText(QStringLiteral("<b>%1</b><br>%2 %3<br><br>%4")
                      .arg(QStr(IDS_APP_PRODUCT).toHtmlEscaped(), QStr(IDS_VERSION).toHtmlEscaped(),
                           QStringLiteral(CORVANE_VERSION), QStr(IDS_HOME_PAGE_URL).toHtmlEscaped()));
    auto* buttons = new QDialogButtonBox(&about);
    buttons->addButton(QStr(IDS_BUTTON_OK), QDialogButtonBox::AcceptRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &about, &QDialog::accept);
    auto* top = new QHBoxLayout;
    top->addWidget(picture);
    top->addWidget(text, 1);
    auto* layout = new QVBoxLayout(&about);
    layout->addLayout(top);
    layout->addWidget(buttons);
    about.exec();
}

void CCorvaneApp::OnHelp()
{
    ShowHelp({});
}

void CCorvaneApp::OnHomePage()
{
    // "UseBrowser": the built-in browser, else the desktop's.
    const std::string url = Str(IDS_HOME_PAGE_URL);
    if (mainFrame_ && !mainFrame_->OpenLink(url))
        ShowMessage(Format(Str(IDS_LINK_FAILED), url), MsgButtons::Ok, MsgIcon::Error);
}

void CCorvaneApp::OnWhatsNew()
{
    const std::string file = platform::ProgramFolder() + "/whatsnew.txt";
    if (!FileExists(file)) {
        ShowMessage(IDS_WHATSNEW_MISSING, MsgButtons::Ok, MsgIcon::Error);
        return;
    }
    if (mainFrame_)
        mainFrame_->OpenInBrowser(file);
}

void CCorvaneApp::OnCheckUpdate()
{
    StartUpdateCheck([this] { OnHomePage(); });
}

void CCorvaneApp::OnOptions()
{
    const auto preview = [this](int style) {
        if (mainFrame_)
            mainFrame_->ApplyPanelStyle(style);
    };
    helpTopic = "options.htm";
    const bool confirmed = RunOptionsSheet(settings, preview);
    helpTopic.clear();
    if (confirmed) {
        if (mainFrame_)
            for (CBookWindow* window : mainFrame_->BookWindows())
                window->SettingsChanged();
        SaveSettings(); // with the autostart entry
        platform::RegisterFileType();
    }
    // The stored style again, whichever way the sheet closed: a style only
    // previewed is undone.
    preview(settings.panelStyle);
}

void CCorvaneApp::OnDocumentClosed(const std::string& path)
{
    settings.lastDoc = path;
}

void CCorvaneApp::AddToRecentFiles(const std::string& path)
{
    recent_.Add(path);
    platform::WriteRecentFiles(recent_.Files());
    if (mainFrame_)
        mainFrame_->RefreshRecentFiles();
}

void CCorvaneApp::RemoveFromRecentFiles(const std::string& path)
{
    recent_.Remove(path);
    platform::WriteRecentFiles(recent_.Files());
    if (mainFrame_)
        mainFrame_->RefreshRecentFiles();
}

void CCorvaneApp::ReportToLog(const std::string& what)
{
    const QByteArray log = qgetenv("CORVANE_OPENED_LOG");
    if (log.isEmpty())
        return;
    std::ofstream out(log.toStdString(), std::ios::app);
    out << QCoreApplication::applicationPid() << ' ' << what << '\n';
}

} // namespace corvane::app
