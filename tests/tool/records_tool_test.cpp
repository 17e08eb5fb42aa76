// corvane-book search and properties, run as a user would.
#include "book/bookfile.h"
#include "base/text.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

using namespace corvane;

namespace {

// Runs the book tool with the given arguments and appends 2>&1, so error messages land in out next
// to normal output. The result is what test::RunCommand returns, which the tests compare against
// the exit codes 0, 1 and 2.
int RunTool(const std::string& args, std::string& out)
{
    return test::RunCommand(std::string(CORVANE_BOOK_TOOL) + " " + args + " 2>&1", out);
}

// The sample book saved as dir/Книга.cvb, and loaded back (for its ids).
struct SavedSample {
    test::TempDir dir;
    // The initializer uses dir, so dir must stay declared above path, because members are
    // initialized in declaration order.
    std::string path = dir.file("Книга.cvb");
    // The book as read back from disk, so record and group ids are the ones the tool will report.
    CCorvaneDoc loaded;

    // The default empty password saves an unprotected book. The protected-book test passes one.
    explicit SavedSample(const std::string& password = {})
    {
        test::QuietDiagnostics quiet;
        CCorvaneDoc doc;
        test::FillSampleBook(doc);
        doc.password = password;
        EXPECT_TRUE(SaveBook(doc, path));
        // Reloading is what gives loaded its ids. A failed save or load is reported but does not
        // stop construction.
        EXPECT_TRUE(LoadBook(path, loaded));
    }
    // Indexes the root's children with no bounds check. Index 0 is the group the expected output
    // names Друзья.
    const BookGroup& Group(size_t index) const { return *loaded.Root()->children[index]; }
    int32_t RecordId(const BookGroup& g, size_t index) const { return g.records[index].id; }
};

// Splits on '\n'. A trailing newline adds no empty element and empty output gives an empty vector,
// so an extra or missing line fails the comparison.
std::vector<std::string> Lines(const std::string& out)
{
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Builds the exact JSON text expected from the tool: fixed key order and no spaces. Values are
// inserted unescaped, so callers pass JSON-escaped text. For example, the C++ literal
// "Книга.cvb\\\\Друзья" is Книга.cvb\\Друзья on the line, which is the JSON form of one backslash.
std::string Line(int isGroup, int32_t key, const std::string& record, const std::string& group, const std::string& type)
{
    return "{\"is_group\":" + std::to_string(isGroup) + ",\"key\":" + std::to_string(key) + ",\"record\":\"" + record
           + "\",\"group\":\"" + group + "\",\"type\":\"" + type + "\"}";
}

// The records of each output line, read by Python's JSON parser, which
// also checks the keys and their order.
std::string ParsedRecords(const test::TempDir& dir, const std::string& out)
{
    // The output goes through a file so Python reads it as UTF-8 rather than through the shell's
    // quoting.
    test::WriteFile(dir.file("out.jsonl"), out);
    std::string py;
    const int rc =
        test::RunCommand("python3 -c \"import json,sys\n"
                         "for line in open(sys.argv[1], encoding='utf-8'):\n"
                         "    d = json.loads(line)\n"
                         "    assert list(d) == ['is_group', 'key', 'record', 'group', 'type'], list(d)\n"
                         "    print(d['record'] + '|' + d['group'] + '|' + d['type'] + '|' + str(d['is_group']))\" "
                             + dir.file("out.jsonl") + " 2>&1",
                         py);
    // A nonzero code means a line failed to parse or had other keys. The traceback is in py
    // because of 2>&1.
    EXPECT_EQ(rc, 0) << py;
    return py;
}

} // namespace

TEST(SearchTool, PrintsOneJsonObjectPerRowInSearchOrder)
{
    SavedSample book;
    const BookGroup& friends = book.Group(0);
    std::string out;
    // The search is case-insensitive by default: upper-case ВА finds the same two records that
    // lower-case ва finds with --case below.
    ASSERT_EQ(RunTool("search '" + book.path + "' ВА", out), 0) << out;
    const std::vector<std::string> expected = {
        Line(0, book.RecordId(friends, 0), "Иванова", "Книга.cvb\\\\Друзья", "Человек"),
        Line(0, book.RecordId(friends, 1), "ООО Вектор", "Книга.cvb\\\\Друзья", "Организация"),
    };
    EXPECT_EQ(Lines(out), expected);
    // Once parsed, the doubled backslash in the group path reads as a single one.
    EXPECT_EQ(ParsedRecords(book.dir, out), "Иванова|Книга.cvb\\Друзья|Человек|0\n"
                                            "ООО Вектор|Книга.cvb\\Друзья|Организация|0\n");

    // Nothing found: nothing printed, success.
    ASSERT_EQ(RunTool("search '" + book.path + "' нигде", out), 0) << out;
    // No match still exits with 0.
    EXPECT_EQ(out, "");
}

TEST(SearchTool, OptionsOfTheSearch)
{
    SavedSample book;
    // The first child of Друзья. Its id is checked as a group row's key at the end.
    const BookGroup& school = *book.Group(0).children[0];
    // Each case appends its arguments after the book and text and lists the expected parsed rows.
    // For example, сергеевна only matches with --all-fields, and --filter '' yields no rows.
    // --sort 0 puts Заметки before Школа, --sort 1 orders by group path (Друзья before
    // Друзья\Школа), and --sort 2 by type (Заметка, Ссылка, Человек).
    struct Case {
        std::string args;
        std::string rows; // record|group|type|is_group per line
    } const cases[] = {
        {"сергеевна", ""},
        {"сергеевна --all-fields", "Иванова|Книга.cvb\\Друзья|Человек|0\n"},
        {"ВА --case", ""},
        {"ва --case", "Иванова|Книга.cvb\\Друзья|Человек|0\nООО Вектор|Книга.cvb\\Друзья|Организация|0\n"},
        {"а --group Друзья/Школа",
         "Заметка|Книга.cvb\\Друзья\\Школа|Заметка|0\nСайт|Книга.cvb\\Друзья\\Школа|Ссылка|0\n"
         "Школа|Книга.cvb\\Друзья\\Школа|Группа|1\n"},
        // Every hit of "а": the root, "Школа", "Заметки" and "Корзина" among them.
        {"а --filter note,Группа",
         "Заметка|Книга.cvb\\Друзья\\Школа|Заметка|0\nШкола|Книга.cvb\\Друзья\\Школа|Группа|1\n"
         "Заметки|Книга.cvb\\Заметки|Группа|1\n"},
        {"а --filter 'note, Группа' --invert",
         "Иванова|Книга.cvb\\Друзья|Человек|0\nООО Вектор|Книга.cvb\\Друзья|Организация|0\n"
         "Сайт|Книга.cvb\\Друзья\\Школа|Ссылка|0\n"},
        {"а --filter group,root,trash",
         "Книга.cvb|Книга.cvb|Корневая группа|1\nШкола|Книга.cvb\\Друзья\\Школа|Группа|1\n"
         "Заметки|Книга.cvb\\Заметки|Группа|1\nКорзина|Книга.cvb\\Корзина|Корзина|1\n"},
        {"а --filter ''", ""},
        {"а --filter group --sort 0", "Заметки|Книга.cvb\\Заметки|Группа|1\nШкола|Книга.cvb\\Друзья\\Школа|Группа|1\n"},
        {"а --filter person,note,link --sort 2",
         "Заметка|Книга.cvb\\Друзья\\Школа|Заметка|0\nСайт|Книга.cvb\\Друзья\\Школа|Ссылка|0\n"
         "Иванова|Книга.cvb\\Друзья|Человек|0\n"},
        {"а --filter person,company,note --sort 1",
         "Иванова|Книга.cvb\\Друзья|Человек|0\nООО Вектор|Книга.cvb\\Друзья|Организация|0\n"
         "Заметка|Книга.cvb\\Друзья\\Школа|Заметка|0\n"},
    };
    // An unexpected exit code stops the whole test. A wrong row set only fails that case.
    for (const auto& c : cases) {
        std::string out;
        ASSERT_EQ(RunTool("search '" + book.path + "' " + c.args, out), 0) << c.args << "\n" << out;
        EXPECT_EQ(ParsedRecords(book.dir, out), c.rows) << c.args;
    }
    // A group row's key is the group's id.
    std::string out;
    // Lower-case школа matches only the group itself here, giving a single row with is_group 1.
    ASSERT_EQ(RunTool("search '" + book.path + "' школа", out), 0);
    const std::string line = Line(1, school.id, "Школа", "Книга.cvb\\\\Друзья\\\\Школа", "Группа");
    EXPECT_EQ(Lines(out), std::vector<std::string> {line});
}

TEST(SearchTool, AProtectedBookAndTheErrors)
{
    // The password is saved through Cp, but the tool is given the same word as typed on the
    // command line.
    SavedSample book(Cp("секрет"));
    std::string out;
    ASSERT_EQ(RunTool("search '" + book.path + "' ООО --password секрет", out), 0) << out;
    EXPECT_EQ(ParsedRecords(book.dir, out), "ООО Вектор|Книга.cvb\\Друзья|Организация|0\n");
    // A wrong password exits with 1 and prints the error text.
    EXPECT_EQ(RunTool("search '" + book.path + "' ООО --password неверно", out), 1);
    EXPECT_NE(out.find("Неверный пароль"), std::string::npos) << out;

    // Errors found after reading the book (a missing group) exit with 1. Argument errors exit with
    // 2, among them --invert without --filter, an empty TEXT and no arguments at all.
    struct Case {
        std::string args;
        int code;
        std::string message;
    } const cases[] = {
        {"а --group Нет/Такой", 1, "Группа не найдена: Нет/Такой"},
        {"а --filter people", 2, "unknown filter entry 'people'"},
        {"а --invert", 2, "--invert"},
        {"а --sort 3", 2, "--sort must be 0, 1 or 2"},
        {"''", 2, "TEXT"},
        {"а --frobnicate", 2, "unknown option '--frobnicate'"},
        {"", 2, "search takes BOOK and TEXT"},
    };
    for (const auto& c : cases) {
        // The right password goes with every case, so only the error under test can fire.
        EXPECT_EQ(RunTool("search '" + book.path + "' " + c.args + " --password секрет", out), c.code) << c.args;
        EXPECT_NE(out.find(c.message), std::string::npos) << c.args << ": " << out;
    }
}

TEST(PropertiesTool, TheBookAndAGroup)
{
    SavedSample book;
    std::string out;
    ASSERT_EQ(RunTool("properties '" + book.path + "'", out), 0) << out;
    test::WriteFile(book.dir.file("p.json"), out);
    std::string py;
    // Prints the values of the named keys joined by |. d.get makes an absent key print None, and
    // booleans print as False or True.
    const std::string script = "python3 -c \"import json,sys\n"
                               "d = json.load(open(sys.argv[1], encoding='utf-8'))\n"
                               "print('|'.join(str(d.get(k)) for k in sys.argv[2].split(',')))\" ";
    ASSERT_EQ(test::RunCommand(script + book.dir.file("p.json")
                                   + " caption,header,name,created,groups,records,author,company,compress,"
                                     "version,protected,comment",
                               py),
              0)
        << out;
    // The comment keeps its \r\n inside the JSON value.
    EXPECT_EQ(py, "Свойства файла: Книга.cvb|Свойства файла: \"Книга.cvb\"|Книга.cvb|"
                  "6 Марта 2005 г., 14:20:05|5|4|Анна Петрова|ООО «Ромашка»|False|1|False|"
                  "Рабочая книга\r\nвторая строка\n");
    // Size, path and modification time depend on the saved file, so they are compared with values
    // computed here.
    ASSERT_EQ(test::RunCommand(script + book.dir.file("p.json") + " size,file,modified", py), 0);
    EXPECT_EQ(py, std::to_string(std::filesystem::file_size(book.path)) + "|" + book.path + "|"
                      + Cp1251ToUtf8(FormatDateText(book.loaded.modified, DayForm::NoLeadingZero)) + "\n");

    ASSERT_EQ(RunTool("properties '" + book.path + "' Друзья", out), 0) << out;
    test::WriteFile(book.dir.file("p.json"), out);
    ASSERT_EQ(test::RunCommand(script + book.dir.file("p.json")
                                   + " caption,header,name,created,groups,records,author,compress,file,"
                                     "modified",
                               py),
              0)
        << out;
    // A group reports file and modified as None.
    EXPECT_EQ(py, "Свойства: Друзья|Информация о группе \"Друзья\"|Друзья|6 Марта 2005 г., 14:20:05|1|4|"
                  "Анна Петрова|False|None|None\n");

    EXPECT_EQ(RunTool("properties '" + book.path + "' Друзья/Нет", out), 1);
    EXPECT_NE(out.find("Группа не найдена: Друзья/Нет"), std::string::npos) << out;
    // No book argument is a usage error, exit 2.
    EXPECT_EQ(RunTool("properties", out), 2);
}
