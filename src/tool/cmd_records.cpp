// search and properties: the record search and the property pages' values.
#include "book/grouptree.h"
#include "base/text.h"
#include "records/properties.h"
#include "records/search.h"
#include "tool/bookopen.h"
#include "tool/command.h"
#include "tool/json.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace corvane::tool {
namespace {

// Refuses what is left of the options once the known ones are taken out.
bool OnlyPositional(const Args& args, const char* command)
{
    // Only the first leftover option is reported.
    for (const auto& a : args)
        if (a.rfind("--", 0) == 0) {
            UsageError("unknown option '" + a + "' for " + command);
            return false;
        }
    return true;
}

// "person,Заметка,rtf": the filter switched on with exactly these entries
// marked. Blanks around an entry and empty entries are ignored.
bool ParseFilter(const std::string& list, SearchFilter& filter)
{
    // Giving any filter switches filtering on and starts with nothing marked, so only the listed
    // entries get marked.
    filter.enabled = true;
    filter.marked.fill(false);
    size_t start = 0;
    while (start <= list.size()) {
        size_t comma = list.find(',', start);
        if (comma == std::string::npos)
            comma = list.size();
        std::string item = list.substr(start, comma - start);
        // Only spaces are trimmed. " person , ,rtf" marks person and rtf and skips the empty
        // middle entry, so an empty list leaves the filter on with nothing marked.
        const size_t first = item.find_first_not_of(' ');
        const size_t last = item.find_last_not_of(' ');
        item = first == std::string::npos ? std::string() : item.substr(first, last - first + 1);
        if (!item.empty()) {
            SearchEntry entry;
            // Each entry passes through Arg before ParseSearchEntry reads it.
            if (!ParseSearchEntry(Arg(item), entry)) {
                UsageError("unknown filter entry '" + item
                           + "' (person, company, note, link, file, event, group, rtf, root, trash)");
                return false;
            }
            filter.Mark(entry, true);
        }
        start = comma + 1;
    }
    return true;
}

int SearchCommand(Args args)
{
    std::string password, groupPath, filterList, sort;
    // All known options and flags are taken out before OnlyPositional, which refuses anything else
    // starting with "--".
    const bool hasPassword = TakeOption(args, "--password", password);
    const bool hasGroup = TakeOption(args, "--group", groupPath);
    const bool hasFilter = TakeOption(args, "--filter", filterList);
    const bool hasSort = TakeOption(args, "--sort", sort);
    SearchOptions options;
    options.allFields = TakeFlag(args, "--all-fields");
    options.matchCase = TakeFlag(args, "--case");
    options.filter.inverted = TakeFlag(args, "--invert");
    if (!OnlyPositional(args, "search"))
        return 2;
    if (args.size() != 2)
        return UsageError("search takes BOOK and TEXT");
    options.text = Arg(args[1]);
    if (options.text.empty())
        return UsageError("search needs a TEXT that is not empty");
    if (hasSort) {
        if (sort != "0" && sort != "1" && sort != "2")
            return UsageError("--sort must be 0, 1 or 2");
        // The value was checked to be a single digit from 0 to 2, so sort[0] - '0' yields 0, 1 or
        // 2.
        options.sortColumn = sort[0] - '0';
    }
    // --invert without --filter is refused, because it only inverts the marks of a filter.
    if (options.filter.inverted && !hasFilter)
        return UsageError("--invert inverts a filter: give --filter LIST too");
    if (hasFilter && !ParseFilter(filterList, options.filter))
        return 2;

    CCorvaneDoc doc;
    if (int rc = OpenBookForTool(args[0], doc, hasPassword ? &password : nullptr))
        return rc;
    // Without --group the search covers the whole book from its root.
    const BookGroup* scope = doc.Root();
    if (hasGroup) {
        scope = FindGroupByPath(doc, Arg(groupPath));
        if (!scope)
            return Error(Cp("Группа не найдена: ") + Arg(groupPath));
    }
    const SearchResults results = Search(doc, scope, options);
    std::string out;
    for (size_t i = 0; i < results.size(); ++i) {
        const SearchRow& row = results.rows[i];
        // One JSON object per line; is_group is written as the digit 1 or 0, not as true or false.
        out += "{\"is_group\":";
        out += row.isGroup ? '1' : '0';
        out += ",\"key\":" + std::to_string(row.key);
        out += ",\"record\":" + JsonString(results.RecordText(i));
        out += ",\"group\":" + JsonString(results.GroupText(i));
        out += ",\"type\":" + JsonString(results.TypeText(i));
        out += "}\n";
    }
    // The output is collected first and written in one go. With no results nothing is printed and
    // the exit code is 0.
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}

int PropertiesCommand(Args args)
{
    std::string password;
    const bool hasPassword = TakeOption(args, "--password", password);
    if (!OnlyPositional(args, "properties"))
        return 2;
    if (args.size() != 1 && args.size() != 2)
        return UsageError("properties takes BOOK and an optional GROUP-PATH");
    const std::string path = args[0];
    CCorvaneDoc doc;
    if (int rc = OpenBookForTool(path, doc, hasPassword ? &password : nullptr))
        return rc;
    // With no GROUP-PATH the book's own properties are read, and the counts cover the root.
    const bool wholeBook = args.size() == 1;
    const BookGroup* group = doc.Root();
    if (!wholeBook) {
        group = FindGroupByPath(doc, Arg(args[1]));
        if (!group)
            return Error(Cp("Группа не найдена: ") + Arg(args[1]));
    }
    const GroupProperties p = wholeBook ? ReadBookProperties(doc) : ReadGroupProperties(doc, *group);
    const GroupCounts counts = CountGroupContents(*group);

    std::string out = "{";
    // text adds a comma only once out holds more than "{", so it may open the object. number and
    // flag always prefix a comma, so they must come after a first member, which caption provides.
    auto text = [&out](const char* key, const std::string& value) {
        out += std::string(out.size() > 1 ? "," : "") + "\"" + key + "\":" + JsonString(value);
    };
    auto number = [&out](const char* key, unsigned long long value) {
        out += std::string(",\"") + key + "\":" + std::to_string(value);
    };
    auto flag = [&out](const char* key, bool value) {
        out += std::string(",\"") + key + "\":" + (value ? "true" : "false");
    };
    text("caption", p.caption);
    text("header", p.header);
    text("name", p.name);
    text("comment", p.comment);
    text("created", p.createdText);
    // modified is included only for the whole book.
    if (wholeBook)
        text("modified", FormatDateText(doc.modified, DayForm::NoLeadingZero));
    number("groups", counts.groups);
    number("records", counts.records);
    text("author", p.author);
    text("company", p.company);
    flag("compress", p.compress);
    if (wholeBook) {
        std::error_code ec;
        // A file size that cannot be read is reported as 0.
        const auto size = std::filesystem::file_size(path, ec);
        text("file", Arg(path));
        number("size", ec ? 0 : static_cast<unsigned long long>(size));
        number("version", doc.version);
        // Only whether a password is set is shown, never the password.
        flag("protected", !doc.password.empty());
    }
    // The object ends with a newline, matching the one-line-per-object output of search.
    out += "}\n";
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}

const bool registered = Register({"search",
                                  "search BOOK TEXT [--group PATH] [--all-fields] [--case] [--filter LIST] [--invert] "
                                  "[--sort 0|1|2] [--password P]",
                                  "find records and groups; one JSON object a line", SearchCommand})
                        && Register({"properties", "properties BOOK [GROUP-PATH] [--password P]",
                                     "print what the properties pages show, as one JSON object", PropertiesCommand});

} // namespace
} // namespace corvane::tool
