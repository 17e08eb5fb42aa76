// export-html, export-csv, import-csv, favourites-import, favourites-export,
// bookmarks-export and bookmarks-import.
#include "book/bookfile.h"
#include "base/text.h"
#include "exchange/csv.h"
#include "exchange/favourites.h"
#include "exchange/html.h"
#include "tool/bookopen.h"
#include "tool/command.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace corvane::tool {
namespace {

// Takes --password out of args (to be handed to OpenBookForTool once the
// other options are parsed) and checks the number of positional arguments.
struct Common {
    // open is either empty or holds exactly "--password" and P, ready to hand to OpenBookForTool.
    Args open;
    // ok is false once a usage error has been printed; callers then return 2.
    bool ok = true;
};

// TakeCommon has to run after the command's own options are taken out, since any leftover argument
// starting with "--" is reported as unknown. A wrong count and an unknown option can both be
// printed for one call, but only the first unknown option is named.
Common TakeCommon(Args& args, size_t positional, const char* command, const char* what)
{
    Common c;
    std::string password;
    if (TakeOption(args, "--password", password))
        c.open = {"--password", password};
    if (args.size() != positional) {
        UsageError(std::string(command) + " takes " + what);
        c.ok = false;
    }
    for (const auto& a : args)
        if (a.rfind("--", 0) == 0) {
            UsageError("unknown option '" + a + "' for " + command);
            c.ok = false;
            break;
        }
    return c;
}

// Open loads the book and then records its absolute, normalised path as the document's path name,
// keeping the path as typed if absolute fails. Run in /w, "./a/../b.cvb" becomes "/w/b.cvb".
int Open(const std::string& path, CCorvaneDoc& doc, Common& c)
{
    if (int rc = OpenBookForTool(path, doc, c.open))
        return rc;
    std::error_code ec;
    const auto absolute = std::filesystem::absolute(path, ec);
    doc.SetPathName(ec ? path : absolute.lexically_normal().string());
    return 0;
}

// Group prints the not-found error itself, so callers only need to return 1.
BookGroup* Group(const CCorvaneDoc& doc, const std::string& path)
{
    BookGroup* g = FindGroupByPath(doc, Arg(path));
    if (!g)
        Error(Cp("Группа не найдена: ") + Arg(path));
    return g;
}

// Save writes nothing and returns 0 when the document is unmodified, so a command that changed
// nothing leaves the file as it was.
int Save(CCorvaneDoc& doc, const std::string& path)
{
    if (!doc.IsModified())
        return 0;
    if (BookResult r = SaveBook(doc, path); !r)
        return Error(r.message());
    return 0;
}

// "--fields all" or a comma-separated list of column keys (first, middle,
// last, email, home-street, home-phone, mobile, web, icq, business-phone).
bool ParseFields(const std::string& list, CsvOptions& options)
{
    // "all" marks every column. Any other list first clears them all, so only the listed columns
    // end up on.
    if (list == "all") {
        options.SetAll(true);
        return true;
    }
    options.SetAll(false);
    size_t start = 0;
    // start <= size lets the text after the last comma be read as a key. "first,email" yields
    // "first", then "email", then stops at start 11. An empty list or a trailing comma gives an
    // empty key, which matches nothing and fails.
    while (start <= list.size()) {
        size_t comma = list.find(',', start);
        if (comma == std::string::npos)
            comma = list.size();
        const std::string key = list.substr(start, comma - start);
        bool found = false;
        // Every column whose key matches is marked; a repeated key simply marks the same column
        // again.
        for (int i = 0; i < CsvColumnCount; ++i)
            if (key == CsvColumnDescription(static_cast<CsvColumn>(i)).key) {
                options.fields[i] = true;
                found = true;
            }
        if (!found)
            return false;
        start = comma + 1;
    }
    return true;
}

int ExportHtml(Args args)
{
    std::string title;
    const bool hasTitle = TakeOption(args, "--title", title);
    const bool shortForm = TakeFlag(args, "--short");
    Common c = TakeCommon(args, 3, "export-html", "FILE GROUP-PATH OUT");
    if (!c.ok)
        return 2;
    CCorvaneDoc doc;
    if (int rc = Open(args[0], doc, c))
        return rc;
    BookGroup* g = Group(doc, args[1]);
    if (!g)
        return 1;
    HtmlOptions options;
    // Without --title the page title is the group's own name, and --short turns off allFields.
    options.title = hasTitle ? Arg(title) : g->name;
    options.allFields = !shortForm;
    // A name typed without an extension gets the one of what is written.
    const std::string out = ConvertFileName(args[2], g->type == GroupType::RtfNote);
    // A rich-text group is written as RTF rather than HTML, which is why both the file name and
    // the report depend on the group type.
    const ConvertResult r = ConvertGroup(doc, *g, out, options);
    if (!r)
        return Error(r.message());
    if (g->type == GroupType::RtfNote)
        PrintLine("rtf: " + std::to_string(r.bytes) + " bytes");
    else
        PrintLine("html: " + std::to_string(r.records) + " records, " + std::to_string(r.bytes) + " bytes");
    return 0;
}

int ExportCsv(Args args)
{
    CsvOptions options;
    std::string fields;
    // --fields is checked before the common arguments, so a bad field is reported even when the
    // argument count is also wrong.
    if (TakeOption(args, "--fields", fields) && !ParseFields(fields, options))
        return UsageError("unknown field in --fields '" + fields + "'");
    options.russian = TakeFlag(args, "--russian");
    options.emailOnly = TakeFlag(args, "--email-only");
    Common c = TakeCommon(args, 3, "export-csv", "FILE GROUP-PATH OUT");
    if (!c.ok)
        return 2;
    CCorvaneDoc doc;
    if (int rc = Open(args[0], doc, c))
        return rc;
    BookGroup* g = Group(doc, args[1]);
    if (!g)
        return 1;
    // The output name passes through CsvFileName before writing; the book is only read.
    const CsvResult r = ExportCsv(*g, CsvFileName(args[2]), options);
    if (!r)
        return Error(r.message());
    PrintLine(r.message());
    return 0;
}

int ImportCsv(Args args)
{
    CsvOptions options;
    std::string fields;
    if (TakeOption(args, "--fields", fields) && !ParseFields(fields, options))
        return UsageError("unknown field in --fields '" + fields + "'");
    Common c = TakeCommon(args, 3, "import-csv", "FILE GROUP-PATH IN");
    if (!c.ok)
        return 2;
    CCorvaneDoc doc;
    if (int rc = Open(args[0], doc, c))
        return rc;
    BookGroup* g = Group(doc, args[1]);
    if (!g)
        return 1;
    // IN is read as given. The book is saved afterwards only if the import modified it.
    const CsvResult r = ImportCsv(doc, *g, args[2], options);
    if (!r)
        return Error(r.message());
    if (int rc = Save(doc, args[0]))
        return rc;
    PrintLine(r.message());
    return 0;
}

void PrintCounts(const FavouritesResult& r)
{
    std::printf("groups created: %d, links added: %d, links skipped: %d, files written: %d, failures: %d\n",
                r.groupsCreated, r.linksAdded, r.linksSkipped, r.filesWritten, r.failures);
    // The second line appears only when one of its counts is above zero.
    if (r.foldersMerged > 0 || r.filesTooLarge > 0)
        std::printf("folders merged: %d, files too large: %d\n", r.foldersMerged, r.filesTooLarge);
}

// Prints the counts; a partly done import is still saved, then reported.
int Finish(CCorvaneDoc* doc, const std::string& book, const FavouritesResult& r)
{
    // Any status other than Ok or Incomplete is reported before saving, so nothing is written.
    // Incomplete still saves and prints the counts, and the bool test of the result then decides
    // whether its message goes out as an error or as a plain line.
    if (r.code() != FavouritesStatus::Ok && r.code() != FavouritesStatus::Incomplete)
        return Error(r.message());
    // A null doc means the command only reads the book.
    if (doc)
        if (int rc = Save(*doc, book))
            return rc;
    PrintCounts(r);
    if (!r)
        return Error(r.message());
    PrintLine(r.message());
    return 0;
}

// The favourites and bookmarks commands: FILE and one path; `changesBook`
// saves the book afterwards.
using FavouritesRun = FavouritesResult (*)(CCorvaneDoc&, const std::string&);

// FavouritesCommand runs the shared steps: common arguments, open, run on args[1], then Finish.
// Only the import commands pass the document on for saving.
int FavouritesCommand(Args args, const char* name, const char* operand, bool changesBook, FavouritesRun run)
{
    Common c = TakeCommon(args, 2, name, operand);
    if (!c.ok)
        return 2;
    CCorvaneDoc doc;
    if (int rc = Open(args[0], doc, c))
        return rc;
    const FavouritesResult r = run(doc, args[1]);
    return Finish(changesBook ? &doc : nullptr, args[0], r);
}

int FavouritesImport(Args args)
{
    // A captureless lambda converts to the FavouritesRun pointer; the same holds for the three
    // commands below.
    return FavouritesCommand(std::move(args), "favourites-import", "FILE FOLDER", true,
                             [](CCorvaneDoc& d, const std::string& p) { return ImportFavouritesFolder(d, p); });
}

int FavouritesExport(Args args)
{
    return FavouritesCommand(std::move(args), "favourites-export", "FILE FOLDER", false,
                             [](CCorvaneDoc& d, const std::string& p) { return ExportFavouritesFolder(d, p); });
}

int BookmarksExport(Args args)
{
    // The OUT name passes through BookmarksFileName before anything is written.
    return FavouritesCommand(
        std::move(args), "bookmarks-export", "FILE OUT", false,
        [](CCorvaneDoc& d, const std::string& p) { return ExportBookmarks(d, BookmarksFileName(p)); });
}

int BookmarksImport(Args args)
{
    return FavouritesCommand(std::move(args), "bookmarks-import", "FILE IN", true,
                             [](CCorvaneDoc& d, const std::string& p) { return ImportBookmarks(d, p); });
}

// Each entry pairs a command name with its usage line, summary and handler, chained with && as in
// the other command files.
const bool registered =
    Register({"export-html", "export-html FILE GROUP-PATH OUT [--title T] [--short] [--password P]",
              "write a group as an HTML page (a rich-text group as its RTF)", ExportHtml})
    && Register({"export-csv",
                 "export-csv FILE GROUP-PATH OUT [--russian] [--email-only] [--fields all|first,middle,last,email,"
                 "home-street,home-phone,mobile,web,icq,business-phone] [--password P]",
                 "write the persons of a group as a CSV file", ExportCsv})
    && Register({"import-csv", "import-csv FILE GROUP-PATH IN [--fields LIST] [--password P]",
                 "append one person per line of a CSV file to a group and save the book", ImportCsv})
    && Register({"favourites-import", "favourites-import FILE FOLDER [--password P]",
                 "read a folder tree of .url files into the favourites group and save the book", FavouritesImport})
    && Register({"favourites-export", "favourites-export FILE FOLDER [--password P]",
                 "write the favourites group as a folder tree of .url files", FavouritesExport})
    && Register({"bookmarks-export", "bookmarks-export FILE OUT [--password P]",
                 "write the favourites group as a bookmarks HTML file", BookmarksExport})
    && Register({"bookmarks-import", "bookmarks-import FILE IN [--password P]",
                 "read a browser's bookmarks HTML file into the favourites group and save the book", BookmarksImport});

} // namespace
} // namespace corvane::tool
