// The favourites and bookmarks commands of the book window, and the file
// catalogue wizard with its scan off the user-interface thread.
#include "app/book/contentsview.h"
#include "appfixture.h"
#include "app/book/corvaneframe.h"
#include "app/book/corvaneview.h"
#include "app/common/messages.h"
#include "app/common/testhooks.h"
#include "app/exchange/catalogcommand.h"
#include "app/exchange/catalogwizard.h"
#include "app/exchange/favouritescommands.h"
#include "app/main/commands.h"
#include "base/text.h"
#include "book/bookfile.h"
#include "exchange/shortcuts.h"
#include "platform/gui/qtext.h"
#include "support/testsupport.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>

namespace corvane::test {
namespace {

using namespace corvane::app;
namespace fs = std::filesystem;

class ExchangeCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        context = std::make_unique<BookContext>();
        context->statusText = [this](const QString& text) { status.push_back(text.toStdString()); };
        context->progress = [this](int percent) { progress.push_back(percent); };
        ResetHooks();
        CCatalogCommand::RememberedFolder().clear();
        Hooks().message = [this](const MessageRequest& r) {
            icons.push_back(r.icon);
            return ScriptedAnswer(r, answers, asked);
        };
        Hooks().filePrompt = [this](FilePromptRequest& r) {
            prompts.push_back(r);
            if (promptAnswers.empty())
                return false;
            r.path = promptAnswers.front();
            promptAnswers.pop_front();
            return true;
        };
        oldHome = qgetenv("HOME");
        home = dir.path() / "home";
        fs::create_directories(home);
        qputenv("HOME", QByteArray::fromStdString(home.string()));
    }
    void TearDown() override
    {
        frames.clear();
        ResetHooks();
        context.reset();
        qputenv("HOME", oldHome);
    }

    // A book with the default groups ("Избранное" among them) and a group
    // "Диск" to hold catalogues.
    CCorvaneFrame* Open()
    {
        auto doc = std::make_unique<CCorvaneDoc>();
        doc->InitNewBook();
        doc->CreateDefaultGroups();
        doc->SetTitle("book.cvb");
        AddGroup(*doc, doc->Root(), "Диск");
        doc->SetModified(false);
        frames.push_back(std::make_unique<CCorvaneFrame>(*context, std::move(doc)));
        return frames.back().get();
    }

    static BookGroup* Favourites(CCorvaneFrame* f) { return f->Doc()->Slot(SpecialSlot::Favourites); }

    // "path title url" of every live link below a group, sorted.
    static std::set<std::string> Links(const BookGroup& g, const std::string& path = "")
    {
        std::set<std::string> out;
        for (const auto& r : g.records)
            if (r.IsLive() && r.kind == RecordKind::Link)
                out.insert(path + " " + U(r.heading) + " " + U(LinkUrl(r.info)));
        for (const auto& c : g.children)
            for (const auto& l : Links(*c, path + "/" + U(c->name)))
                out.insert(l);
        return out;
    }

    static void AddLink(CCorvaneDoc& doc, BookGroup* g, const char* title, const char* info)
    {
        BookRecord& r = AddRecord(doc, g, RecordKind::Link, title);
        r.info = Cp(info);
    }

    // Favourites with a nested folder, a link with notes and a note that
    // is not exported.
    static void FillFavourites(CCorvaneFrame* f)
    {
        CCorvaneDoc& doc = *f->Doc();
        BookGroup* fav = doc.Slot(SpecialSlot::Favourites);
        AddLink(doc, fav, "Новости", "https://news.example.ru/\nчитать по утрам");
        AddLink(doc, fav, "Почта", "https://mail.example.ru/");
        AddRecord(doc, fav, RecordKind::Note, "Заметка");
        BookGroup* work = AddGroup(doc, fav, "Работа");
        AddLink(doc, work, "Вики", "https://wiki.example.ru/");
    }

    std::unique_ptr<BookContext> context;
    std::vector<std::unique_ptr<CCorvaneFrame>> frames;
    std::deque<MsgResult> answers;
    std::vector<std::string> asked;
    std::vector<MsgIcon> icons;
    std::vector<FilePromptRequest> prompts;
    std::deque<std::string> promptAnswers;
    std::vector<std::string> status;
    std::vector<int> progress;
    TempDir dir;
    fs::path home;
    QByteArray oldHome;
};

// ---- favourites and bookmarks ------------------------------------------------------

TEST_F(ExchangeCommandsTest, FavouritesCommandsNeedAFavouritesGroupWhateverIsSelected)
{
    CCorvaneFrame* f = Open();
    const int ids[] = {ID_FAVOURITES_IMPORT, ID_FAVOURITES_EXPORT, ID_BOOKMARKS_IMPORT, ID_BOOKMARKS_EXPORT};
    for (BookGroup* g : {f->Doc()->Root(), FindGroup(*f->Doc(), "Диск"), Favourites(f)}) {
        f->Tree()->SelectGroup(g);
        for (int id : ids)
            EXPECT_TRUE(f->CommandEnabled(id)) << id << " on " << U(g->name);
    }
    // Without the group nothing is enabled, and running them does nothing.
    f->Doc()->RemoveGroup(Favourites(f));
    ASSERT_EQ(Favourites(f), nullptr);
    for (int id : ids) {
        EXPECT_FALSE(f->CommandEnabled(id)) << id;
        EXPECT_TRUE(f->OnCommand(id));
    }
    EXPECT_TRUE(prompts.empty());
    EXPECT_TRUE(asked.empty());
    // The bookmarks export has its menu text and sits in the favourites menu.
    const CommandDef* def = FindCommand(ID_BOOKMARKS_EXPORT);
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(U(MenuText(*def)), "Экспорт группы \"Избранное\" в &файл...");
    EXPECT_EQ(def->owner, CommandOwner::Book);
}

TEST_F(ExchangeCommandsTest, BookmarksFileRoundTripThroughTheCommands)
{
    CCorvaneFrame* from = Open();
    FillFavourites(from);
    from->Tree()->SelectGroup(FindGroup(*from->Doc(), "Диск")); // any group: the commands use the favourites

    // Cancel in the save dialog writes nothing.
    from->OnCommand(ID_BOOKMARKS_EXPORT);
    ASSERT_EQ(prompts.size(), 1u);
    const FilePromptRequest& save = prompts[0];
    EXPECT_EQ(U(save.title), "Экспортировать группу Избранное в файл...");
    EXPECT_EQ(save.path, "bookmarks.htm");
    EXPECT_FALSE(save.open);
    EXPECT_FALSE(save.flags & PromptFolder);
    EXPECT_TRUE(save.flags & PromptOverwrite);
    EXPECT_EQ(save.defaultExtension, "htm");
    ASSERT_EQ(save.filters.size(), 2u);
    EXPECT_NE(U(save.filters[0].text).find("*.html"), std::string::npos);
    EXPECT_TRUE(status.empty());

    // A name without extension gets ".htm".
    promptAnswers = {dir.file("marks")};
    from->OnCommand(ID_BOOKMARKS_EXPORT);
    ASSERT_TRUE(fs::exists(dir.file("marks.htm")));
    EXPECT_EQ(status.back(), "Готово");
    std::ifstream in(dir.file("marks.htm"), std::ios::binary);
    const std::string html((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(html.find("<!DOCTYPE NETSCAPE-Bookmark-file-1>\r\n"), 0u);
    EXPECT_EQ(html.find(Cp("читать")), std::string::npos); // only the address of a link
    EXPECT_EQ(html.find(Cp("Заметка")), std::string::npos);
    EXPECT_FALSE(from->Doc()->IsModified());

    // Read into another book, twice: the second time adds nothing.
    CCorvaneFrame* to = Open();
    BookGroup* fav = Favourites(to);
    to->Tree()->SelectGroup(fav);
    for (int round = 0; round < 2; ++round) {
        promptAnswers = {dir.file("marks.htm")};
        to->OnCommand(ID_BOOKMARKS_IMPORT);
        EXPECT_TRUE(prompts.back().open);
        EXPECT_TRUE(prompts.back().flags & PromptFileMustExist);
        EXPECT_EQ(Links(*fav), Links(*Favourites(from)));
        EXPECT_EQ(fav->records.size(), 2u);
        EXPECT_EQ(status.back(), "Готово");
    }
    EXPECT_TRUE(to->Doc()->IsModified());
    // The list shows the new links of the group on view.
    EXPECT_EQ(to->Contents()->Model()->rowCount(), 2);

    // A file that cannot be read is said so, and changes nothing.
    to->Doc()->SetModified(false);
    promptAnswers = {dir.file("absent.htm")};
    asked.clear();
    to->OnCommand(ID_BOOKMARKS_IMPORT);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(icons.back(), MsgIcon::Warning);
    EXPECT_FALSE(to->Doc()->IsModified());
}

TEST_F(ExchangeCommandsTest, FavouritesFolderExportAsksFirstAndImportReadsItBack)
{
    CCorvaneFrame* from = Open();
    FillFavourites(from);
    const fs::path favFolder = home / "Favorites";

    // The question, with OK and Cancel; Cancel ends the command at once.
    from->OnCommand(ID_FAVOURITES_EXPORT);
    ASSERT_EQ(asked, std::vector<std::string> {"Экспортировать группу \"Избранное\" активной книги?"});
    EXPECT_EQ(icons.back(), MsgIcon::Question);
    EXPECT_TRUE(prompts.empty());

    // OK: the folder is asked for, starting at the home folder while it has
    // no "Favorites", and there once it has one.
    answers = {MsgResult::Ok};
    from->OnCommand(ID_FAVOURITES_EXPORT);
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_TRUE(prompts[0].flags & PromptFolder);
    EXPECT_EQ(prompts[0].path, home.string());
    fs::create_directories(favFolder);
    answers = {MsgResult::Ok};
    promptAnswers = {favFolder.string()};
    from->OnCommand(ID_FAVOURITES_EXPORT);
    ASSERT_EQ(prompts.size(), 2u);
    EXPECT_EQ(prompts[1].path, favFolder.string());
    EXPECT_EQ(status.back(), "Готово");
    ASSERT_TRUE(fs::exists(favFolder / "Новости.url"));
    ASSERT_TRUE(fs::exists(favFolder / "Работа" / "Вики.url"));
    std::ifstream in(favFolder / "Новости.url", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(ReadInternetShortcutUrl(text), "https://news.example.ru/");

    // Import into another book, twice: the same links, once.
    CCorvaneFrame* to = Open();
    for (int round = 0; round < 2; ++round) {
        promptAnswers = {favFolder.string()};
        to->OnCommand(ID_FAVOURITES_IMPORT);
        EXPECT_TRUE(prompts.back().flags & PromptFolder);
        EXPECT_EQ(prompts.back().path, favFolder.string());
        EXPECT_EQ(status.back(), "Готово");
    }
    EXPECT_EQ(Links(*Favourites(to)), Links(*Favourites(from)));
    EXPECT_EQ(Favourites(to)->records.size(), 2u); // links only, once
    EXPECT_TRUE(to->Doc()->IsModified());
    // The folders passed through the status line.
    EXPECT_TRUE(std::any_of(status.begin(), status.end(), [](const std::string& s) {
        return s.find("Обработка папки ") == 0 && s.find("Работа") != std::string::npos;
    }));

    // Cancelling the folder prompt changes nothing.
    to->Doc()->SetModified(false);
    to->OnCommand(ID_FAVOURITES_IMPORT);
    EXPECT_FALSE(to->Doc()->IsModified());
}

// ---- catalogue wizard ---------------------------------------------------------------

// Runs the events until the catalogue of f has finished (or 60 s passed).
bool WaitForCatalogue(CCorvaneFrame* f)
{
    QElapsedTimer t;
    t.start();
    while (f->Catalog().Running() && t.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return !f->Catalog().Running();
}

TEST_F(ExchangeCommandsTest, CatalogueWizardChecksItsPagesAndWritesTheSettingsBack)
{
    CCorvaneFrame* f = Open();
    const fs::path disk = dir.path() / "Диск D";
    fs::create_directories(disk / "Музыка");
    WriteFile((disk / "Музыка" / "песня.MP3").string(), "x");
    WriteFile((disk / "readme.txt").string(), "О диске");
    WriteFile((disk / "skip.bin").string(), "x");
    context->settings.addExt = "mp3;txt"; // without the enclosing semicolons
    context->settings.addDescription = "readme.txt";
    context->settings.addDescr = 0;

    // The enabling rule: not the root, an RTF group or the trash.
    for (const char* name : {"Избранное", "Диск"}) {
        f->Tree()->SelectGroup(FindGroup(*f->Doc(), name));
        EXPECT_TRUE(f->CommandEnabled(ID_FILE_CATALOGUE)) << name;
    }
    BookGroup* rtf = nullptr;
    f->Doc()->ForEachGroup([&](BookGroup& g) {
        if (g.type == GroupType::RtfNote)
            rtf = &g;
    });
    for (BookGroup* g : {f->Doc()->Root(), f->Doc()->Slot(SpecialSlot::Trash), rtf}) {
        ASSERT_NE(g, nullptr);
        f->Tree()->SelectGroup(g);
        EXPECT_FALSE(f->CommandEnabled(ID_FILE_CATALOGUE)) << U(g->name);
    }
    BookGroup* target = FindGroup(*f->Doc(), "Диск");
    f->Tree()->SelectGroup(target);

    int wizardRuns = 0;
    Hooks().catalogWizard = [&](CReadCatalogWizard& w) {
        ++wizardRuns;
        CReadCatalogFolderPage* folderPage = w.FolderPage();
        CReadCatalogTypesPage* types = w.TypesPage();
        EXPECT_EQ(w.currentId(), int(CReadCatalogWizard::FolderPageId));
        EXPECT_EQ(w.windowTitle(), QString::fromUtf8("Создание каталога файлов - выбор каталога..."));
        // Presets: no folder yet; the settings, the list with its semicolons.
        EXPECT_TRUE(folderPage->FolderField()->text().isEmpty());
        EXPECT_EQ(types->ExtensionsField()->text(), QString::fromUtf8(";mp3;txt;"));
        EXPECT_EQ(types->DescriptionsField()->text(), QString::fromUtf8("readme.txt"));
        EXPECT_FALSE(types->DescriptionsBox()->isChecked());
        EXPECT_FALSE(types->DescriptionsField()->isEnabled());

        // Next with an empty folder: the message, and the page stays.
        w.next();
        EXPECT_EQ(w.currentId(), int(CReadCatalogWizard::FolderPageId));
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ(asked.back(), "Выберите каталог для сканирования!");
        EXPECT_EQ(icons.back(), MsgIcon::Warning);

        // "Обзор..." asks for a folder, starting in the current directory
        // while the field names none; the choice fills the field.
        promptAnswers = {disk.string()};
        folderPage->BrowseButton()->click();
        ASSERT_FALSE(prompts.empty());
        EXPECT_TRUE(prompts.back().flags & PromptFolder);
        EXPECT_EQ(U(prompts.back().title), "Выберите каталог для сканирования...");
        EXPECT_EQ(prompts.back().path, fs::current_path().string());
        EXPECT_EQ(PathFromQ(folderPage->FolderField()->text()), disk.string());
        w.next();
        EXPECT_EQ(w.currentId(), int(CReadCatalogWizard::TypesPageId));
        EXPECT_EQ(w.windowTitle(), QString::fromUtf8("Создание каталога файлов - выбор файлов..."));

        // Finish with an empty list: the message, and the wizard stays.
        types->ExtensionsField()->clear();
        const size_t before = asked.size();
        w.accept();
        EXPECT_EQ(w.result(), int(QDialog::Rejected));
        ASSERT_EQ(asked.size(), before + 1);
        EXPECT_EQ(asked.back(), "Выберите файлы для сканирования!");
        types->ExtensionsField()->setText(QStringLiteral("mp3"));
        types->DescriptionsBox()->setChecked(true);
        EXPECT_TRUE(types->DescriptionsField()->isEnabled());
        w.accept();
    };
    f->OnCommand(ID_FILE_CATALOGUE);
    EXPECT_EQ(wizardRuns, 1);
    // The command returns while the scan goes on; a second one waits.
    ASSERT_TRUE(f->Catalog().Running());
    EXPECT_FALSE(f->CommandEnabled(ID_FILE_CATALOGUE));
    ASSERT_TRUE(WaitForCatalogue(f));
    EXPECT_TRUE(f->CommandEnabled(ID_FILE_CATALOGUE));

    // The settings and the folder are kept; the list is normalised.
    EXPECT_EQ(context->settings.addExt, ";mp3;");
    EXPECT_EQ(context->settings.addDescr, 1);
    EXPECT_EQ(CCatalogCommand::RememberedFolder(), disk.string());
    BookGroup* music = FindGroup(*f->Doc(), "Музыка");
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->parent, target);
    ASSERT_EQ(music->records.size(), 1u);
    EXPECT_EQ(U(music->records[0].heading), "песня.MP3");
    ASSERT_EQ(target->records.size(), 1u); // readme.txt as a note only: txt is off the list now
    EXPECT_EQ(target->records[0].kind, RecordKind::Note);
    EXPECT_EQ(U(target->records[0].info), "О диске");
    EXPECT_TRUE(f->Doc()->IsModified());
    EXPECT_EQ(f->Contents()->Model()->rowCount(), 1);
    // The status line showed the folders and ends cleared, the pane at 0.
    EXPECT_TRUE(std::any_of(status.begin(), status.end(), [](const std::string& s) {
        return s.rfind("Обработка папки ", 0) == 0 && s.find("Диск D") != std::string::npos;
    }));
    EXPECT_EQ(status.back(), "");
    EXPECT_EQ(progress.back(), 0);

    // The next run starts with what was used; a folder that is gone is
    // refused with the error icon, and nothing is kept of that run.
    fs::remove_all(disk);
    Hooks().catalogWizard = [&](CReadCatalogWizard& w) {
        EXPECT_EQ(PathFromQ(w.FolderPage()->FolderField()->text()), disk.string());
        EXPECT_EQ(w.TypesPage()->ExtensionsField()->text(), QStringLiteral(";mp3;"));
        EXPECT_TRUE(w.TypesPage()->DescriptionsBox()->isChecked());
        w.TypesPage()->ExtensionsField()->setText(QStringLiteral("doc"));
        w.next();
        w.accept();
    };
    f->Doc()->SetModified(false);
    asked.clear();
    f->OnCommand(ID_FILE_CATALOGUE);
    EXPECT_FALSE(f->Catalog().Running());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "Каталог \"" + disk.string() + "\" не найден!");
    EXPECT_EQ(icons.back(), MsgIcon::Error);
    EXPECT_EQ(context->settings.addExt, ";mp3;");
    EXPECT_FALSE(f->Doc()->IsModified());

    // Cancel: nothing happens.
    Hooks().catalogWizard = [](CReadCatalogWizard& w) { w.reject(); };
    asked.clear();
    f->OnCommand(ID_FILE_CATALOGUE);
    EXPECT_TRUE(asked.empty());
    EXPECT_FALSE(f->Catalog().Running());
}

// Whether everything below `group` matches the disk under `folder`: every
// group is a folder there, named once among its siblings; every record a
// file there with a listed extension, named once in its group.
void ExpectMirrors(const BookGroup& group, const fs::path& folder, int& groups, int& records)
{
    std::set<std::string> names;
    for (const auto& c : group.children) {
        ++groups;
        const std::string name = U(c->name);
        EXPECT_TRUE(names.insert(name).second) << name;
        EXPECT_TRUE(fs::is_directory(folder / name)) << (folder / name);
        ExpectMirrors(*c, folder / name, groups, records);
    }
    std::set<std::string> headings;
    for (const auto& r : group.records) {
        ++records;
        const std::string heading = U(r.heading);
        EXPECT_TRUE(headings.insert(heading).second) << heading;
        EXPECT_TRUE(fs::is_regular_file(folder / heading)) << (folder / heading);
        EXPECT_EQ(fs::path(heading).extension(), ".txt");
    }
}

class CatalogueScanTest : public ExchangeCommandsTest {
protected:
    // 40 folders of 15 subfolders of 5 ".txt" files and one ".bin": 3000
    // catalogued files in 640 folders, Russian names.
    void MakeTree()
    {
        disk = dir.path() / "Архив дисков";
        for (int a = 0; a < 40; ++a) {
            const fs::path top = disk / ("Папка " + std::to_string(a));
            for (int b = 0; b < 15; ++b) {
                const fs::path sub = top / ("Раздел " + std::to_string(b));
                fs::create_directories(sub);
                for (int c = 0; c < 5; ++c)
                    WriteFile((sub / ("файл " + std::to_string(c) + ".txt")).string(), "x");
                WriteFile((sub / "skip.bin").string(), "x");
            }
        }
        context->settings.addExt = ";txt;";
        Hooks().catalogWizard = [this](CReadCatalogWizard& w) {
            w.FolderPage()->FolderField()->setText(PathToQ(disk.string()));
            w.next();
            w.accept();
        };
    }
    fs::path disk;
};

TEST_F(CatalogueScanTest, StoppedHalfWayTheBookIsConsistentAndTheRestComesOnTheNextRun)
{
    MakeTree();
    CCorvaneFrame* f = Open();
    BookGroup* target = FindGroup(*f->Doc(), "Диск");
    f->Tree()->SelectGroup(target);

    // Esc after the first progress shown.
    int shown = 0;
    QObject::connect(&f->Catalog(), &CCatalogCommand::progressShown, &f->Catalog(), [&](int) {
        if (++shown == 1) {
            EXPECT_TRUE(f->CancelEditing());
        }
    });
    f->OnCommand(ID_FILE_CATALOGUE);
    ASSERT_TRUE(f->Catalog().Running()); // the command returned; the scan goes on
    ASSERT_TRUE(WaitForCatalogue(f));
    EXPECT_FALSE(f->CancelEditing()); // nothing left to stop
    ASSERT_GE(shown, 1);

    const CatalogResult& r = f->Catalog().LastResult();
    EXPECT_TRUE(r.stopped);
    int groups = 0, records = 0;
    ExpectMirrors(*target, disk, groups, records);
    EXPECT_EQ(static_cast<size_t>(groups), r.groupsAdded);
    EXPECT_EQ(static_cast<size_t>(records), r.filesAdded);
    EXPECT_GT(groups, 0);
    EXPECT_LT(groups, 640);
    EXPECT_LT(records, 3000);
    EXPECT_TRUE(f->Doc()->IsModified());

    // The book saves and loads with what was added.
    const std::string path = dir.file("half.cvb");
    ASSERT_TRUE(SaveBook(*f->Doc(), path).ok());
    CCorvaneDoc loaded;
    ASSERT_TRUE(LoadBook(path, loaded).ok());
    EXPECT_EQ(loaded.ItemCount(), f->Doc()->ItemCount());

    // Run to the end, the rest is added once.
    f->OnCommand(ID_FILE_CATALOGUE);
    ASSERT_TRUE(WaitForCatalogue(f));
    EXPECT_FALSE(f->Catalog().LastResult().stopped);
    groups = records = 0;
    ExpectMirrors(*target, disk, groups, records);
    EXPECT_EQ(groups, 640);
    EXPECT_EQ(records, 3000);
}

TEST_F(CatalogueScanTest, TheBookMayChangeOrCloseWhileTheScanRuns)
{
    MakeTree();
    // The group being filled is deleted: the scan ends with a message and
    // the book keeps the rest of its tree.
    CCorvaneFrame* f = Open();
    BookGroup* target = FindGroup(*f->Doc(), "Диск");
    f->Tree()->SelectGroup(target);
    bool removed = false;
    QObject::connect(&f->Catalog(), &CCatalogCommand::progressShown, &f->Catalog(), [&](int) {
        if (!removed) {
            removed = true;
            f->Doc()->RemoveGroup(target);
        }
    });
    f->OnCommand(ID_FILE_CATALOGUE);
    ASSERT_TRUE(WaitForCatalogue(f));
    ASSERT_TRUE(removed);
    ASSERT_FALSE(asked.empty());
    EXPECT_NE(asked.back().find("удалена"), std::string::npos) << asked.back();
    EXPECT_EQ(FindGroup(*f->Doc(), "Диск"), nullptr);
    CCorvaneDoc loaded;
    EXPECT_TRUE(LoadBookFromMemory(SerializeBook(*f->Doc()), loaded).ok());

    // Closing the window: its question comes after the scan has stopped,
    // and the window goes with the worker still winding down.
    CCorvaneFrame* g = Open();
    g->Doc()->SetModified(false);
    g->Tree()->SelectGroup(FindGroup(*g->Doc(), "Диск"));
    bool closed = false;
    QObject::connect(&g->Catalog(), &CCatalogCommand::progressShown, &g->Catalog(), [&](int) {
        if (!closed) {
            closed = true;
            asked.clear();
            EXPECT_FALSE(g->QueryClose()); // the save question, cancelled
        }
    });
    g->OnCommand(ID_FILE_CATALOGUE);
    ASSERT_TRUE(WaitForCatalogue(g));
    ASSERT_TRUE(closed);
    EXPECT_FALSE(g->Catalog().Running());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].rfind("Сохранить изменения", 0), 0u);
    g->OnCommand(ID_FILE_CATALOGUE);
    ASSERT_TRUE(g->Catalog().Running());
    frames.pop_back(); // destroyed in the middle of the scan
}

} // namespace
} // namespace corvane::test
