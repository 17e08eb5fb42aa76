/*
 * Reads and writes book files: a plain header, then a body of nested group lists with their
 * records, an optional calendar block and a shortcut block. Loading parses the header, then hands
 * the body (stored as is in version 1, compressed in version 2) to BodyReader, which fills a fresh
 * document that replaces the open one only on success. Saving renumbers and stamps the document,
 * has BodyWriter build the body, compresses it for version 2 books when the coder accepts it, then
 * replaces the file. Body texts pass through the password cipher both ways, while header texts
 * stay outside it.
 */
#include "book/bookfile.h"

#include "base/archive.h"
#include "base/cipher.h"
#include "book/codec.h"
#include "base/strings.h"
#include "base/text.h"
#include "calendar/calendarblock.h"
#include "platform/core/files.h"

#include <cstdio>
#include <mutex>
#include <vector>

namespace corvane {
namespace {

constexpr std::string_view kSignature = "CVB";
constexpr std::string_view kShortcutMarker = "shortcut_store";
constexpr std::string_view kEndText = "END";
// Smallest stored sizes, used to refuse counts that the data cannot hold
// before anything is allocated for them.
constexpr size_t kMinRecordBytes = 4 + 4 + 5 + 4 + 32;
constexpr size_t kMinShortcutBytes = 4 + 4 + 4 + 2;

// One process-wide sink, set through SetBookDiagnostics; an empty function means texts go to
// standard output.
std::function<void(const std::string&)>& DiagnosticSink()
{
    static std::function<void(const std::string&)> sink;
    return sink;
}

// Without a sink the text is written to standard output and flushed at once.
void Diagnostic(const std::string& text)
{
    if (auto& sink = DiagnosticSink())
        sink(text);
    else {
        std::fputs(text.c_str(), stdout);
        std::fflush(stdout);
    }
}

BookResult Fail(BookStatus status, std::string message)
{
    return BookResult {status, std::move(message)};
}

// The user's message is Russian only; what exactly was wrong is for
// developers and goes to standard error.
std::string DamagedMessage(const ArchiveError& e)
{
    std::fprintf(stderr, "corvane: damaged book file: %s\n", e.what());
    std::fflush(stderr);
    // Only Truncated gets its own message; Corrupt and any other kind share the second one.
    if (e.kind() == ArchiveError::Truncated)
        return Cp("Файл книги повреждён: данные обрываются раньше, чем должны.");
    return Cp("Файл книги повреждён: его данные не согласуются между собой.");
}

// Field order must match WriteHeader, and a change on one side needs the same change on the other.
// bodyOffset records where the reader stands after the last field.
void ReadHeaderFields(ArchiveReader& in, BookHeader& h)
{
    h.signature = in.Text();
    h.version = in.U16();
    h.author = in.Text();
    h.company = in.Text();
    h.comment = in.Text();
    h.storedPassword = in.Text();
    h.protectedFlag = in.U32();
    h.nextId = in.I32();
    h.selectedGroupId = in.I32();
    h.created = in.Time();
    h.modified = in.Time();
    h.bodyOffset = in.Position();
}

// ---- reading the body ----------------------------------------------------

class BodyReader {
public:
    // Keeps only references, so the archive, document, cipher and progress callback must outlive
    // the reader.
    BodyReader(ArchiveReader& in, CCorvaneDoc& doc, TextCipher& cipher, const BookProgress& progress)
        : in_(in), doc_(doc), cipher_(cipher), progress_(progress)
    {
    }

    void Read()
    {
        // The stored item count bounds how many groups ReadGroupLists accepts and is the total
        // passed to progress.
        itemCount_ = in_.U32();
        counter_ = 0;
        ReadGroupLists();
        // Read into a local collection and moved in, so doc_.calendar is replaced whether or not a
        // block was present; hasCalendar takes ReadCalendarBlock's answer.
        CalendarCollection calendar;
        doc_.hasCalendar = ReadCalendarBlock(in_, calendar, cipher_);
        doc_.calendar = std::move(calendar);
        // Shortcuts come after the groups because each one looks its target up by id, which needs
        // every group already inserted.
        const bool shortcuts = ReadShortcuts();
        // Both blocks after the groups are optional: a marker that does not
        // match means the block is absent, so a body may end right after its
        // groups (a group export) or right after its calendar block. When
        // neither marker matched, the body must be over: what is left is a
        // marker cut short or data that belongs to no block.
        if (!shortcuts && !in_.AtEnd()) {
            if (IsCutMarker(CalendarMarker) || IsCutMarker(kShortcutMarker))
                throw ArchiveError(ArchiveError::Truncated, "the file ends inside a block marker");
            throw ArchiveError(ArchiveError::Corrupt, "unexpected data after the groups");
        }
    }

private:
    // Whether the rest of the data is the start of `marker`, cut short.
    bool IsCutMarker(std::string_view marker) const
    {
        // Example: with 3 bytes left that equal "sho" ignoring case, the start of the shortcut
        // marker, the body counts as cut short rather than corrupt. When at least the marker's
        // size remains, the answer is false.
        return in_.Remaining() < marker.size()
               && EqualsNoCase(in_.PeekMarker(in_.Remaining()), marker.substr(0, in_.Remaining()));
    }

    // Reads a text and deciphers it; BodyWriter applies the same Transform before storing.
    std::string Text()
    {
        std::string s = in_.Text();
        cipher_.Transform(s);
        return s;
    }

    // The group lists, iteratively: each group's own list follows its
    // records, and every list ends with the end marker.
    void ReadGroupLists()
    {
        // parents is a stack of open lists: its top is the group the next entry belongs to, and an
        // end marker closes that list.
        std::vector<BookGroup*> parents {doc_.Root()};
        while (!parents.empty()) {
            if (counter_ >= itemCount_)
                throw ArchiveError(ArchiveError::Corrupt, "the book holds more groups than its item count says");
            const uint32_t type = in_.U32();
            // The name is read before the type is examined because every entry, the end marker
            // included, stores a text after its type; the end marker's text is discarded.
            std::string name = Text();
            if (type == 0) { // end marker
                // When this pops the root, the whole tree has been read and the loop ends.
                parents.pop_back();
                continue;
            }
            // Real groups and stored root entries are counted; end markers are not.
            ++counter_;
            if (progress_)
                progress_(counter_, itemCount_);
            if (type == static_cast<uint32_t>(GroupType::Root))
                continue; // a stored root entry carries nothing
            auto g = std::make_unique<BookGroup>();
            g->type = static_cast<GroupType>(type);
            g->name = std::move(name);
            g->created = in_.Time();
            const uint32_t records = in_.U32();
            g->id = in_.I32();
            g->comment = Text();
            g->rtfText = Text();
            g->reserved = in_.I32();
            // A record takes at least 49 bytes, so with 4900 bytes left at most 100 records are
            // accepted; a larger count is refused before resize allocates for it.
            if (records > in_.Remaining() / kMinRecordBytes)
                throw ArchiveError(ArchiveError::Truncated, "group ends before its records");
            g->records.resize(records);
            for (auto& r : g->records)
                ReadRecord(r);
            // parents.size() is the level the group lies at.
            if (parents.size() > kMaxGroupDepth)
                throw ArchiveError(ArchiveError::Corrupt, "groups are nested too deeply");
            BookGroup* inserted = doc_.InsertGroup(parents.back(), std::move(g));
            if (!inserted)
                throw ArchiveError(ArchiveError::Corrupt, "groups are nested too deeply");
            // Pushing the new group makes the entries that follow, up to its end marker, its
            // children.
            parents.push_back(inserted);
        }
    }

    // Field order must match the record loop of BodyWriter::WriteGroup.
    void ReadRecord(BookRecord& r)
    {
        r.id = in_.I32();
        r.kind = static_cast<RecordKind>(in_.I32());
        r.heading = Text();
        r.name = Text();
        r.phone = Text();
        r.info = Text();
        r.extra = Text();
        r.reserved = in_.I32();
        r.created = in_.Time();
        r.modified = in_.Time();
    }

    bool ReadShortcuts()
    {
        // Cleared first, so a body without the block leaves the document with no shortcuts.
        doc_.shortcuts.clear();
        if (!in_.TakeMarker(kShortcutMarker))
            return false;
        const uint32_t n = in_.U32();
        // An entry takes at least 14 bytes, so 140 bytes left allow at most 10 entries; the check
        // runs before reserve.
        if (n > in_.Remaining() / kMinShortcutBytes)
            throw ArchiveError(ArchiveError::Truncated, "shortcut block ends before its entries");
        doc_.shortcuts.reserve(n);
        for (uint32_t i = 0; i < n; ++i) {
            GroupShortcut s;
            s.firstValue = in_.I32();
            s.targetId = in_.I32();
            s.secondValue = in_.I32();
            s.name = Text();
            s.secondText = Text();
            // A shortcut whose target id matches no group is kept but marked deleted, so the next
            // save leaves it out.
            s.target = doc_.FindGroupById(s.targetId);
            s.deleted = s.target ? 0 : 1;
            doc_.shortcuts.push_back(std::move(s));
        }
        return true;
    }

    ArchiveReader& in_;
    CCorvaneDoc& doc_;
    TextCipher& cipher_;
    const BookProgress& progress_;
    uint32_t itemCount_ = 0;
    uint32_t counter_ = 0;
};

// ---- writing the body ----------------------------------------------------

class BodyWriter {
public:
    // Keeps only references to its arguments, like BodyReader.
    BodyWriter(ArchiveWriter& out, const CCorvaneDoc& doc, TextCipher& cipher, const BookProgress& progress)
        : out_(out), doc_(doc), cipher_(cipher), progress_(progress)
    {
    }

    // The whole body of a save.
    void Write()
    {
        // counter_ counts the groups actually written and is reported against this total.
        total_ = doc_.ItemCount();
        out_.U32(static_cast<uint32_t>(total_));
        WriteGroupList(*doc_.Root(), nullptr);
        if (doc_.hasCalendar)
            WriteCalendarBlock(out_, doc_.calendar, cipher_);
        // Written on every save, even with no shortcuts, as the marker followed by a zero count.
        WriteShortcuts();
    }

    // The body of a group export: the item count of the whole tree, then the
    // list of the group's parent restricted to that group.
    void WriteExport(const BookGroup& only)
    {
        total_ = doc_.ItemCount();
        out_.U32(static_cast<uint32_t>(total_));
        // A group without a parent is listed under the root. No calendar or shortcut block
        // follows, which the reader accepts as a body ending after its groups.
        WriteGroupList(only.parent ? *only.parent : *doc_.Root(), &only);
    }

private:
    void Text(const std::string& s)
    {
        // Without an active cipher the text is written as is; otherwise it is transformed in
        // scratch_, a member reused across calls, so the caller's string stays unchanged.
        if (!cipher_.Active()) {
            out_.Text(s);
            return;
        }
        scratch_ = s;
        cipher_.Transform(scratch_);
        out_.Text(scratch_);
    }

    void EndMarker()
    {
        // Type 0 ends a list; its text is written without the cipher, and the reader discards it.
        out_.U32(0);
        out_.Text(kEndText);
    }

    // The group list of parent with every list below it, without
    // recursion: each group is followed by its records and its own list,
    // and every list ends with the end marker. With `only`, parent's list
    // holds that child alone.
    void WriteGroupList(const BookGroup& parent, const BookGroup* only)
    {
        // One open list: the group whose children are being written and the index of its next
        // child.
        struct Frame {
            const BookGroup* group;
            size_t next;
        };
        // Example: a root with children A (holding A1) and B is written as A, A1, END, END, B,
        // END, END; each group's entry comes before its own list, and the last END closes the
        // parent's list.
        std::vector<Frame> open {{&parent, 0}};
        while (!open.empty()) {
            Frame& f = open.back();
            if (f.next == f.group->children.size()) {
                EndMarker();
                open.pop_back();
                continue;
            }
            // next is advanced before push_back, since push_back may reallocate open and f must
            // not be used after it.
            const BookGroup& child = *f.group->children[f.next++];
            // Children are skipped only at the top level; the parent's list still ends with its
            // end marker, and the chosen child's subtree is written in full.
            if (only && open.size() == 1 && &child != only)
                continue;
            WriteGroup(child);
            open.push_back({&child, 0});
        }
    }

    // One group's entry and its records (its own list follows).
    void WriteGroup(const BookGroup& g)
    {
        ++counter_;
        if (progress_)
            progress_(counter_, total_);
        out_.U32(static_cast<uint32_t>(g.type));
        Text(g.name);
        out_.Time(g.created);
        // Counts only records not marked deleted, matching the loop below, which writes only
        // those; the reader reads exactly this many.
        out_.U32(static_cast<uint32_t>(g.LiveRecordCount()));
        out_.I32(g.id);
        Text(g.comment);
        Text(g.rtfText);
        out_.I32(g.reserved);
        // Fields go in the order ReadRecord reads them.
        for (const auto& r : g.records) {
            if (r.deleted)
                continue;
            out_.I32(r.id);
            out_.I32(static_cast<int32_t>(r.kind));
            Text(r.heading);
            Text(r.name);
            Text(r.phone);
            Text(r.info);
            Text(r.extra);
            out_.I32(r.reserved);
            out_.Time(r.created);
            out_.Time(r.modified);
        }
    }

    void WriteShortcuts()
    {
        out_.Raw(kShortcutMarker);
        // Counted in a first pass so the stored count equals the entries the second pass writes;
        // deleted shortcuts are left out of both.
        uint32_t n = 0;
        for (const auto& s : doc_.shortcuts)
            if (!s.deleted)
                ++n;
        out_.U32(n);
        for (const auto& s : doc_.shortcuts) {
            if (s.deleted)
                continue;
            out_.I32(s.firstValue);
            out_.I32(s.targetId);
            out_.I32(s.secondValue);
            Text(s.name);
            Text(s.secondText);
        }
    }

    ArchiveWriter& out_;
    const CCorvaneDoc& doc_;
    TextCipher& cipher_;
    const BookProgress& progress_;
    size_t total_ = 0;
    size_t counter_ = 0;
    std::string scratch_;
};

// Field order must match ReadHeaderFields. comment and selectedGroupId are parameters so an export
// can store its own comment and the exported group's id.
void WriteHeader(ArchiveWriter& out, const CCorvaneDoc& doc, uint16_t version, const std::string& comment,
                 int32_t selectedGroupId)
{
    out.Text(kSignature);
    out.U16(version);
    out.Text(doc.author);
    out.Text(doc.company);
    out.Text(comment);
    // The password is stored through EncipherStoredPassword, not the body cipher; a book without a
    // password stores an empty text and flag 0.
    out.Text(doc.password.empty() ? std::string() : EncipherStoredPassword(doc.password));
    out.U32(doc.password.empty() ? 0 : 1);
    out.I32(doc.nextId);
    out.I32(selectedGroupId);
    out.Time(doc.created);
    out.Time(doc.modified);
}

} // namespace

// Replaces the sink; an empty function sends texts to standard output again.
void SetBookDiagnostics(std::function<void(const std::string&)> sink)
{
    DiagnosticSink() = std::move(sink);
}

bool BookHeader::SignatureOk() const
{
    return EqualsNoCase(signature, kSignature);
}

std::string BookHeader::Password() const
{
    // A book counts as unprotected when either the flag is 0 or the stored text is empty, whatever
    // the other field holds.
    if (protectedFlag == 0 || storedPassword.empty())
        return std::string();
    return DecipherStoredPassword(storedPassword);
}

BookResult ParseBookHeader(std::string_view data, BookHeader& header)
{
    // The signature is tried alone first, so a file too short for it, or with another signature,
    // reports BadSignature rather than damage.
    ArchiveReader in(data);
    header = BookHeader {};
    try {
        header.signature = in.Text();
    } catch (const ArchiveError&) {
        return Fail(BookStatus::BadSignature, Str(IDS_BAD_SIGNATURE));
    }
    if (!header.SignatureOk())
        return Fail(BookStatus::BadSignature, Str(IDS_BAD_SIGNATURE));
    try {
        // A fresh reader starts over from the beginning, so the signature is read again along with
        // all the other fields.
        ArchiveReader again(data);
        ReadHeaderFields(again, header);
    } catch (const ArchiveError& e) {
        return Fail(BookStatus::Truncated, DamagedMessage(e));
    }
    // Checked only after all fields are read, so a cut-short header reports Truncated even when
    // its version is unknown.
    if (header.version != 1 && header.version != 2)
        return Fail(BookStatus::BadVersion, Format(Str(IDS_BAD_VERSION), header.version));
    return {};
}

BookResult ReadBookHeader(const std::string& path, BookHeader& header)
{
    // The header is small: read the start of the file, and the whole file
    // only when its texts run past that.
    constexpr size_t kHeaderRead = 64 * 1024;
    std::string data;
    if (const auto read = platform::ReadFileStart(path, kHeaderRead, data); !read)
        return Fail(BookStatus::CannotRead, read.message());
    BookResult r = ParseBookHeader(data, header);
    // Only a Truncated result from a read that filled the whole 64 KiB means the header may go on;
    // a shorter file was already read in full and its result stands.
    if (r.code() == BookStatus::Truncated && data.size() == kHeaderRead) {
        if (const auto read = platform::ReadWholeFile(path, data); !read)
            return Fail(BookStatus::CannotRead, read.message());
        r = ParseBookHeader(data, header);
    }
    return r;
}

BookResult LoadBookFromMemory(std::string_view data, CCorvaneDoc& doc, const BookProgress& progress)
{
    // doc stays untouched until the end: header and body go into a local document that
    // AdoptContent takes over only after both succeed.
    BookHeader header;
    if (BookResult r = ParseBookHeader(data, header); !r)
        return r;

    CCorvaneDoc loaded;
    loaded.signature = header.signature;
    loaded.version = header.version;
    loaded.author = header.author;
    loaded.company = header.company;
    loaded.comment = header.comment;
    loaded.password = header.Password();
    // The flag follows the deciphered password rather than the stored flag, so the two always
    // agree in the loaded document.
    loaded.protectedFlag = loaded.password.empty() ? 0 : 1;
    loaded.nextId = header.nextId;
    loaded.selectedGroupId = header.selectedGroupId;
    loaded.created = header.created;
    loaded.modified = header.modified;

    // Keyed by the book password, as SerializeBook keys the cipher when writing.
    TextCipher cipher(loaded.password);
    try {
        if (header.version == 1) {
            // Version 1: the body follows the header directly and is read in place.
            ArchiveReader body(data.substr(header.bodyOffset));
            BodyReader(body, loaded, cipher, progress).Read();
        } else {
            ArchiveReader lengthReader(data.substr(header.bodyOffset));
            // Version 2: a 32-bit compressed length comes right after the header.
            const uint32_t n = lengthReader.U32();
            const size_t after = header.bodyOffset + 4;
            if (n > data.size() - after)
                throw ArchiveError(ArchiveError::Truncated, "compressed body is shorter than its length");
            // The compressed stream is always the last n bytes of the file.
            const auto* stream = reinterpret_cast<const uint8_t*>(data.data() + (data.size() - n));
            uint32_t plainLength = 0;
            const int hr = BodyDecompressor::ReadHeader(stream, n, plainLength);
            if (hr == CodecBadSignature) {
                Diagnostic("Error not a valid LZSS file.\n");
                throw ArchiveError(ArchiveError::Corrupt, "the compressed body is not a valid stream");
            }
            if (hr != CodecOk)
                throw ArchiveError(ArchiveError::Truncated, "compressed body too short");
            // Every stored bit yields at most one byte.
            if (plainLength > (static_cast<uint64_t>(n) - 8) * 8)
                throw ArchiveError(ArchiveError::Corrupt, "compressed body declares an impossible length");
            std::string plain(plainLength, '\0');
            const int dr =
                BodyDecompressor().Decompress(stream, n, reinterpret_cast<uint8_t*>(plain.data()), plain.size());
            if (dr != CodecOk)
                throw ArchiveError(ArchiveError::Corrupt, "the compressed body is damaged");
            // The decompressed body is parsed exactly like a version 1 body.
            ArchiveReader body(plain);
            BodyReader(body, loaded, cipher, progress).Read();
        }
    } catch (const ArchiveError& e) {
        // Truncated archive errors map to Truncated and every other kind to Corrupt; the user's
        // text comes from DamagedMessage.
        return Fail(e.kind() == ArchiveError::Truncated ? BookStatus::Truncated : BookStatus::Corrupt,
                    DamagedMessage(e));
    } catch (const std::bad_alloc&) {
        return Fail(BookStatus::Corrupt, Cp("Недостаточно памяти для загрузки книги."));
    }
    // The current group is set on the loaded copy, before it is adopted.
    loaded.SetCurrentGroup(loaded.GroupToSelect());
    doc.AdoptContent(loaded);
    doc.SetModified(false);
    return {};
}

BookResult LoadBook(const std::string& path, CCorvaneDoc& doc, const BookProgress& progress)
{
    std::string data;
    if (const auto read = platform::ReadWholeFile(path, data); !read)
        return Fail(BookStatus::CannotRead, read.message());
    BookResult r = LoadBookFromMemory(data, doc, progress);
    // The path is recorded only after a successful load.
    if (r)
        doc.SetPathName(path);
    return r;
}

std::string SerializeBook(CCorvaneDoc& doc, const BookProgress& progress)
{
    // These changes happen on every serialization, so SerializeBook alters the open document even
    // when its bytes are never written.
    doc.modified = NowLocal();
    doc.FillOwner();
    doc.signature = std::string(kSignature);
    doc.protectedFlag = doc.password.empty() ? 0 : 1;
    doc.Renumber();
    // Read after Renumber, so the stored id is the one the current group carries in the written
    // body.
    doc.selectedGroupId = doc.CurrentGroupId();

    TextCipher cipher(doc.password);
    std::string body;
    {
        ArchiveWriter out(body);
        BodyWriter(out, doc, cipher, progress).Write();
    }

    // Decide the stored version before the header is written: a body the
    // coder refuses is stored plain, as version 1, for this save.
    uint16_t version = doc.version == 2 ? 2 : 1;
    std::string compressed;
    // The output buffer is as large as the body; the coder refuses bodies under 32 bytes and
    // output that reaches 16 bytes short of the body's size. Level 4 gives the longest chain
    // limit, 256.
    if (version == 2) {
        compressed.resize(body.size());
        size_t n = 0;
        const int rc = BodyCompressor().Compress(reinterpret_cast<const uint8_t*>(body.data()), body.size(),
                                                 reinterpret_cast<uint8_t*>(compressed.data()), n, 4);
        if (rc != CodecOk || body.size() > 0xFFFFFFFFu) {
            Diagnostic("File not worth compressing.\n");
            // The fallback holds for this save only; doc.version keeps its value.
            version = 1;
            compressed.clear();
        } else {
            compressed.resize(n);
        }
    }

    std::string file;
    // An estimate of header plus body; the 4 extra bytes in version 2 are the length prefix.
    file.reserve(64 + doc.author.size() + doc.company.size() + doc.comment.size() + doc.password.size()
                 + (version == 2 ? compressed.size() + 4 : body.size()));
    ArchiveWriter out(file);
    WriteHeader(out, doc, version, doc.comment, doc.selectedGroupId);
    if (version == 2) {
        // LoadBookFromMemory reads this back as the length, then the stream as the last n bytes of
        // the file.
        out.U32(static_cast<uint32_t>(compressed.size()));
        out.Raw(compressed);
    } else {
        out.Raw(body);
    }
    return file;
}

namespace {
BookStatus WriteStatus(const platform::ReplaceInfo& info)
{
    // Only a read-only failure gets its own status; every other failure is WriteFailed.
    return info.failure == platform::WriteFailure::ReadOnly ? BookStatus::ReadOnly : BookStatus::WriteFailed;
}
} // namespace

BookResult SaveBook(CCorvaneDoc& doc, const std::string& path, const BookProgress& progress)
{
    // Only the modification time is put back on failure; renumbering, owner, signature and flag
    // changes made by SerializeBook stay.
    const SystemTime previous = doc.modified;
    std::string file;
    try {
        file = SerializeBook(doc, progress);
    } catch (const std::bad_alloc&) {
        doc.modified = previous;
        return Fail(BookStatus::WriteFailed, Cp("Недостаточно памяти для сохранения книги."));
    }
    platform::ReplaceInfo info;
    // Temporaries of earlier saves of this book that were killed go too.
    if (const auto written = platform::ReplaceFile(path, file, &info, true); !written) {
        doc.modified = previous;
        return Fail(WriteStatus(info), written.message());
    }
    // The saved state changes only after ReplaceFile succeeded.
    doc.SetPathName(path);
    doc.serialized = true;
    doc.isNewBook = false;
    doc.SetModified(false);
    return {};
}

std::string SerializeGroupExport(const CCorvaneDoc& doc, const BookGroup& group)
{
    std::string comment = doc.comment;
    if (!comment.empty())
        comment += "\r\n";
    // The export's comment is the book's comment plus a line naming the group and the book's path;
    // the open book's comment stays as it was.
    comment += Cp("Группа \"") + group.name + Cp("\" книги \"") + SystemTextToCp1251(doc.PathName()) + "\"";

    TextCipher cipher(doc.password);
    std::string file;
    ArchiveWriter out(file);
    // Always version 1, so the body is stored uncompressed; the exported group's id is stored as
    // the selected group.
    WriteHeader(out, doc, 1, comment, group.id);
    // The book's password keys the cipher and is also stored in the header, so the export opens
    // with the same password.
    BodyWriter(out, doc, cipher, {}).WriteExport(group);
    return file;
}

BookResult ExportGroupToBook(const CCorvaneDoc& doc, const BookGroup& group, const std::string& path)
{
    // Exporting the root is refused before any file is written.
    if (&group == doc.Root())
        return Fail(BookStatus::WriteFailed, Str(IDS_EXPORT_ROOT));
    platform::ReplaceInfo info;
    if (const auto written = platform::ReplaceFile(path, SerializeGroupExport(doc, group), &info); !written)
        return Fail(WriteStatus(info), written.message());
    return {};
}

} // namespace corvane
