#include "book/bookfile.h"
#include "base/text.h"
#include "exchange/favourites.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

using namespace corvane;
using corvane::test::AddGroup;
using corvane::test::AddRecord;
using corvane::test::ReadFile;
using corvane::test::RunCommand;
using corvane::test::TempDir;
using corvane::test::WriteFile;
namespace fs = std::filesystem;

namespace {

const SystemTime kNow = MakeTime(2008, 1, 2, 3, 4, 5);

std::string Shortcut(const std::string& url)
{
    return "[InternetShortcut]\r\nURL=" + url + "\r\n";
}

// Groups and live links below `group`, one per line (UTF-8), records in
// array order, groups in tree order; other kinds are marked.
std::string Tree(const BookGroup& group, int depth = 0)
{
    std::string out;
    const std::string indent(static_cast<size_t>(depth) * 2, ' ');
    for (const auto& r : group.records) {
        if (r.deleted)
            continue;
        out += indent + (r.kind == RecordKind::Link ? "- " : "? ") + Cp1251ToUtf8(r.heading) + " | "
               + Cp1251ToUtf8(r.info) + "\n";
    }
    for (const auto& c : group.children)
        out += indent + "[" + Cp1251ToUtf8(c->name) + "]\n" + Tree(*c, depth + 1);
    return out;
}

// Every file and folder below `dir`, relative, sorted ("/" after folders).
std::set<std::string> Listing(const fs::path& dir)
{
    std::set<std::string> out;
    for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator(); ++it) {
        std::string rel = it->path().lexically_relative(dir).string();
        if (it->is_directory() && !it->is_symlink())
            rel += "/";
        out.insert(rel);
    }
    return out;
}

BookGroup* Favourites(CCorvaneDoc& doc)
{
    if (!doc.Slot(SpecialSlot::Favourites))
        AddGroup(doc, nullptr, "Избранное", GroupType::Favourites);
    return doc.Slot(SpecialSlot::Favourites);
}

// ---- shortcut files and names ------------------------------------------------

TEST(InternetShortcut, ReadsTheUrlOfItsSection)
{
    const std::pair<std::string, std::string> cases[] = {
        {Shortcut("http://a.example/"), "http://a.example/"},
        {"[DEFAULT]\r\nBASEURL=http://base.example\r\n[InternetShortcut]\r\nURL=http://a.example\r\nIconIndex=0\r\n",
         "http://a.example"},
        {"[Other]\r\nURL=http://wrong.example\r\n[ internetshortcut ]\r\n  url = \"http://q.example\"  \r\n",
         "http://q.example"},
        {"[InternetShortcut]\r\n;URL=http://comment.example\r\nURL=http://real.example\r\n", "http://real.example"},
        {"[InternetShortcut]\nURL=first\nURL=second\n", "first"},
        {"[InternetShortcut]\nURLX=no\nIconFile=x\n", ""},
        {"URL=http://no-section.example\n", ""},
        {"", ""},
        {"[InternetShortcut]\nURL=http://xn--e1afmkfd.example/путь", Cp("http://xn--e1afmkfd.example/путь")},
        {"[InternetShortcut]\nURL=" + Cp("http://пример/"), Cp("http://пример/")},
        {"[InternetShortcut]\nURL=" + std::string(3000, 'a'), std::string(kMaxShortcutUrl, 'a')},
    };
    for (const auto& [text, url] : cases)
        EXPECT_EQ(ReadInternetShortcutUrl(text), url) << text;
}

TEST(InternetShortcut, UpdateSetsTheUrlAndKeepsTheRest)
{
    const std::pair<const char*, const char*> cases[] = {
        {"", "[InternetShortcut]\r\nURL=http://new\r\n"},
        {"[InternetShortcut]\r\nURL=http://old\r\nIconIndex=1\r\n",
         "[InternetShortcut]\r\nURL=http://new\r\nIconIndex=1\r\n"},
        {"[{000214A0-0000-0000-C000-000000000046}]\r\nProp3=19,2\r\n[InternetShortcut]\r\nIDList=\r\nURL=http://"
         "old\r\n",
         "[{000214A0-0000-0000-C000-000000000046}]\r\nProp3=19,2\r\n[InternetShortcut]\r\nIDList=\r\nURL=http://"
         "new\r\n"},
        {"[InternetShortcut]\r\nIconIndex=1\r\n[Other]\r\nURL=keep\r\n",
         "[InternetShortcut]\r\nIconIndex=1\r\nURL=http://new\r\n[Other]\r\nURL=keep\r\n"},
        {"[Other]\nX=1", "[Other]\nX=1\r\n[InternetShortcut]\r\nURL=http://new\r\n"},
        {"[InternetShortcut]", "[InternetShortcut]\r\nURL=http://new\r\n"},
        {"[internetshortcut]\nurl=http://old\n", "[internetshortcut]\nURL=http://new\n"},
    };
    for (const auto& [before, after] : cases) {
        const std::string updated = UpdateInternetShortcut(before, "http://new");
        EXPECT_EQ(updated, after) << before;
        EXPECT_EQ(ReadInternetShortcutUrl(updated), "http://new") << before;
    }
}

TEST(SafeFileName, NeverLeavesTheFolderAndKeepsOrdinaryNames)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Новости", "Новости"},
        {"a/b", "a_b"},
        {"../../etc/passwd", ".._.._etc_passwd"},
        {"..", "_.."},
        {".", "_."},
        {"...", "_..."},
        {"", "_"},
        {"C:\\Windows", "C:_Windows"},
        {"tab\there", "tab_here"},
        {"What's new? <2024> \"*\" |", "What's new? <2024> \"*\" |"},
        {".hidden", ".hidden"},
    };
    for (const auto& [name, disk] : cases) {
        EXPECT_EQ(SafeFileName(Cp(name)), disk) << name;
        EXPECT_EQ(SafeFileName(Cp(name), ".url"), std::string(disk) + ".url") << name;
    }
    EXPECT_EQ(SafeFileName(std::string("a\0b", 3)), "a_b");
    // A long Cyrillic title is cut to the file system's 255 bytes on a
    // character boundary, the suffix kept.
    const std::string longName = SafeFileName(std::string(200, static_cast<char>(0xE6)), ".url"); // "цц..."
    EXPECT_LE(longName.size(), 255u);
    EXPECT_TRUE(IsValidUtf8(longName));
    EXPECT_EQ(longName.substr(longName.size() - 4), ".url");

    EXPECT_EQ(NameFromDisk("Новости"), Cp("Новости"));
    EXPECT_EQ(NameFromDisk(Cp("Новости")), Cp("Новости")); // not UTF-8: taken as it is
}

// ---- folders -----------------------------------------------------------------

// A favourites folder as a browser leaves it, plus things that must not be
// taken: other files, a shortcut without an address, a link back up.
void MakeFavouritesFolder(const fs::path& root)
{
    fs::create_directories(root / "News" / "Deep");
    fs::create_directories(root / "Пустая");
    WriteFile((root / "Яндекс.url").string(), Shortcut("http://ya.example/"));
    WriteFile((root / "upper.URL").string(), Shortcut("http://upper.example/"));
    WriteFile((root / "notes.txt").string(), Shortcut("http://not-a-shortcut.example/"));
    WriteFile((root / ".url").string(), Shortcut("http://no-extension.example/")); // its only dot comes first
    WriteFile((root / "broken.url").string(), "[InternetShortcut]\r\nIconIndex=3\r\n");
    WriteFile((root / "News" / "Лента.url").string(), Shortcut("http://news.example/"));
    WriteFile((root / "News" / "Deep" / "a.b.url").string(), Shortcut("http://deep.example/"));
    fs::create_directory_symlink(root, root / "News" / "loop");
    fs::create_symlink(root / "upper.URL", root / "News" / "linked.url");
}

TEST(FavouritesFolder, ImportReusesGroupsAndAddsNothingTheSecondTime)
{
    FixedClock clock(kNow);
    ScopedClock use(clock);
    TempDir dir;
    const fs::path root = dir.path() / "Favorites";
    MakeFavouritesFolder(root);

    CCorvaneDoc doc;
    BookGroup* fav = Favourites(doc);
    // Already there: the same link with another case and notes of its own,
    // and a group that differs in case only.
    AddRecord(doc, fav, RecordKind::Link, "ЯНДЕКС").info = Cp("HTTP://YA.EXAMPLE/\nмои заметки");
    BookGroup* news = AddGroup(doc, fav, "NEWS");
    doc.SetModified(false);

    std::vector<std::string> statuses;
    FavouritesResult r =
        ImportFavouritesFolder(doc, root.string(), [&](const std::string& s) { statuses.push_back(Cp1251ToUtf8(s)); });
    ASSERT_TRUE(r.ok()) << Cp1251ToUtf8(r.message());
    EXPECT_EQ(r.message(), Cp("Готово"));
    EXPECT_EQ(r.groupsCreated, 2); // Deep and Пустая; News is reused
    EXPECT_EQ(r.linksAdded, 4); // upper, Лента, linked, a.b
    EXPECT_EQ(r.linksSkipped, 2); // Яндекс (already there), broken (no address)
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(Tree(*fav), "- ЯНДЕКС | HTTP://YA.EXAMPLE/\nмои заметки\n"
                          "- upper | http://upper.example/\n"
                          "[NEWS]\n"
                          "  - linked | http://upper.example/\n"
                          "  - Лента | http://news.example/\n"
                          "  [Deep]\n"
                          "    - a.b | http://deep.example/\n"
                          "[Пустая]\n");
    EXPECT_EQ(fav->children[0].get(), news);
    const BookRecord& added = fav->records[1];
    EXPECT_EQ(added.kind, RecordKind::Link);
    EXPECT_EQ(added.created, kNow);
    EXPECT_EQ(added.modified, kNow);
    EXPECT_GT(added.id, 0);
    EXPECT_EQ(fav->children[1]->type, GroupType::Ordinary);
    EXPECT_EQ(fav->children[1]->created, kNow);
    EXPECT_EQ(statuses, (std::vector<std::string> {"Обработка папки " + (root / "News").string(),
                                                   "Обработка папки " + (root / "News" / "Deep").string(),
                                                   "Обработка папки " + (root / "Пустая").string()}));

    // Again: nothing new, and the book stays unmodified.
    const std::string before = Tree(*fav);
    doc.SetModified(false);
    r = ImportFavouritesFolder(doc, root.string());
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.groupsCreated, 0);
    EXPECT_EQ(r.linksAdded, 0);
    EXPECT_EQ(r.linksSkipped, 6);
    EXPECT_EQ(Tree(*fav), before);
    EXPECT_FALSE(doc.IsModified());

    // A shortcut whose address changed comes in as a second record with the
    // same title.
    WriteFile((root / "News" / "Лента.url").string(), Shortcut("http://news2.example/"));
    r = ImportFavouritesFolder(doc, root.string());
    EXPECT_EQ(r.linksAdded, 1);
    ASSERT_EQ(news->records.size(), 3u);
    EXPECT_EQ(news->records[2].heading, Cp("Лента"));
    EXPECT_EQ(news->records[2].info, "http://news2.example/");
}

TEST(FavouritesFolder, MissingFolderOrFavouritesGroup)
{
    TempDir dir;
    CCorvaneDoc none;
    AddGroup(none, nullptr, "Обычная");
    FavouritesResult r = ImportFavouritesFolder(none, dir.path().string());
    EXPECT_EQ(r.code(), FavouritesStatus::NoFavourites);
    EXPECT_FALSE(r.message().empty());
    EXPECT_EQ(ExportFavouritesFolder(none, dir.path().string()).code(), FavouritesStatus::NoFavourites);
    EXPECT_EQ(ExportBookmarks(none, dir.file("b.htm")).code(), FavouritesStatus::NoFavourites);
    EXPECT_EQ(ImportBookmarks(none, dir.file("b.htm")).code(), FavouritesStatus::NoFavourites);
    EXPECT_FALSE(fs::exists(dir.file("b.htm")));

    CCorvaneDoc doc;
    BookGroup* fav = Favourites(doc);
    AddRecord(doc, fav, RecordKind::Link, "a").info = "http://a";
    doc.SetModified(false);
    WriteFile(dir.file("file"), "x");
    for (const std::string& missing : {dir.file("missing"), dir.file("file")}) {
        EXPECT_EQ(ImportFavouritesFolder(doc, missing).code(), FavouritesStatus::NoFolder) << missing;
        EXPECT_EQ(ExportFavouritesFolder(doc, missing).code(), FavouritesStatus::NoFolder) << missing;
    }
    EXPECT_FALSE(fs::exists(dir.file("missing")));
    EXPECT_FALSE(doc.IsModified());
}

// The favourites group of the export tests: links with and without notes,
// records of other kinds, a deleted link, titles that are not file names.
BookGroup* FillFavourites(CCorvaneDoc& doc)
{
    BookGroup* fav = Favourites(doc);
    AddRecord(doc, fav, RecordKind::Link, "Поиск & <ко>").info = "http://s.example/?a=1&b=\"2\"\r\nзаметка\r\nещё";
    AddRecord(doc, fav, RecordKind::Note, "Заметка").info = "http://note.example";
    AddRecord(doc, fav, RecordKind::Person, "Иванов").info = "http://person.example";
    AddRecord(doc, fav, RecordKind::Link, "Удалённая").deleted = 1;
    AddRecord(doc, fav, RecordKind::Link, "Почта").info = "mail.example";
    AddRecord(doc, fav, RecordKind::Link, "a/b").info = "http://slash.example";
    AddRecord(doc, fav, RecordKind::Link, "../../escape").info = "http://escape.example";
    AddRecord(doc, fav, RecordKind::Link, "..").info = "http://dots.example";
    BookGroup* news = AddGroup(doc, fav, "Новости");
    AddRecord(doc, news, RecordKind::Link, "Лента").info = "http://news.example";
    AddGroup(doc, news, "Пустая");
    AddGroup(doc, fav, "..");
    return fav;
}

TEST(FavouritesFolder, ExportWritesLinkAddressesInsideTheFolderOnly)
{
    TempDir dir;
    const fs::path root = dir.path() / "Favorites";
    fs::create_directories(root);
    fs::create_directories(dir.path() / "outside");
    // Left by an earlier export or a browser: kept apart from the address.
    WriteFile((root / "Почта.url").string(), "[InternetShortcut]\r\nURL=http://old.example\r\nIconIndex=7\r\n");
    // A link where a group's folder would go must not be followed.
    CCorvaneDoc doc;
    BookGroup* fav = FillFavourites(doc);
    AddGroup(doc, fav, "elsewhere");
    fs::create_directory_symlink(dir.path() / "outside", root / "elsewhere");

    std::vector<std::string> statuses;
    const FavouritesResult r =
        ExportFavouritesFolder(doc, root.string(), [&](const std::string& s) { statuses.push_back(Cp1251ToUtf8(s)); });
    EXPECT_EQ(r.code(), FavouritesStatus::Incomplete); // the group "elsewhere" was not written
    EXPECT_EQ(r.failures, 1);
    EXPECT_EQ(r.filesWritten, 6);
    EXPECT_EQ(Listing(root),
              (std::set<std::string> {"Поиск & <ко>.url", "Почта.url", "a_b.url", ".._.._escape.url", "_...url",
                                      "Новости/", "Новости/Лента.url", "Новости/Пустая/", "_../", "elsewhere"}));
    EXPECT_TRUE(fs::is_empty(dir.path() / "outside"));
    EXPECT_EQ(Listing(dir.path()).size(), Listing(root).size() + 2); // Favorites/ and outside/
    EXPECT_EQ(ReadFile((root / "Поиск & <ко>.url").string()), Shortcut("http://s.example/?a=1&b=\"2\""));
    EXPECT_EQ(ReadFile((root / "Почта.url").string()), "[InternetShortcut]\r\nURL=mail.example\r\nIconIndex=7\r\n");
    EXPECT_EQ(statuses, (std::vector<std::string> {"Обработка группы " + (root / "Новости").string(),
                                                   "Обработка группы " + (root / "Новости" / "Пустая").string(),
                                                   "Обработка группы " + (root / "_..").string()}));
}

TEST(FavouritesFolder, ExportThenImportRestoresTheLinks)
{
    TempDir dir;
    CCorvaneDoc source;
    BookGroup* from = FillFavourites(source);
    ASSERT_TRUE(ExportFavouritesFolder(source, dir.path().string()).ok());

    CCorvaneDoc target;
    BookGroup* to = Favourites(target);
    const FavouritesResult r = ImportFavouritesFolder(target, dir.path().string());
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.linksAdded, 6);
    // Files come back in name order; titles that were not file names come
    // back as their safe names; only addresses travel.
    EXPECT_EQ(Tree(*to), "- .._.._escape | http://escape.example\n"
                         "- _.. | http://dots.example\n"
                         "- a_b | http://slash.example\n"
                         "- Поиск & <ко> | http://s.example/?a=1&b=\"2\"\n"
                         "- Почта | mail.example\n"
                         "[_..]\n"
                         "[Новости]\n"
                         "  - Лента | http://news.example\n"
                         "  [Пустая]\n");
    (void)from;
}

// ---- bookmarks -----------------------------------------------------------------

const std::string kBookmarksHead = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\r\n"
                                   "<!-- This is an automatically generated file.\r\n"
                                   "It will be read and overwritten.\r\n"
                                   "Do Not Edit! -->\r\n"
                                   "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=windows-1251\">\r\n"
                                   "<TITLE>Bookmarks</TITLE>\r\n"
                                   "<H1>Bookmarks</H1>\r\n";

TEST(Bookmarks, WriterOutput)
{
    CCorvaneDoc doc;
    BookGroup* fav = Favourites(doc);
    EXPECT_EQ(BuildBookmarks(*fav), kBookmarksHead + "<DL><p>\r\n</DL><p>\r\n");

    FillFavourites(doc);
    const std::string dates = "\" ADD_DATE=\"1110643632\" LAST_VISIT=\"1117642553\" LAST_MODIFIED=\"1114071767\">";
    EXPECT_EQ(BuildBookmarks(*fav), kBookmarksHead
                                        + Cp("<DL><p>\r\n"
                                             "<DT><A HREF=\"http://s.example/?a=1&amp;b=&quot;2&quot;"
                                             + dates
                                             + "Поиск &amp; &lt;ко&gt;</A>\r\n"
                                               "<DT><A HREF=\"mail.example"
                                             + dates
                                             + "Почта</A>\r\n"
                                               "<DT><A HREF=\"http://slash.example"
                                             + dates
                                             + "a/b</A>\r\n"
                                               "<DT><A HREF=\"http://escape.example"
                                             + dates
                                             + "../../escape</A>\r\n"
                                               "<DT><A HREF=\"http://dots.example"
                                             + dates
                                             + "..</A>\r\n"
                                               "<DT><H3 FOLDED ADD_DATE=\"1110643632\">Новости</H3>\r\n"
                                               "<DL><p>\r\n"
                                               "<DT><A HREF=\"http://news.example"
                                             + dates
                                             + "Лента</A>\r\n"
                                               "<DT><H3 FOLDED ADD_DATE=\"1110643632\">Пустая</H3>\r\n"
                                               "<DL><p>\r\n"
                                               "</DL><p>\r\n"
                                               "</DL><p>\r\n"
                                               "<DT><H3 FOLDED ADD_DATE=\"1110643632\">..</H3>\r\n"
                                               "<DL><p>\r\n"
                                               "</DL><p>\r\n"
                                               "</DL><p>\r\n"));
}

TEST(Bookmarks, RoundTripThroughOurWriterAndReader)
{
    TempDir dir;
    CCorvaneDoc source;
    FillFavourites(source);
    const FavouritesResult written = ExportBookmarks(source, dir.file("bookmarks.htm"));
    ASSERT_TRUE(written.ok()) << Cp1251ToUtf8(written.message());

    CCorvaneDoc target;
    BookGroup* to = Favourites(target);
    FavouritesResult r = ImportBookmarks(target, dir.file("bookmarks.htm"));
    ASSERT_TRUE(r.ok()) << Cp1251ToUtf8(r.message());
    EXPECT_EQ(r.linksAdded, 6);
    EXPECT_EQ(r.groupsCreated, 3);
    const std::string expected = "- Поиск & <ко> | http://s.example/?a=1&b=\"2\"\n"
                                 "- Почта | mail.example\n"
                                 "- a/b | http://slash.example\n"
                                 "- ../../escape | http://escape.example\n"
                                 "- .. | http://dots.example\n"
                                 "[Новости]\n"
                                 "  - Лента | http://news.example\n"
                                 "  [Пустая]\n"
                                 "[..]\n";
    EXPECT_EQ(Tree(*to), expected);
    target.SetModified(false);
    r = ImportBookmarks(target, dir.file("bookmarks.htm"));
    EXPECT_EQ(r.linksAdded, 0);
    EXPECT_EQ(r.groupsCreated, 0);
    EXPECT_EQ(r.linksSkipped, 6);
    EXPECT_EQ(Tree(*to), expected);
    EXPECT_FALSE(target.IsModified());
}

TEST(Bookmarks, ReadsABrowsersExport)
{
    // UTF-8, tags in either case, attributes in any quoting, character
    // references, descriptions, separators, an empty address and a saved
    // query of the browser.
    const std::string file =
        "\xEF\xBB\xBF<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
        "<!-- This is an automatically generated file. <DL> in a comment is no list -->\n"
        "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
        "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'self'\">\n"
        "<TITLE>Bookmarks</TITLE>\n<H1>Bookmarks Menu</H1>\n\n"
        "<DL><p>\n"
        "    <DT><A HREF=\"https://top.example/\" ADD_DATE=\"1\" ICON=\"data:image/png;base64,AA==\">"
        "Верх &amp; низ</A>\n"
        "    <DD>Описание\n    ссылки &lt;1&gt;\n"
        "    <HR>\n"
        "    <DT><H3 ADD_DATE=\"2\" PERSONAL_TOOLBAR_FOLDER=\"true\">Панель &#1060;&#x424;</H3>\n"
        "    <DL><p>\n"
        "        <dt><a href='https://q.example/?a=1&amp;b=2' add_date=3>&quot;Q&quot; &#39;s</a>\n"
        "        <DT><A HREF=\"\">no address</A>\n"
        "        <DT><A HREF=\"place:parent=menu&amp;sort=12\">Недавние</A>\n"
        "        <DT><H3>news</H3>\n"
        "        <DL><p>\n"
        "            <DT><A HREF=\"https://n.example/\">Лента</A>\n"
        "        </DL><p>\n"
        "    </DL><p>\n"
        "    <DT><A HREF=\"https://after.example/\">После папки</A>\n"
        "</DL>\n";
    FixedClock clock(kNow);
    ScopedClock use(clock);
    CCorvaneDoc doc;
    BookGroup* fav = Favourites(doc);
    BookGroup* panel = AddGroup(doc, fav, "ПАНЕЛЬ фф"); // reused, case ignored
    BookGroup* news = AddGroup(doc, panel, "News");
    AddRecord(doc, news, RecordKind::Link, "лента").info = "HTTPS://N.EXAMPLE/";

    const FavouritesResult r = ImportBookmarksData(doc, *fav, file);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(Tree(*fav), "- Верх & низ | https://top.example/\nОписание\n    ссылки <1>\n"
                          "- После папки | https://after.example/\n"
                          "[ПАНЕЛЬ фф]\n"
                          "  - \"Q\" 's | https://q.example/?a=1&b=2\n"
                          "  [News]\n"
                          "    - лента | HTTPS://N.EXAMPLE/\n");
    EXPECT_EQ(r.groupsCreated, 0);
    EXPECT_EQ(r.linksAdded, 3);
    EXPECT_EQ(r.linksSkipped, 3); // the empty address, the saved query and the link already there
    EXPECT_EQ(fav->records[0].created, kNow);

    // The same file in Windows-1251 without a declaration reads the same.
    CCorvaneDoc other;
    BookGroup* fav2 = Favourites(other);
    std::string cp = file.substr(3);
    cp.replace(cp.find("charset=UTF-8"), 13, "charset=x");
    ASSERT_TRUE(ImportBookmarksData(other, *fav2, Cp(cp)).ok());
    EXPECT_NE(Tree(*fav2).find("- Верх & низ | https://top.example/\nОписание"), std::string::npos) << Tree(*fav2);
    EXPECT_NE(Tree(*fav2).find("[Панель ФФ]\n"), std::string::npos) << Tree(*fav2);
}

TEST(Bookmarks, DecodesCharacterReferences)
{
    const std::pair<const char*, const char*> cases[] = {
        {"a &amp; b", "a & b"},
        {"&lt;&gt;&quot;&apos;&#39;", "<>\"''"},
        {"&#1060;&#x424;&#X424;", "ФФФ"},
        {"&nbsp;", "\xC2\xA0"},
        {"&amp;lt;", "&lt;"},
        {"&unknown; & &#xZZ; &#; &", "&unknown; & &#xZZ; &#; &"},
        {"&#0;&#xD800;", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"&#1114112;", "&#1114112;"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(DecodeHtmlEntities(in), out) << in;
}

TEST(Bookmarks, FilesThatCannotBeWrittenOrRead)
{
    TempDir dir;
    CCorvaneDoc doc;
    FillFavourites(doc);
    WriteFile(dir.file("plain"), "x");
    FavouritesResult r = ExportBookmarks(doc, dir.file("plain") + "/bookmarks.htm");
    EXPECT_EQ(r.code(), FavouritesStatus::WriteFailed);
    EXPECT_NE(r.message().find("bookmarks.htm"), std::string::npos);
    r = ExportBookmarks(doc, dir.file("missing/bookmarks.htm"));
    EXPECT_EQ(r.code(), FavouritesStatus::WriteFailed);
    EXPECT_FALSE(fs::exists(dir.file("missing")));
    r = ImportBookmarks(doc, dir.file("missing.htm"));
    EXPECT_EQ(r.code(), FavouritesStatus::CannotRead);
    EXPECT_FALSE(r.message().empty());
    EXPECT_EQ(BookmarksFileName("/a.b/bookmarks"), "/a.b/bookmarks.htm");
    EXPECT_EQ(BookmarksFileName("/a/bookmarks.html"), "/a/bookmarks.html");
}

// Python's HTML parser sees the folders and links we wrote.
TEST(Bookmarks, ParsesWithPythonsHtmlParser)
{
    std::string out;
    if (RunCommand("python3 -c 'import html.parser' 2>&1", out) != 0)
        GTEST_SKIP() << "python3 is not available";
    TempDir dir;
    CCorvaneDoc doc;
    FillFavourites(doc);
    ASSERT_TRUE(ExportBookmarks(doc, dir.file("b.htm")).ok());
    WriteFile(dir.file("read.py"), R"PY(
import sys, html.parser
class P(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.depth, self.text, self.href, self.lines, self.open = 0, None, None, [], None
    def handle_starttag(self, tag, attrs):
        if tag == "dl": self.depth += 1
        if tag in ("a", "h3"):
            self.text, self.open = "", tag
            self.href = dict(attrs).get("href")
    def handle_endtag(self, tag):
        if tag == "dl": self.depth -= 1
        if tag == self.open:
            if tag == "a":
                self.lines.append("%d A %s | %s" % (self.depth, self.text, self.href))
            else:
                self.lines.append("%d H3 %s" % (self.depth, self.text))
            self.open = None
    def handle_data(self, data):
        if self.open: self.text += data
p = P()
p.feed(open(sys.argv[1], encoding="cp1251").read())
p.close()
print("\n".join(p.lines))
print("depth", p.depth)
)PY");
    ASSERT_EQ(RunCommand("python3 " + dir.file("read.py") + " " + dir.file("b.htm"), out), 0) << out;
    EXPECT_EQ(out, "1 A Поиск & <ко> | http://s.example/?a=1&b=\"2\"\n"
                   "1 A Почта | mail.example\n"
                   "1 A a/b | http://slash.example\n"
                   "1 A ../../escape | http://escape.example\n"
                   "1 A .. | http://dots.example\n"
                   "1 H3 Новости\n"
                   "2 A Лента | http://news.example\n"
                   "2 H3 Пустая\n"
                   "1 H3 ..\n"
                   "depth 0\n");
}

TEST(FavouritesTool, CommandsOfCorvaneBook)
{
    TempDir dir;
    {
        CCorvaneDoc doc;
        FillFavourites(doc);
        ASSERT_TRUE(SaveBook(doc, dir.file("src.cvb")).ok());
        CCorvaneDoc empty;
        Favourites(empty);
        ASSERT_TRUE(SaveBook(empty, dir.file("a.cvb")).ok());
        ASSERT_TRUE(SaveBook(empty, dir.file("b.cvb")).ok());
    }
    const std::string tool = std::string(CORVANE_BOOK_TOOL) + " ";
    std::string out;
    fs::create_directory(dir.file("folder"));
    ASSERT_EQ(RunCommand(tool + "favourites-export " + dir.file("src.cvb") + " " + dir.file("folder"), out), 0) << out;
    EXPECT_TRUE(fs::exists(dir.file("folder/Новости/Лента.url")));
    ASSERT_EQ(RunCommand(tool + "favourites-import " + dir.file("a.cvb") + " " + dir.file("folder"), out), 0) << out;
    EXPECT_NE(out.find("links added: 6"), std::string::npos) << out;
    ASSERT_EQ(RunCommand(tool + "favourites-import " + dir.file("a.cvb") + " " + dir.file("folder"), out), 0) << out;
    EXPECT_NE(out.find("links added: 0"), std::string::npos) << out;

    ASSERT_EQ(RunCommand(tool + "bookmarks-export " + dir.file("src.cvb") + " " + dir.file("b.htm"), out), 0) << out;
    ASSERT_EQ(RunCommand(tool + "bookmarks-import " + dir.file("b.cvb") + " " + dir.file("b.htm"), out), 0) << out;
    EXPECT_NE(out.find("links added: 6"), std::string::npos) << out;

    CCorvaneDoc a, b;
    ASSERT_TRUE(LoadBook(dir.file("a.cvb"), a).ok());
    ASSERT_TRUE(LoadBook(dir.file("b.cvb"), b).ok());
    ASSERT_NE(a.Slot(SpecialSlot::Favourites), nullptr);
    ASSERT_NE(b.Slot(SpecialSlot::Favourites), nullptr);
    EXPECT_NE(Tree(*a.Slot(SpecialSlot::Favourites)).find("[Новости]\n  - Лента | http://news.example\n"),
              std::string::npos);
    EXPECT_NE(Tree(*b.Slot(SpecialSlot::Favourites)).find("- a/b | http://slash.example\n"), std::string::npos);

    EXPECT_EQ(RunCommand(tool + "favourites-import " + dir.file("a.cvb") + " " + dir.file("none") + " 2>&1", out), 1);
    EXPECT_EQ(RunCommand(tool + "bookmarks-export " + dir.file("a.cvb") + " " + dir.file("none/b.htm") + " 2>&1", out),
              1);
}

} // namespace

namespace {

// Walks down the first child of each group to the deepest one.
const BookGroup* Deepest(const BookGroup& top)
{
    const BookGroup* g = &top;
    while (!g->children.empty())
        g = g->children.front().get();
    return g;
}

} // namespace

TEST(Bookmarks, NestingDeeperThanABookHoldsIsCutAndTheBookLoadsAgain)
{
    // Folders nested `depth` deep around one link, as a browser could write
    // them. The favourites group lies at level 1, so the folders reach
    // levels 2 to depth + 1; what lies past the deepest level allowed goes
    // into the deepest group.
    for (const size_t depth : {size_t(1997), size_t(1998), size_t(1999), size_t(100000)}) {
        std::string file;
        for (size_t i = 0; i < depth; ++i)
            file += "<DT><H3>f</H3><DL><p>";
        file += "<DT><A HREF=\"http://deep.example/\">deep</A>";
        for (size_t i = 0; i < depth; ++i)
            file += "</DL><p>";
        CCorvaneDoc doc;
        BookGroup* fav = Favourites(doc);
        const FavouritesResult r = ImportBookmarksData(doc, *fav, file);
        ASSERT_TRUE(r.ok()) << depth;
        const size_t made = std::min(depth, kMaxGroupDepth - 1);
        EXPECT_EQ(r.groupsCreated, static_cast<int>(made)) << depth;
        EXPECT_EQ(r.foldersMerged, static_cast<int>(depth - made)) << depth;
        EXPECT_EQ(r.linksAdded, 1);
        const BookGroup* deepest = Deepest(*fav);
        EXPECT_EQ(deepest->Depth(), made + 1) << depth;
        ASSERT_EQ(deepest->records.size(), 1u) << depth;
        EXPECT_EQ(deepest->records[0].info, "http://deep.example/");
        if (r.foldersMerged > 0) {
            EXPECT_EQ(r.message().rfind(Cp("Готово. Папки, вложенные глубже 1999 уровней"), 0), 0u)
                << Cp1251ToUtf8(r.message());
        } else {
            EXPECT_EQ(r.message(), Cp("Готово"));
        }

        CCorvaneDoc loaded;
        const BookResult back = LoadBookFromMemory(SerializeBook(doc), loaded);
        ASSERT_TRUE(back.ok()) << depth << ": " << Cp1251ToUtf8(back.message());
        EXPECT_EQ(loaded.ItemCount(), doc.ItemCount());
        EXPECT_EQ(Deepest(*loaded.Slot(SpecialSlot::Favourites))->records.size(), 1u);
    }
}

TEST(Bookmarks, ManySiblingFoldersAreFoundByNameAndKeptInOrder)
{
    // Many folders side by side, some named twice (case ignored): each
    // name makes one group, in the order first met, with all its links.
    std::string file = "<DL><p>";
    for (int i = 0; i < 3000; ++i)
        file += "<DT><H3>f" + std::to_string(i % 2000) + "</H3><DL><p><DT><A HREF=\"http://x/" + std::to_string(i)
                + "\">l</A></DL><p>";
    file += "<DT><H3>F7</H3><DL><p><DT><A HREF=\"http://x/again\">l</A></DL><p></DL><p>";
    CCorvaneDoc doc;
    BookGroup* fav = Favourites(doc);
    const FavouritesResult r = ImportBookmarksData(doc, *fav, file);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.groupsCreated, 2000);
    EXPECT_EQ(r.linksAdded, 3001);
    ASSERT_EQ(fav->children.size(), 2000u);
    EXPECT_EQ(fav->children[1999]->name, "f1999");
    const BookGroup& seven = *fav->children[7];
    EXPECT_EQ(seven.name, "f7");
    ASSERT_EQ(seven.records.size(), 3u);
    EXPECT_EQ(seven.records[1].info, "http://x/2007");
    EXPECT_EQ(seven.records[2].info, "http://x/again");
}

TEST(FavouritesFolder, FoldersDeeperThanABookHoldsGoIntoTheDeepestGroup)
{
    // The target group lies two levels above the deepest allowed, the
    // folder tree is four deep with a shortcut on every level.
    TempDir dir;
    const fs::path root = dir.path() / "Favorites";
    fs::create_directories(root / "a" / "b" / "c" / "d");
    fs::path level = root;
    for (const char* name : {"top", "a", "b", "c", "d"}) {
        if (std::string(name) != "top")
            level /= name;
        WriteFile((level / (std::string(name) + ".url")).string(), Shortcut(std::string("http://") + name + "/"));
    }
    CCorvaneDoc doc;
    BookGroup* target = AddGroup(doc, nullptr, "0");
    while (target->Depth() < kMaxGroupDepth - 2)
        target = AddGroup(doc, target, "x");

    const FavouritesResult r = ImportFolderIntoGroup(doc, *target, root.string());
    ASSERT_TRUE(r.ok()) << Cp1251ToUtf8(r.message());
    EXPECT_EQ(r.groupsCreated, 2);
    EXPECT_EQ(r.foldersMerged, 2);
    EXPECT_EQ(r.linksAdded, 5);
    EXPECT_NE(r.message().find(Cp("папок: 2")), std::string::npos) << Cp1251ToUtf8(r.message());
    EXPECT_EQ(Tree(*target), "- top | http://top/\n"
                             "[a]\n"
                             "  - a | http://a/\n"
                             "  [b]\n"
                             "    - b | http://b/\n"
                             "    - c | http://c/\n"
                             "    - d | http://d/\n");
    CCorvaneDoc loaded;
    EXPECT_TRUE(LoadBookFromMemory(SerializeBook(doc), loaded).ok());
}

TEST(FavouritesFolder, ShortcutFilesLargerThan64KiBAreSkippedWithANote)
{
    TempDir dir;
    const std::string head = Shortcut("http://fits.example/");
    // Exactly at the bound, and one byte past it.
    std::string fits = head + std::string(kMaxShortcutFile - head.size(), ';');
    WriteFile(dir.file("fits.url"), fits);
    std::string big = Shortcut("http://big.example/");
    big += std::string(kMaxShortcutFile + 1 - big.size(), ';');
    WriteFile(dir.file("big.url"), big);
    WriteFile(dir.file("huge.url"), Shortcut("http://huge.example/") + std::string(1 << 20, ' '));

    CCorvaneDoc doc;
    BookGroup* fav = Favourites(doc);
    const FavouritesResult r = ImportFavouritesFolder(doc, dir.path().string());
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.linksAdded, 1);
    EXPECT_EQ(r.filesTooLarge, 2);
    EXPECT_EQ(Tree(*fav), "- fits | http://fits.example/\n");
    EXPECT_EQ(r.firstTooLarge, dir.file("big.url"));
    EXPECT_NE(r.message().find(Cp("Пропущены файлы ярлыков больше 64 КБ: 2, первый: \"") + dir.file("big.url")),
              std::string::npos)
        << Cp1251ToUtf8(r.message());
}

TEST(FavouritesFolder, AnExportThatFailsPartWayNamesTheFirstFileAndWhy)
{
    TempDir dir;
    const fs::path root = dir.path() / "Favorites";
    fs::create_directories(root / "Почта.url"); // a folder where a shortcut goes
    WriteFile((root / "Новости").string(), "a file where a group's folder goes");
    CCorvaneDoc doc;
    FillFavourites(doc);

    const FavouritesResult r = ExportFavouritesFolder(doc, root.string());
    EXPECT_EQ(r.code(), FavouritesStatus::Incomplete);
    EXPECT_EQ(r.failures, 2);
    const std::string first = Cp("Не удалось записать файл \"" + (root / "Почта.url").string() + "\"");
    EXPECT_EQ(r.firstFailure.rfind(first, 0), 0u) << Cp1251ToUtf8(r.firstFailure);
    EXPECT_NE(r.firstFailure.find(Cp("папка")), std::string::npos);
    EXPECT_EQ(r.message(),
              Cp("Готово с ошибками: не удалось прочитать или записать объектов: 2. Первая ошибка: ") + r.firstFailure);

    // Only the group's folder in the way: its failure is the first one.
    fs::remove(root / "Почта.url");
    const FavouritesResult again = ExportFavouritesFolder(doc, root.string());
    EXPECT_EQ(again.failures, 1);
    EXPECT_EQ(again.firstFailure, Cp("Не удалось создать папку \"" + (root / "Новости").string()
                                     + "\": на её месте файл или ссылка, не папка"));
}

TEST(FavouritesTool, ADeeplyNestedBookmarksFileSavesABookThatLoads)
{
    TempDir dir;
    {
        CCorvaneDoc empty;
        Favourites(empty);
        ASSERT_TRUE(SaveBook(empty, dir.file("b.cvb")).ok());
    }
    std::string file;
    for (int i = 0; i < 1999; ++i)
        file += "<DT><H3>f</H3><DL><p>";
    file += "<DT><A HREF=\"http://deep.example/\">deep</A>";
    WriteFile(dir.file("deep.htm"), file);
    const std::string tool = std::string(CORVANE_BOOK_TOOL) + " ";
    std::string out;
    ASSERT_EQ(RunCommand(tool + "bookmarks-import " + dir.file("b.cvb") + " " + dir.file("deep.htm"), out), 0) << out;
    EXPECT_NE(out.find("folders merged: 1,"), std::string::npos) << out;
    ASSERT_EQ(RunCommand(tool + "check " + dir.file("b.cvb") + " 2>&1", out), 0) << out;
    EXPECT_NE(out.find("ok: 1999 groups, 1 records"), std::string::npos) << out;
}
