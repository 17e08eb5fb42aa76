/*
 * Provides the shared test fixtures: throwaway folders, whole-file reads and writes, a sample
 * book, a one-line text form of a group tree, a diagnostics silencer and a shell runner.
 * FillSampleBook builds its book through AddGroup and AddRecord, which pass UTF-8 texts through
 * Utf8ToCp1251 and take ids from the document's NextId. RenderGroup converts names back with
 * Cp1251ToUtf8, so tests compare plain UTF-8 strings. QuietDiagnostics and RunCommand work on
 * process-wide state: the book's diagnostics sink and a child shell.
 */
#include "support/testsupport.h"

#include "book/bookfile.h"
#include "base/text.h"

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>

namespace corvane::test {

TempDir::TempDir()
{
    // Tries up to 100 random names. create_directory returns false when a name is already taken,
    // so a clash moves on to the next number, while other filesystem errors throw out of the
    // constructor.
    std::random_device rd;
    const auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = base / ("corvane-test-" + std::to_string(rd()));
        if (std::filesystem::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    // Reached only after 100 clashes in a row, so a TempDir never exists without a folder of its
    // own.
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir()
{
    // Every call takes an error_code, so a failing cleanup never throws from the destructor.
    // Permissions are added to each folder before increment() steps into it, so a folder a test
    // locked is opened before the walk reaches its contents.
    std::error_code ec;
    // Make unreadable folders removable again.
    for (auto it = std::filesystem::recursive_directory_iterator(
             path_, std::filesystem::directory_options::skip_permission_denied, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_directory(ec) && !it->is_symlink(ec))
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ec);
    // Runs after the walk, when every folder it reached has owner read, write and search rights,
    // which removing the folder's entries needs.
    std::filesystem::remove_all(path_, ec);
}

std::string ReadFile(const std::string& path)
{
    // Nothing checks that the file opened; a missing file gives nothing to copy, and the result is
    // then an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const std::string& path, const std::string& data)
{
    // trunc replaces any earlier contents, and binary writes CRLF and CP1251 bytes exactly as
    // given.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
}

BookGroup* AddGroup(CCorvaneDoc& doc, BookGroup* parent, const std::string& utf8Name, GroupType type)
{
    auto g = std::make_unique<BookGroup>();
    g->name = Utf8ToCp1251(utf8Name);
    g->type = type;
    // The id comes from the same NextId counter that AddRecord uses.
    g->id = doc.NextId();
    // A fixed creation time keeps saved sample books the same from run to run.
    g->created = MakeTime(2005, 3, 6, 14, 20, 5);
    // A null parent places the group directly below the root.
    return doc.InsertGroup(parent ? parent : doc.Root(), std::move(g));
}

BookRecord& AddRecord(CCorvaneDoc& doc, BookGroup* group, RecordKind kind, const std::string& utf8Heading,
                      const std::string& utf8Name)
{
    BookRecord r;
    r.kind = kind;
    r.heading = Utf8ToCp1251(utf8Heading);
    r.name = Utf8ToCp1251(utf8Name);
    r.id = doc.NextId();
    r.created = MakeTime(2006, 1, 1, 9, 5, 7);
    r.modified = r.created;
    // The record is copied into the group, and the returned reference points at that copy.
    // FillSampleBook finishes with each reference before it adds the next record to the same
    // group.
    group->records.push_back(r);
    return group->records.back();
}

void FillSampleBook(CCorvaneDoc& doc)
{
    // Texts are stored as Utf8ToCp1251 output, and the comment keeps a CRLF line break.
    doc.author = Utf8ToCp1251("Анна Петрова");
    doc.company = Utf8ToCp1251("ООО «Ромашка»");
    doc.comment = Utf8ToCp1251("Рабочая книга\r\nвторая строка");
    doc.created = MakeTime(2005, 3, 6, 14, 20, 5);
    doc.hasCalendar = true;

    // The tree has Друзья with Школа below it, then Заметки, Текст RTF and Корзина at the top
    // level, each with its own group type.
    BookGroup* friends = AddGroup(doc, nullptr, "Друзья");
    BookGroup* school = AddGroup(doc, friends, "Школа");
    AddGroup(doc, nullptr, "Заметки", GroupType::Notes);
    BookGroup* rtf = AddGroup(doc, nullptr, "Текст RTF", GroupType::RtfNote);
    // Stored as given, with no conversion, because it is already RTF markup with escaped bytes.
    rtf->rtfText = "{\\rtf1\\ansi \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2}";
    rtf->comment = Utf8ToCp1251("комментарий");
    AddGroup(doc, nullptr, "Корзина", GroupType::Trash);

    // Друзья gets three records, one of them deleted. After a save, the dump and export tests see
    // only the two live ones.
    BookRecord& anna = AddRecord(doc, friends, RecordKind::Person, "Иванова", "Анна");
    anna.phone = "+7 495 123-45-67";
    ExtraValues extra;
    extra[ExtraMiddleName] = Utf8ToCp1251("Сергеевна");
    extra[ExtraEmail] = "anna@example.org";
    extra[ExtraBirthday] = "01.02.1980";
    // JoinExtra packs the keyed extra fields into one string. The JSON dump test reads the middle
    // name back as the first extra value.
    anna.extra = JoinExtra(extra);
    anna.info = Utf8ToCp1251("первая строка\r\nвторая\r\nтретья\r\nчетвёртая");
    AddRecord(doc, friends, RecordKind::Company, "ООО Вектор", "Москва, ул. Ленина, 1").phone = "123";
    BookRecord& gone = AddRecord(doc, friends, RecordKind::Note, "удалённая");
    gone.deleted = 1;
    // The info is 301 bytes ending in a non-ASCII letter. The export test checks that it comes
    // back unchanged.
    AddRecord(doc, school, RecordKind::Note, "Заметка").info = std::string(300, 'x') + Utf8ToCp1251("ё");
    AddRecord(doc, school, RecordKind::Link, "Сайт").info = MakeLinkInfo("http://example.org", "описание");

    // The shortcut points at Школа by pointer and by id, and copies its already converted name.
    GroupShortcut sc;
    sc.name = school->name;
    sc.target = school;
    sc.targetId = school->id;
    sc.secondText = "keep";
    sc.firstValue = 7;
    sc.secondValue = 9;
    doc.shortcuts.push_back(sc);

    // There are three calendar entries: a yearly one with a reminder, a diary entry and a deleted
    // copy of the first. After a save the dumps report two.
    CalendarEntry planner;
    planner.time = MakeTime(2026, 12, 24, 18, 30);
    planner.time.dayOfWeek = 0;
    planner.name = Utf8ToCp1251("Сочельник");
    planner.description = Utf8ToCp1251("купить\r\nподарки");
    planner.recurrence = RecurYearly;
    planner.type = 3;
    planner.SetReminder(true, 3);
    doc.calendar.Append(planner);
    CalendarEntry diary;
    diary.time = MakeTime(2026, 12, 12, 10, 0, 0);
    diary.type = DiaryEntryType;
    diary.description = Utf8ToCp1251("Сегодня хороший день.");
    doc.calendar.Append(diary);
    CalendarEntry removed = planner;
    removed.deleted = 1;
    doc.calendar.Append(removed);
    // Saved books record Школа as the selected group, and the export-group test checks
    // selectedGroupId against its id.
    doc.SetCurrentGroup(school);
}

std::string RenderGroup(const BookGroup& g)
{
    // Example: Друзья[2](Иванова,ООО Вектор){Школа[2](Заметка,Сайт)}. Records are separated by
    // commas, children by spaces and rendered recursively, and empty parts are left out.
    std::string s = Cp1251ToUtf8(g.name) + "[" + std::to_string(static_cast<int>(g.type)) + "]";
    if (!g.records.empty()) {
        s += "(";
        for (size_t i = 0; i < g.records.size(); ++i)
            s += (i ? "," : "") + Cp1251ToUtf8(g.records[i].heading) + (g.records[i].deleted ? "~" : "");
        s += ")";
    }
    if (!g.children.empty()) {
        s += "{";
        for (size_t i = 0; i < g.children.size(); ++i)
            s += (i ? " " : "") + RenderGroup(*g.children[i]);
        s += "}";
    }
    return s;
}

std::string RenderTree(const CCorvaneDoc& doc)
{
    std::string s;
    // The root itself is not printed. Its children are joined by single spaces, so a book with no
    // groups renders as an empty string.
    for (const auto& c : doc.Root()->children)
        s += (s.empty() ? "" : " ") + RenderGroup(*c);
    return s;
}

QuietDiagnostics::QuietDiagnostics()
{
    // The sink is process-wide, so this silences diagnostics from every book call until the
    // destructor passes an empty function in its place.
    SetBookDiagnostics([](const std::string&) {});
}
QuietDiagnostics::~QuietDiagnostics()
{
    SetBookDiagnostics({});
}

int RunCommand(const std::string& command, std::string& out)
{
    out.clear();
    // The command goes through the shell, so quoting, redirections and pipes in it take effect.
    // Only standard output is captured, and tests that need error text append 2>&1.
    std::FILE* p = ::popen(command.c_str(), "r");
    if (!p)
        return -1;
    char buf[4096];
    size_t n;
    // Reads to end of file before pclose, so the child never blocks on a full pipe while pclose
    // waits for it to finish.
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    const int status = ::pclose(p);
    // Returns -1 when popen failed or the child did not exit normally, for example when killed by
    // a signal; otherwise returns its exit code.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace corvane::test
