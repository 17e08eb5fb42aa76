// info, dump, check, convert and new.
#include "book/bookfile.h"
#include "base/text.h"
#include "calendar/calendar.h"
#include "platform/core/folders.h"
#include "tool/bookopen.h"
#include "tool/command.h"
#include "tool/json.h"

#include <cstdio>
#include <string>

namespace corvane::tool {
namespace {

// ---- JSON ------------------------------------------------------------------

class Json {
public:
    // Open writes a separator if one is due, then the bracket, and sets first_ so that the first
    // member inside gets no leading comma.
    void Open(char c)
    {
        Sep();
        out_ += c;
        first_ = true;
    }
    // Close writes no separator and clears first_, so whatever follows the closed object or array
    // at the same level is preceded by a comma.
    void Close(char c)
    {
        out_ += c;
        first_ = false;
    }
    // Key leaves first_ set after the colon, so the Value that follows adds no comma between key
    // and value.
    void Key(const char* k)
    {
        Sep();
        out_ += '"';
        out_ += k;
        out_ += "\":";
        first_ = true;
    }
    // Str, Num and Bool each pair one Key with one Value. For example, Open('{'), Str("a","x"),
    // Num("b",1), Close('}') produces {"a":"x","b":1}, because only the second Key finds first_
    // cleared.
    void Str(const char* k, const std::string& v)
    {
        Key(k);
        Value(JsonString(v));
    }
    void Num(const char* k, long long v)
    {
        Key(k);
        Value(std::to_string(v));
    }
    void Bool(const char* k, bool v)
    {
        Key(k);
        Value(v ? "true" : "false");
    }
    // Value serves both for object members after a Key and for bare array elements. Inside an
    // array the comma comes from Sep, because the previous element cleared first_.
    void Value(const std::string& v)
    {
        Sep();
        out_ += v;
        first_ = false;
    }
    // The text is balanced JSON only once each Open has had its matching Close.
    const std::string& Text() const { return out_; }

private:
    // Sep is the only place commas are written: none right after an Open or a Key, and one before
    // every later item at that level.
    void Sep()
    {
        if (!first_)
            out_ += ',';
        first_ = false;
    }
    std::string out_;
    // first_ starts true so that the very first item of the document gets no comma.
    bool first_ = true;
};

// JsonGroup writes one group as an object and recurses into its children through the nested
// "groups" array, so the JSON mirrors the tree depth-first.
void JsonGroup(Json& j, const BookGroup& g)
{
    j.Open('{');
    j.Str("name", g.name);
    j.Str("type", GroupTypeName(g.type));
    j.Num("id", g.id);
    j.Str("created", IsoTime(g.created));
    j.Str("comment", g.comment);
    // The rtf member appears for every rich-text group, even one with empty text, and for any
    // other group that carries RTF text.
    if (g.type == GroupType::RtfNote || !g.rtfText.empty())
        j.Str("rtf", g.rtfText);
    j.Num("reserved", g.reserved);
    j.Key("records");
    j.Open('[');
    for (const auto& r : g.records) {
        // Deleted records are left out; the ids of the remaining records are written unchanged.
        if (r.deleted)
            continue;
        j.Open('{');
        j.Num("id", r.id);
        j.Str("kind", RecordKindName(r.kind));
        j.Str("heading", r.heading);
        j.Str("name", r.name);
        j.Str("phone", r.phone);
        j.Str("info", r.info);
        j.Key("extra");
        j.Open('[');
        // extra is a single stored field. The pieces SplitExtra returns become a JSON array, in
        // the order it returns them.
        for (const auto& v : SplitExtra(r.extra))
            j.Value(JsonString(v));
        j.Close(']');
        j.Str("created", IsoTime(r.created));
        j.Str("modified", IsoTime(r.modified));
        j.Num("reserved", r.reserved);
        j.Close('}');
    }
    j.Close(']');
    j.Key("groups");
    j.Open('[');
    for (const auto& c : g.children)
        JsonGroup(j, *c);
    j.Close(']');
    j.Close('}');
}

// DumpJson builds the whole document in memory and returns it. The root's own fields are not
// written; only its children appear, under the top-level "groups".
std::string DumpJson(const CCorvaneDoc& doc)
{
    Json j;
    j.Open('{');
    j.Str("signature", doc.signature);
    j.Num("version", doc.version);
    j.Str("author", doc.author);
    j.Str("company", doc.company);
    j.Str("comment", doc.comment);
    // Only whether a password is set is reported; the password itself is not written here.
    j.Bool("protected", !doc.password.empty());
    j.Num("nextId", doc.nextId);
    j.Num("selectedGroupId", doc.selectedGroupId);
    j.Str("created", IsoTime(doc.created));
    j.Str("modified", IsoTime(doc.modified));
    j.Key("groups");
    j.Open('[');
    for (const auto& c : doc.Root()->children)
        JsonGroup(j, *c);
    j.Close(']');
    j.Key("shortcuts");
    j.Open('[');
    for (const auto& s : doc.shortcuts) {
        if (s.deleted)
            continue;
        j.Open('{');
        j.Str("name", s.name);
        j.Num("targetId", s.targetId);
        // A shortcut whose target pointer is null gets an empty target name but keeps its
        // targetId.
        j.Str("target", s.target ? s.target->name : std::string());
        j.Num("firstValue", s.firstValue);
        j.Num("secondValue", s.secondValue);
        j.Str("secondText", s.secondText);
        j.Close('}');
    }
    j.Close(']');
    // hasCalendar and the calendar list are written independently, so entries are listed even when
    // hasCalendar is false.
    j.Bool("hasCalendar", doc.hasCalendar);
    j.Key("calendar");
    j.Open('[');
    for (const auto& e : doc.calendar.entries) {
        if (e.deleted)
            continue;
        j.Open('{');
        j.Str("kind", e.IsDiary() ? "diary" : "planner");
        j.Str("time", IsoTime(e.time));
        j.Str("name", e.name);
        j.Str("description", e.description);
        j.Num("recurrence", e.recurrence);
        j.Num("type", e.type);
        j.Num("weekday", e.weekday);
        j.Bool("reminder", e.ReminderOn());
        j.Num("reminderDays", e.ReminderDays());
        j.Close('}');
    }
    j.Close(']');
    j.Close('}');
    return j.Text();
}

// ---- readable text ---------------------------------------------------------

std::string Indent(int depth)
{
    // Two spaces per level: depth 3 gives six spaces.
    return std::string(static_cast<size_t>(depth) * 2, ' ');
}

// Multi-line texts are shown with their continuation lines indented.
std::string Block(const std::string& text, int depth)
{
    // Carriage returns are dropped so that CRLF texts print like LF ones. After each newline the
    // next line is indented two spaces past depth; at depth 1, "a\r\nb" becomes "a", a newline,
    // four spaces, then "b".
    std::string out;
    for (char c : text) {
        if (c == '\r')
            continue;
        out += c;
        if (c == '\n')
            out += Indent(depth) + "  ";
    }
    return out;
}

// DumpGroup prints one group, then its live records one level deeper, then its children
// recursively, with each level adding two spaces.
void DumpGroup(const BookGroup& g, int depth)
{
    PrintLine(Indent(depth) + "[" + GroupTypeName(g.type) + "] " + g.name + "  (id " + std::to_string(g.id)
              + ", created " + IsoTime(g.created) + ")");
    if (!g.comment.empty())
        PrintLine(Indent(depth + 1) + "comment: " + Block(g.comment, depth + 1));
    // RTF content is only measured in bytes, never printed.
    if (!g.rtfText.empty())
        PrintLine(Indent(depth + 1) + "rtf: " + std::to_string(g.rtfText.size()) + " bytes");
    // extraNames is indexed by the same position as the pieces SplitExtra returns, so the order of
    // the names has to follow the order of the stored extra fields.
    static const char* extraNames[ExtraCount] = {"middle name", "mobile",    "icq",          "internet",
                                                 "e-mail",      "pager",     "work address", "home address",
                                                 "birthday",    "work phone"};
    for (const auto& r : g.records) {
        if (r.deleted)
            continue;
        PrintLine(Indent(depth + 1) + "- " + RecordKindName(r.kind) + " #" + std::to_string(r.id) + ": " + r.heading
                  + (r.name.empty() ? "" : ", " + r.name));
        if (!r.phone.empty())
            PrintLine(Indent(depth + 2) + "phone: " + r.phone);
        // Empty extra fields are skipped, so a record shows only the fields it has.
        const auto extra = SplitExtra(r.extra);
        for (int i = 0; i < ExtraCount; ++i)
            if (!extra[i].empty())
                PrintLine(Indent(depth + 2) + extraNames[i] + ": " + extra[i]);
        // Link records label their info as url/info; every other kind uses info.
        if (!r.info.empty())
            PrintLine(Indent(depth + 2) + (r.kind == RecordKind::Link ? "url/info: " : "info: ")
                      + Block(r.info, depth + 2));
        PrintLine(Indent(depth + 2) + "created " + IsoTime(r.created) + ", modified " + IsoTime(r.modified));
    }
    for (const auto& c : g.children)
        DumpGroup(*c, depth + 1);
}

// DumpText prints a readable tree: the header, the groups, the live shortcuts, then the live
// calendar entries.
void DumpText(const CCorvaneDoc& doc)
{
    PrintLine("book: " + doc.Title());
    PrintLine("  version " + std::to_string(doc.version) + ", author: " + doc.author + ", company: " + doc.company
              + (doc.password.empty() ? "" : ", protected"));
    if (!doc.comment.empty())
        PrintLine("  comment: " + Block(doc.comment, 1));
    for (const auto& c : doc.Root()->children)
        DumpGroup(*c, 1);
    PrintLine("shortcuts:");
    for (const auto& s : doc.shortcuts)
        if (!s.deleted)
            PrintLine("  " + s.name + " -> " + (s.target ? s.target->name : std::string("?")));
    // "(none)" marks a book without a calendar, but any stored entries are still listed after it.
    PrintLine(std::string("calendar:") + (doc.hasCalendar ? "" : " (none)"));
    for (const auto& e : doc.calendar.entries) {
        if (e.deleted)
            continue;
        if (e.IsDiary()) {
            PrintLine("  diary " + IsoTime(e.time) + ": " + Block(e.description, 2));
        } else {
            // Planner times show day.month hour:minute without the year; day 5, month 3, 9:07
            // gives "05.03 09:07". snprintf keeps the text within the 32 bytes.
            char when[32];
            std::snprintf(when, sizeof when, "%02u.%02u %02u:%02u", e.time.day, e.time.month, e.time.hour,
                          e.time.minute);
            std::string line = std::string("  planner ") + when + " [" + RecurrenceName(e.recurrence);
            // The weekday is added only for weekly recurrence.
            if (e.recurrence == RecurWeekly)
                line += ", " + WeekdayName(e.weekday);
            line += ", " + PlannerTypeName(e.type) + "] " + e.name;
            if (e.ReminderOn())
                line += " (reminder " + std::to_string(e.ReminderDays()) + " d)";
            PrintLine(line);
            if (!e.description.empty())
                PrintLine("    " + Block(e.description, 2));
        }
    }
}

// ---- commands --------------------------------------------------------------

int Info(Args args)
{
    if (args.size() != 1)
        return UsageError("info takes one FILE");
    // Info reads only the header, so it needs no password and does not load the groups.
    BookHeader h;
    if (BookResult r = ReadBookHeader(args[0], h); !r)
        return Error(r.message());
    PrintLine("signature: " + h.signature);
    PrintLine("version: " + std::to_string(h.version));
    PrintLine("author: " + h.author);
    PrintLine("company: " + h.company);
    PrintLine("comment: " + h.comment);
    // The protected flag comes from the header, not from any password given on the command line.
    PrintLine(std::string("protected: ") + (h.NeedsPassword() ? "yes" : "no"));
    PrintLine("next id: " + std::to_string(h.nextId));
    PrintLine("selected group id: " + std::to_string(h.selectedGroupId));
    PrintLine("created: " + IsoTime(h.created));
    PrintLine("modified: " + IsoTime(h.modified));
    return 0;
}

int Dump(Args args)
{
    // Options are taken out of args before the count check, so they may stand before or after
    // FILE.
    const bool json = TakeFlag(args, "--json");
    std::string password;
    const bool hasPassword = TakeOption(args, "--password", password);
    if (args.size() != 1)
        return UsageError("dump takes one FILE");
    CCorvaneDoc doc;
    // A null password pointer tells the opener that no --password was given. A non-zero code from
    // the opener becomes the exit code.
    if (int rc = OpenBookForTool(args[0], doc, hasPassword ? &password : nullptr))
        return rc;
    if (json) {
        // The JSON goes out as one line followed by a newline.
        std::fputs(DumpJson(doc).c_str(), stdout);
        std::fputc('\n', stdout);
    } else {
        DumpText(doc);
    }
    return 0;
}

int Check(Args args)
{
    std::string password;
    const bool hasPassword = TakeOption(args, "--password", password);
    if (args.size() != 1)
        return UsageError("check takes one FILE");
    CCorvaneDoc doc;
    if (int rc = OpenBookForTool(args[0], doc, hasPassword ? &password : nullptr))
        return rc;
    // Loading the whole book is the check itself; reaching this point means it succeeded.
    size_t groups = 0, records = 0;
    // Every group that ForEachGroup visits is counted, and only its live records are added to the
    // total.
    doc.ForEachGroup([&](BookGroup& g) {
        ++groups;
        records += g.LiveRecordCount();
    });
    std::printf("ok: %zu groups, %zu records, %zu calendar entries, %zu shortcuts\n", groups, records,
                doc.calendar.LiveCount(), doc.shortcuts.size());
    return 0;
}

int Convert(Args args)
{
    std::string version, newPassword, password;
    const bool setVersion = TakeOption(args, "--version", version);
    const bool noPassword = TakeFlag(args, "--no-password");
    const bool hasNew = TakeOption(args, "--new-password", newPassword);
    const bool hasPassword = TakeOption(args, "--password", password);
    if (args.size() != 2)
        return UsageError("convert takes IN and OUT");
    // The version is checked before the book is opened, so a bad value fails without reading
    // anything.
    if (setVersion && version != "1" && version != "2")
        return UsageError("--version must be 1 or 2");
    const std::string in = args[0], out = args[1];
    CCorvaneDoc doc;
    // --password only unlocks IN. The saved copy keeps that password unless --no-password or
    // --new-password changes it.
    if (int rc = OpenBookForTool(in, doc, hasPassword ? &password : nullptr))
        return rc;
    // Any value other than "2" that passed the check above is "1".
    if (setVersion)
        doc.version = static_cast<uint16_t>(version == "2" ? 2 : 1);
    // --no-password is applied before --new-password, so when both are given the new password is
    // the one saved.
    if (noPassword)
        doc.password.clear();
    if (hasNew)
        doc.password = Arg(newPassword);
    if (BookResult r = SaveBook(doc, out); !r)
        return Error(r.message());
    return 0;
}

int New(Args args)
{
    std::string password;
    const bool hasPassword = TakeOption(args, "--password", password);
    const bool force = TakeFlag(args, "--force");
    if (args.size() != 1)
        return UsageError("new takes one FILE");
    // An existing file (or a link, even a broken one) is only replaced when
    // asked for: it may well be a book full of records.
    if (!force && platform::NameTaken(args[0]))
        return Error(Cp("Файл \"") + Arg(args[0])
                     + Cp("\" уже существует; чтобы заменить его новой книгой, укажите --force."));
    CCorvaneDoc doc;
    // The book is initialised before the default groups are added to it, and any password is set
    // before the single save.
    doc.InitNewBook();
    doc.CreateDefaultGroups();
    if (hasPassword)
        doc.password = Arg(password);
    if (BookResult r = SaveBook(doc, args[0]); !r)
        return Error(r.message());
    return 0;
}

// Registration runs during static initialisation. && short-circuits, so once a Register call
// returns false the commands after it are not registered.
const bool registered =
    Register({"info", "info FILE", "print the header of a book", Info})
    && Register({"dump", "dump FILE [--json] [--password P]",
                 "print the whole book (groups, records, shortcuts, calendar)", Dump})
    && Register(
        {"check", "check FILE [--password P]", "load the whole book; exit 1 with the error when it fails", Check})
    && Register({"convert", "convert IN OUT [--version 1|2] [--password P] [--no-password | --new-password Q]",
                 "load IN and save it as OUT", Convert})
    && Register({"new", "new FILE [--password P] [--force]",
                 "create a new book with the default groups (--force: replace an existing file)", New});

} // namespace
} // namespace corvane::tool
