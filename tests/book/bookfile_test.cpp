/*
 * Tests saving and loading books. A parameterised round trip runs every combination of version,
 * password, calendar and shortcuts through SaveBook and LoadBook and checks that saving again
 * writes identical bytes. A book built field by field with ArchiveWriter pins the stored layout
 * independently of the writer. The remaining tests cover the failure paths: signature and version
 * checks, a cut at every byte, corrupt lengths and counts, damaged compressed streams, a failed
 * write, and group export. Many loads go into a document that already holds a "keep me" group,
 * which must still be there after any failed load.
 */
#include "base/archive.h"
#include "book/bookfile.h"
#include "base/cipher.h"
#include "book/codec.h"
#include "base/strings.h"
#include "base/text.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

using namespace corvane;
using corvane::test::TempDir;

namespace {

// Everything a save keeps, as one comparable text.
std::string Describe(const CCorvaneDoc& doc)
{
    // Header fields come first on one line, then one line per group and record, then shortcuts and
    // calendar entries, so that a single EXPECT_EQ compares two whole documents.
    std::string s = doc.author + "|" + doc.company + "|" + doc.comment + "|" + doc.password + "|"
                    + std::to_string(doc.nextId) + "|" + std::to_string(doc.selectedGroupId) + "|"
                    + std::to_string(doc.hasCalendar) + "\n";
    doc.ForEachGroup([&](BookGroup& g) {
        int depth = 0;
        // The number of parents becomes leading spaces, so a group moved to another place in the
        // tree changes the text even when its fields match.
        for (auto* p = g.parent; p; p = p->parent)
            ++depth;
        s += std::string(static_cast<size_t>(depth), ' ') + "G" + std::to_string(static_cast<int>(g.type)) + " "
             + g.name + "|" + g.comment + "|" + g.rtfText + "|" + std::to_string(g.id) + "|"
             + std::to_string(g.reserved) + "|" + std::to_string(g.created.year) + "\n";
        for (const auto& r : g.records) {
            // Deleted records are left out, as a save does not keep them.
            if (r.deleted)
                continue;
            s += "  R" + std::to_string(static_cast<int>(r.kind)) + " " + r.heading + "|" + r.name + "|" + r.phone + "|"
                 + r.info + "|" + r.extra + "|" + std::to_string(r.id) + "|" + std::to_string(r.created.second) + "\n";
        }
    });
    for (const auto& sc : doc.shortcuts)
        s += "S " + sc.name + "|" + std::to_string(sc.targetId) + "|" + std::to_string(sc.deleted) + "|" + sc.secondText
             + "|" + std::to_string(sc.firstValue) + "|" + std::to_string(sc.secondValue) + "\n";
    for (const auto& e : doc.calendar.entries)
        s += "C " + e.name + "|" + e.description + "|" + std::to_string(e.recurrence) + "|" + std::to_string(e.type)
             + "|" + std::to_string(e.weekday) + "|" + std::to_string(e.reminder) + "|" + std::to_string(e.time.day)
             + "|" + std::to_string(e.deleted) + "\n";
    return s;
}

struct RoundTripCase {
    uint16_t version;
    const char* password;
    bool calendar;
    bool shortcuts;
};

class BookRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(BookRoundTrip, SaveThenLoadKeepsEverything)
{
    test::QuietDiagnostics quiet;
    // A fixed clock makes the times stamped during the save the same on every run, so the byte
    // comparison at the end is repeatable.
    FixedClock clock(MakeTime(2026, 12, 12, 10, 30));
    ScopedClock useClock(clock);
    const auto& c = GetParam();
    TempDir dir;
    CCorvaneDoc doc;
    test::FillSampleBook(doc);
    doc.version = c.version;
    doc.password = Utf8ToCp1251(c.password);
    doc.hasCalendar = c.calendar;
    if (!c.shortcuts)
        doc.shortcuts.clear();
    // Enough repeated text that the coder does not refuse a version 2 body,
    // also when enciphered (every text restarts the keystream).
    auto addBulk = [](CCorvaneDoc& d) {
        // Forty copies of the same record give the compressor enough repetition to accept the
        // body, so the version 2 cases really are compressed.
        for (int i = 0; i < 40; ++i)
            test::AddRecord(d, d.Root()->children[1].get(), RecordKind::Note, "повтор").info = "one two three";
    };
    addBulk(doc);

    ASSERT_TRUE(SaveBook(doc, dir.file("b.cvb")));
    CCorvaneDoc loaded;
    const BookResult r = LoadBook(dir.file("b.cvb"), loaded);
    ASSERT_TRUE(r) << Cp1251ToUtf8(r.message());

    // The expected document is built again from the same sample instead of copied from doc, so
    // nothing that SaveBook did to doc can hide a loss.
    CCorvaneDoc expected;
    test::FillSampleBook(expected);
    addBulk(expected);
    expected.password = doc.password;
    expected.hasCalendar = c.calendar;
    if (!c.shortcuts)
        expected.shortcuts.clear();
    // Ids are renumbered as a save would assign them, and the selected id is taken from the
    // current group, so they can be compared with what the load gives back.
    expected.Renumber();
    expected.selectedGroupId = expected.CurrentGroupId();
    // Deleted entries are not stored.
    std::erase_if(expected.calendar.entries, [](const CalendarEntry& e) { return e.deleted != 0; });
    // Without the calendar flag no entries are written at all, whatever the document held.
    if (!c.calendar)
        expected.calendar.entries.clear();
    EXPECT_EQ(Describe(expected), Describe(loaded));
    EXPECT_EQ(loaded.version, c.version);
    // The protected flag is 1 exactly when the password is not empty.
    EXPECT_EQ(loaded.protectedFlag, *c.password ? 1 : 0);
    EXPECT_EQ(loaded.CurrentGroup()->name, Utf8ToCp1251("Школа"));
    EXPECT_FALSE(loaded.IsModified());
    // The special slots follow the loaded groups.
    ASSERT_NE(loaded.Slot(SpecialSlot::Trash), nullptr);
    EXPECT_EQ(loaded.Slot(SpecialSlot::Trash)->type, GroupType::Trash);
    EXPECT_EQ(loaded.Slot(SpecialSlot::Notes)->type, GroupType::Notes);

    // Saving the loaded book again writes the same bytes.
    ASSERT_TRUE(SaveBook(loaded, dir.file("c.cvb")));
    // The two files match byte for byte, so loading is lossless and writing is deterministic.
    EXPECT_EQ(test::ReadFile(dir.file("b.cvb")), test::ReadFile(dir.file("c.cvb")));
}

INSTANTIATE_TEST_SUITE_P(AllForms, BookRoundTrip,
                         ::testing::Values(RoundTripCase {1, "", true, true}, RoundTripCase {1, "пароль", true, true},
                                           RoundTripCase {2, "", true, true}, RoundTripCase {2, "x", true, true},
                                           RoundTripCase {1, "", false, true}, RoundTripCase {2, "secret", false, true},
                                           RoundTripCase {1, "p", true, false}, RoundTripCase {2, "", false, false}),
                         [](const auto& param) {
                             const RoundTripCase& c = param.param;
                             // Builds readable test names, for example
                             // "v2_password_calendar_shortcuts" for version 2 with a password, a
                             // calendar and shortcuts.
                             return "v" + std::to_string(c.version) + (*c.password ? "_password" : "_plain")
                                    + (c.calendar ? "_calendar" : "") + (c.shortcuts ? "_shortcuts" : "");
                         });

// A book written byte by byte from the stored layout, not by our writer.
std::string HandWrittenBook()
{
    std::string f;
    ArchiveWriter w(f);
    // Four signature bytes and the 16-bit version make 6 bytes, so the author's length prefix
    // begins at offset 6, which the corrupt-length patches rely on.
    w.Raw(std::string("\x03"
                      "CVB",
                      4));
    w.U16(1);
    w.Text(Cp("Автор"));
    w.Text("");
    w.Text("note");
    w.Text(""); // no password
    w.U32(0);
    w.I32(5); // next id
    w.I32(2); // selected group id
    w.Time(MakeTime(2004, 2, 29, 23, 59, 58));
    w.Time(MakeTime(2005, 3, 6, 14, 20, 5));
    // The count includes the root, so three items are the root plus the two groups written below.
    w.U32(3); // items: root + 2 groups
    // group 1
    w.U32(2);
    // Cp("Первая") is six bytes, written after a one-byte length prefix. The record-count patch
    // further down uses these 1 + 6 bytes.
    w.Text(Cp("Первая"));
    w.Time(MakeTime(2005, 1, 1));
    w.U32(1);
    w.I32(1);
    w.Text("c1");
    w.Text("");
    w.U32(77);
    // its record
    w.I32(3);
    w.U32(1);
    w.Text(Cp("Фамилия"));
    w.Text(Cp("Имя"));
    w.Text("555");
    w.Text("info");
    // Extra fields are kept in one text split at line feeds. Here the first part gives the middle
    // name, the empty second part the mobile, and the third gives "123".
    w.Text(Cp("Отчество\n\n123\n"));
    w.U32(0);
    w.Time(MakeTime(2005, 1, 2));
    w.Time(MakeTime(2005, 1, 3));
    // group 1's own list: group 2, then the end markers
    w.U32(4);
    w.Text(Cp("Заметки"));
    w.Time(MakeTime(2005, 1, 4));
    w.U32(0);
    w.I32(2);
    w.Text("");
    w.Text("");
    w.U32(0);
    w.U32(0); // end of group 2's list
    // Each list ends with a zero count and "END". Group 2's list closes first because it is nested
    // inside group 1's.
    w.Text("END");
    w.U32(0); // end of group 1's list
    w.Text("END");
    w.U32(0); // end of the root's list
    w.Text("END");
    // no calendar block; a shortcut block with one entry
    w.Raw("shortcut_store");
    w.U32(1);
    w.U32(0);
    w.I32(2);
    w.U32(0);
    w.Text(Cp("Ярлык"));
    w.Text("");
    return f;
}

TEST(BookFile, LoadsABookWrittenFromTheByteTables)
{
    CCorvaneDoc doc;
    const BookResult r = LoadBookFromMemory(HandWrittenBook(), doc);
    ASSERT_TRUE(r) << Cp1251ToUtf8(r.message());
    EXPECT_EQ(doc.author, Cp("Автор"));
    EXPECT_EQ(doc.comment, "note");
    EXPECT_EQ(doc.nextId, 5);
    EXPECT_EQ(doc.created, MakeTime(2004, 2, 29, 23, 59, 58));
    EXPECT_FALSE(doc.hasCalendar);
    ASSERT_EQ(doc.Root()->children.size(), 1u);
    const BookGroup& first = *doc.Root()->children[0];
    EXPECT_EQ(first.name, Cp("Первая"));
    EXPECT_EQ(first.reserved, 77);
    ASSERT_EQ(first.records.size(), 1u);
    const BookRecord& r0 = first.records[0];
    EXPECT_EQ(r0.heading, Cp("Фамилия"));
    EXPECT_EQ(r0.name, Cp("Имя"));
    EXPECT_EQ(r0.Extra(ExtraMiddleName), Cp("Отчество"));
    EXPECT_EQ(r0.Extra(ExtraMobile), "");
    EXPECT_EQ(r0.Extra(ExtraIcq), "123");
    ASSERT_EQ(first.children.size(), 1u);
    EXPECT_EQ(first.children[0]->type, GroupType::Notes);
    EXPECT_EQ(doc.Slot(SpecialSlot::Notes), first.children[0].get());
    EXPECT_EQ(doc.CurrentGroup(), first.children[0].get()); // selected group id 2
    ASSERT_EQ(doc.shortcuts.size(), 1u);
    // The shortcut's stored target id 2 is turned back into a pointer to the loaded group.
    EXPECT_EQ(doc.shortcuts[0].target, first.children[0].get());
    EXPECT_EQ(doc.shortcuts[0].deleted, 0);
}

TEST(BookFile, PlainBookShowsItsTextsAndMarkersAsPlainBytes)
{
    test::QuietDiagnostics quiet;
    CCorvaneDoc doc;
    test::FillSampleBook(doc);
    const std::string f = SerializeBook(doc);
    for (const char* t : {"calendar", "shortcut_store",
                          "\x03"
                          "END",
                          "+7 495 123-45-67"})
        EXPECT_NE(f.find(t), std::string::npos) << t;
    // Without a password, record texts are stored as plain bytes and can be found in the file.
    EXPECT_NE(f.find(Cp("Иванова")), std::string::npos);

    doc.password = "k";
    const std::string g = SerializeBook(doc);
    EXPECT_EQ(g.find(Cp("Иванова")), std::string::npos);
    // The password hides the texts but leaves the block markers and the end markers in plain
    // bytes.
    EXPECT_NE(g.find("calendar"), std::string::npos);
    EXPECT_NE(g.find("\x03"
                     "END"),
              std::string::npos);
    // One-letter password: one stored byte, protected = 1, every text keeps its length.
    BookHeader h;
    ASSERT_TRUE(ParseBookHeader(g, h));
    EXPECT_EQ(h.storedPassword.size(), 1u);
    EXPECT_EQ(h.protectedFlag, 1u);
    EXPECT_EQ(h.Password(), "k");
    // Enciphering keeps every text the same length, so the only extra byte is the one-byte stored
    // password.
    EXPECT_EQ(g.size(), f.size() + 1);
}

TEST(BookFile, SignatureAndVersionChecks)
{
    std::string book = HandWrittenBook();
    CCorvaneDoc doc;
    std::string lower = book;
    // The signature letters are compared without regard to case, so lower case still loads.
    lower.replace(1, 3, "cvb");
    EXPECT_TRUE(LoadBookFromMemory(lower, doc));

    std::string bad = book;
    bad[2] = 'X';
    BookResult r = LoadBookFromMemory(bad, doc);
    EXPECT_EQ(r.code(), BookStatus::BadSignature);
    EXPECT_EQ(r.message(), Str(IDS_BAD_SIGNATURE));

    std::string v3 = book;
    // Byte 4 is the first version byte. Version 3 is refused with a message that names the
    // version.
    v3[4] = 3;
    r = LoadBookFromMemory(v3, doc);
    EXPECT_EQ(r.code(), BookStatus::BadVersion);
    EXPECT_EQ(Cp1251ToUtf8(r.message()),
              "Неверный формат файла - версия 3 не поддерживается в данной версии программы!");
    EXPECT_EQ(LoadBookFromMemory("", doc).code(), BookStatus::BadSignature);
    EXPECT_EQ(LoadBookFromMemory("hello world, not a book", doc).code(), BookStatus::BadSignature);
}

TEST(BookFile, EveryTruncationFailsCleanlyAndLeavesTheDocumentAlone)
{
    test::QuietDiagnostics quiet;
    for (uint16_t version : {1, 2})
        for (const char* password : {"", "pw"}) {
            CCorvaneDoc doc;
            test::FillSampleBook(doc);
            doc.Root()->children[0]->records[0].info += std::string(500, 'q');
            doc.version = version;
            doc.password = password;
            const std::string f = SerializeBook(doc);
            CCorvaneDoc target;
            // The target already holds a group and a current group. Every failed load below must
            // leave both exactly as they were.
            test::AddGroup(target, nullptr, "keep me");
            target.SetCurrentGroup(target.Root()->children[0].get());
            size_t validCuts = 0;
            for (size_t cut = 0; cut < f.size(); ++cut) {
                // A body that ends right after its groups (where the calendar
                // block starts) or right after its calendar block (where the
                // shortcut block starts) is a valid book.
                if (version == 1 && (f.compare(cut, 8, "calendar") == 0 || f.compare(cut, 14, "shortcut_store") == 0)) {
                    CCorvaneDoc scratch;
                    const BookResult r = LoadBookFromMemory(std::string_view(f).substr(0, cut), scratch);
                    EXPECT_TRUE(r) << "cut at " << cut << ": " << Cp1251ToUtf8(r.message());
                    EXPECT_TRUE(scratch.shortcuts.empty());
                    ++validCuts;
                    continue;
                }
                const BookResult r = LoadBookFromMemory(std::string_view(f).substr(0, cut), target);
                // ASSERT stops at the first bad cut, so one fault does not flood the log with a
                // failure for every later byte.
                ASSERT_FALSE(r) << "version " << version << " cut at " << cut;
                ASSERT_FALSE(r.message().empty());
                ASSERT_EQ(target.Root()->children.size(), 1u);
                ASSERT_EQ(target.Root()->children[0]->name, "keep me");
                ASSERT_EQ(target.CurrentGroup(), target.Root()->children[0].get());
            }
            // Version 1 has two valid cuts, one at each marker, with or without a password, since
            // markers stay plain. Version 2 has none.
            EXPECT_EQ(validCuts, version == 1 ? 2u : 0u);
            // After all the refused cuts, the same target still accepts the whole file.
            EXPECT_TRUE(LoadBookFromMemory(f, target));
        }
}

// The body of a book as another writer may leave it: ending after its group
// list (no calendar, no shortcuts) or after its calendar block (no
// shortcuts). Both load; a cut inside a block, after its marker matched,
// stays an error.
TEST(BookFile, ABodyMayEndAfterItsGroupsOrAfterItsCalendar)
{
    test::QuietDiagnostics quiet;
    struct Case {
        const char* name;
        uint16_t version;
        const char* password;
        const char* endsAt; // the body is cut where this marker starts
        bool loads;
        bool calendar;
    };
    const Case cases[] = {
        {"after the groups", 1, "", "calendar", true, false},
        {"after the calendar", 1, "", "shortcut_store", true, true},
        {"after the calendar, with a password", 1, "pw", "shortcut_store", true, true},
        {"after the groups, compressed", 2, "", "calendar", true, false},
        {"after the calendar, compressed with a password", 2, "pw", "shortcut_store", true, true},
        // Cuts inside a block whose marker matched, and inside a marker.
        {"after the calendar marker", 1, "", "calendar+8", false, false},
        {"after the shortcut marker", 1, "", "shortcut_store+14", false, false},
        {"inside the calendar marker", 1, "", "calendar+3", false, false},
        {"inside the shortcut marker", 2, "", "shortcut_store+5", false, false},
    };
    for (const auto& c : cases) {
        CCorvaneDoc doc;
        test::FillSampleBook(doc);
        for (int i = 0; i < 40; ++i) // enough text for the coder to take the body
            test::AddRecord(doc, doc.Root()->children[1].get(), RecordKind::Note, "повтор").info = "one two";
        doc.password = c.password;
        const std::string full = SerializeBook(doc); // version 1
        BookHeader h;
        ASSERT_TRUE(ParseBookHeader(full, h));
        std::string body = full.substr(h.bodyOffset);
        const std::string where = c.endsAt;
        const size_t plus = where.find('+');
        const size_t at = body.find(where.substr(0, plus));
        ASSERT_NE(at, std::string::npos) << c.name;
        // A suffix "+n" keeps n bytes of the marker. For example, "calendar+3" ends the body
        // inside the marker and "calendar+8" ends it right after the whole marker.
        body.resize(at + (plus == std::string::npos ? 0 : std::stoul(where.substr(plus + 1))));

        std::string file = full.substr(0, h.bodyOffset) + body;
        // For version 2 the cut body is packed on its own and placed after the header: the version
        // byte becomes 2, then the packed length as a U32, then the packed bytes.
        if (c.version == 2) {
            // The output buffer is only as large as the input, so the compressor must shrink the
            // body to fit. The bulk records added above make that possible.
            std::string packed(body.size(), '\0');
            size_t n = 0;
            ASSERT_EQ(BodyCompressor().Compress(reinterpret_cast<const uint8_t*>(body.data()), body.size(),
                                                reinterpret_cast<uint8_t*>(packed.data()), n, 4),
                      CodecOk)
                << c.name;
            packed.resize(n);
            file = full.substr(0, h.bodyOffset);
            file[4] = 2;
            ArchiveWriter(file).U32(static_cast<uint32_t>(n));
            file += packed;
        }

        CCorvaneDoc loaded;
        test::AddGroup(loaded, nullptr, "keep me");
        const BookResult r = LoadBookFromMemory(file, loaded);
        if (!c.loads) {
            EXPECT_FALSE(r) << c.name;
            EXPECT_FALSE(r.message().empty()) << c.name;
            ASSERT_EQ(loaded.Root()->children.size(), 1u) << c.name;
            EXPECT_EQ(loaded.Root()->children[0]->name, "keep me") << c.name;
            continue;
        }
        ASSERT_TRUE(r) << c.name << ": " << Cp1251ToUtf8(r.message());
        EXPECT_EQ(loaded.version, c.version) << c.name;
        EXPECT_EQ(loaded.hasCalendar, c.calendar) << c.name;
        // A body that ends after the calendar still keeps every live entry. One that ends after
        // the groups has none.
        EXPECT_EQ(loaded.calendar.entries.size(), c.calendar ? doc.calendar.LiveCount() : 0u) << c.name;
        EXPECT_TRUE(loaded.shortcuts.empty()) << c.name;
        CCorvaneDoc whole;
        ASSERT_TRUE(LoadBookFromMemory(full, whole));
        // The group tree of a cut book is the same as that of the whole book, so the cut affects
        // only the blocks that follow the groups.
        EXPECT_EQ(test::RenderTree(loaded), test::RenderTree(whole)) << c.name;
        EXPECT_EQ(loaded.CurrentGroup()->name, Cp("Школа")) << c.name;
    }
}

// Data after the groups that is neither block is refused, not ignored.
TEST(BookFile, DataAfterTheGroupsThatIsNoBlockIsRefused)
{
    test::QuietDiagnostics quiet;
    CCorvaneDoc doc;
    test::FillSampleBook(doc);
    const std::string full = SerializeBook(doc);
    const size_t at = full.find("calendar");
    ASSERT_NE(at, std::string::npos);
    CCorvaneDoc loaded;
    // A tail that is neither marker, or that only begins like one, is reported as corrupt, not
    // skipped.
    for (const char* tail : {"garbage", "calendaX", "shortcut_storX and more"}) {
        const BookResult r = LoadBookFromMemory(full.substr(0, at) + tail, loaded);
        EXPECT_EQ(r.code(), BookStatus::Corrupt) << tail;
    }
    // A tail that matches the start of "calendar" without regard to case, and then runs out, is
    // reported as a cut, not as corruption.
    EXPECT_EQ(LoadBookFromMemory(full.substr(0, at) + "CALEN", loaded).code(), BookStatus::Truncated);
}

TEST(BookFile, CorruptLengthsAndCountsGiveErrorsWithoutHugeAllocations)
{
    const std::string book = HandWrittenBook();
    const size_t body = [&] {
        BookHeader h;
        EXPECT_TRUE(ParseBookHeader(book, h));
        return h.bodyOffset;
    }();
    CCorvaneDoc doc;
    struct Patch {
        const char* what;
        size_t offset;
        std::string bytes;
    };
    const Patch patches[] = {
        // The author's prefix claims a 64-bit length.
        {"64-bit text length", 6, std::string("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x7F", 11)},
        {"32-bit text length", 6, std::string("\xFF\xFF\xFF\x00\x00\x00\x10", 7)},
        {"item count too small", body, std::string("\x01\x00\x00\x00", 4)},
        // The first group's record count (after type, name, time).
        {"record count", body + 4 + 4 + 1 + 6 + 16, std::string("\xFF\xFF\xFF\x7F", 4)},
    };
    for (const auto& p : patches) {
        std::string f = book;
        f.replace(p.offset, p.bytes.size(), p.bytes);
        const BookResult r = LoadBookFromMemory(f, doc);
        EXPECT_FALSE(r) << p.what;
        // Either status is allowed: the point is that the load fails and reports it, rather than
        // running out of memory.
        EXPECT_TRUE(r.code() == BookStatus::Truncated || r.code() == BookStatus::Corrupt) << p.what;
    }
}

TEST(BookFile, CompressedBodyIsFoundFromTheEndAndCheckedBeforeUse)
{
    test::QuietDiagnostics quiet;
    CCorvaneDoc doc;
    test::FillSampleBook(doc);
    doc.Root()->children[0]->records[0].info += std::string(3000, 'z');
    doc.version = 2;
    const std::string f = SerializeBook(doc);
    BookHeader h;
    ASSERT_TRUE(ParseBookHeader(f, h));
    ASSERT_EQ(h.version, 2);
    // The compressed body starts with a U32 packed length, then the four-byte stream signature.
    EXPECT_EQ(f.substr(h.bodyOffset + 4, 4), "JB01");

    // A stream that declares far more output than it could hold.
    std::string big = f;
    // A byte just past the stream signature is raised to 0x7F, so the stream declares far more
    // output than it could hold. It is refused as corrupt before anything is unpacked.
    big[h.bodyOffset + 4 + 4] = '\x7F';
    CCorvaneDoc target;
    EXPECT_EQ(LoadBookFromMemory(big, target).code(), BookStatus::Corrupt);
    // A wrong stream signature.
    std::string sig = f;
    sig[h.bodyOffset + 4] = 'X';
    EXPECT_EQ(LoadBookFromMemory(sig, target).code(), BookStatus::Corrupt);
    // Damage inside the codes: fails or loads, never crashes (ASan run).
    for (size_t i = h.bodyOffset + 12; i < f.size(); i += 7) {
        std::string d = f;
        d[i] = static_cast<char>(d[i] ^ 0x5A);
        (void)LoadBookFromMemory(d, target);
    }
}

TEST(BookFile, TinyCompressedBookIsStoredPlainButStaysVersion2)
{
    std::string said;
    SetBookDiagnostics([&](const std::string& t) { said += t; });
    CCorvaneDoc doc;
    doc.version = 2;
    const std::string f = SerializeBook(doc);
    SetBookDiagnostics({});
    BookHeader h;
    ASSERT_TRUE(ParseBookHeader(f, h));
    // An empty book is too small to compress, so the file header says version 1 while the document
    // keeps version 2. The diagnostic line records the choice.
    EXPECT_EQ(h.version, 1);
    EXPECT_EQ(doc.version, 2);
    EXPECT_EQ(said, "File not worth compressing.\n");
    CCorvaneDoc loaded;
    // The plain version 1 file written for a version 2 document still loads.
    EXPECT_TRUE(LoadBookFromMemory(f, loaded));
}

TEST(BookFile, MarkerProbesDoNotConsumeWhatDoesNotMatch)
{
    test::QuietDiagnostics quiet;
    CCorvaneDoc doc;
    test::FillSampleBook(doc);
    doc.hasCalendar = false;
    CCorvaneDoc loaded;
    ASSERT_TRUE(LoadBookFromMemory(SerializeBook(doc), loaded));
    EXPECT_FALSE(loaded.hasCalendar);
    // With no calendar block, the probe for "calendar" must not use up any bytes, or the shortcut
    // block after it would be misread.
    ASSERT_EQ(loaded.shortcuts.size(), 1u);
    EXPECT_EQ(loaded.shortcuts[0].name, Cp("Школа"));

    // A shortcut whose target is gone is marked broken at load and not stored.
    doc.shortcuts[0].target = nullptr;
    doc.shortcuts[0].targetId = 9999;
    std::string f = SerializeBook(doc);
    ASSERT_TRUE(LoadBookFromMemory(f, loaded));
    ASSERT_EQ(loaded.shortcuts.size(), 1u);
    // A shortcut whose stored target id matches no group comes back from the load marked deleted.
    EXPECT_EQ(loaded.shortcuts[0].deleted, 1);
    EXPECT_EQ(SerializeBook(loaded).find(Cp("Школа") + std::string(1, '\0')), std::string::npos);
}

TEST(BookFile, SaveReplacesTheFileOnlyWhenTheNewOneIsWritten)
{
    test::QuietDiagnostics quiet;
    TempDir dir;
    CCorvaneDoc doc;
    test::FillSampleBook(doc);
    const std::string path = dir.file("book.cvb");
    ASSERT_TRUE(SaveBook(doc, path));
    const std::string before = test::ReadFile(path);

    // A folder that cannot be written: the save fails and says so, the old file stays.
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    doc.comment = "changed";
    const BookResult r = SaveBook(doc, path);
    // Rights are given back before the checks, so the TempDir can still be cleaned up when an
    // EXPECT fails.
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all);
    if (::geteuid() != 0) { // root writes anyway
        EXPECT_EQ(r.code(), BookStatus::WriteFailed);
        EXPECT_FALSE(r.message().empty());
        EXPECT_EQ(test::ReadFile(path), before);
    }
    // A path in a folder that does not exist.
    const BookResult missing = SaveBook(doc, dir.file("no/such/book.cvb"));
    EXPECT_EQ(missing.code(), BookStatus::WriteFailed);
    // A failed save to a path that does not exist leaves the existing book alone.
    EXPECT_EQ(test::ReadFile(path).substr(0, 4), before.substr(0, 4));
    // No temporary files are left behind.
    size_t files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path()))
        ++files;
    // The folder holds only the one book, so neither failed save left a temporary file behind.
    EXPECT_EQ(files, 1u);
}

TEST(BookFile, ExportedGroupLoadsAsTheOnlyGroupOfANewBook)
{
    test::QuietDiagnostics quiet;
    TempDir dir;
    CCorvaneDoc doc;
    test::FillSampleBook(doc);
    doc.password = "pw";
    doc.SetPathName("/home/anna/Книга.cvb");
    doc.SetModified(false);
    BookGroup* friends = doc.Root()->children[0].get();
    const int32_t nextBefore = doc.nextId;
    ASSERT_TRUE(ExportGroupToBook(doc, *friends, dir.file("g.cvb")));
    // Exporting writes a separate file and leaves the source book as it was: still unmodified,
    // with the same next id.
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.nextId, nextBefore);

    BookHeader h;
    ASSERT_TRUE(ReadBookHeader(dir.file("g.cvb"), h));
    EXPECT_EQ(h.version, 1);
    EXPECT_EQ(h.selectedGroupId, friends->id);
    // The exported comment is the book's own comment followed by a line that names the group and
    // the source path.
    EXPECT_EQ(Cp1251ToUtf8(h.comment),
              "Рабочая книга\r\nвторая строка\r\nГруппа \"Друзья\" книги \"/home/anna/Книга.cvb\"");
    EXPECT_EQ(h.Password(), "pw");

    CCorvaneDoc loaded;
    ASSERT_TRUE(LoadBook(dir.file("g.cvb"), loaded));
    ASSERT_EQ(loaded.Root()->children.size(), 1u);
    EXPECT_EQ(loaded.Root()->children[0]->name, friends->name);
    EXPECT_EQ(loaded.Root()->children[0]->children.size(), 1u);
    // The group's deleted record is not written, so two of its records remain.
    EXPECT_EQ(loaded.Root()->children[0]->records.size(), 2u); // the deleted one is not written
    EXPECT_FALSE(loaded.hasCalendar);
    EXPECT_TRUE(loaded.shortcuts.empty());
    EXPECT_EQ(loaded.CurrentGroup(), loaded.Root()->children[0].get());

    // The root cannot be exported as a group.
    EXPECT_FALSE(ExportGroupToBook(doc, *doc.Root(), dir.file("root.cvb")));
}

TEST(BookFile, ProgressCountsGroupsUpToTheItemCount)
{
    test::QuietDiagnostics quiet;
    CCorvaneDoc doc;
    test::FillSampleBook(doc);
    std::vector<std::pair<size_t, size_t>> seen;
    const std::string f = SerializeBook(doc, [&](size_t n, size_t t) { seen.emplace_back(n, t); });
    // The progress callback is called five times during the save and five times during the load,
    // and the last call reports 5 out of a total of 6.
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen.back(), (std::pair<size_t, size_t>(5, 6)));
    seen.clear();
    CCorvaneDoc loaded;
    ASSERT_TRUE(LoadBookFromMemory(f, loaded, [&](size_t n, size_t t) { seen.emplace_back(n, t); }));
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen.back(), (std::pair<size_t, size_t>(5, 6)));
}

} // namespace

TEST(BookFileHeader, ReadsOnlyTheStartButAlsoAHeaderLongerThanThat)
{
    test::QuietDiagnostics quiet;
    test::TempDir dir;
    CCorvaneDoc doc;
    test::FillSampleBook(doc);
    // A 100 KiB comment makes the header longer than the first chunk the header reader takes from
    // the file, so the reader must go on reading.
    doc.comment = std::string(100 * 1024, 'c');
    doc.author = "A";
    ASSERT_TRUE(SaveBook(doc, dir.file("long.cvb")));
    BookHeader h;
    ASSERT_TRUE(ReadBookHeader(dir.file("long.cvb"), h));
    EXPECT_EQ(h.comment.size(), 100u * 1024);
    EXPECT_EQ(h.author, "A");
    // A file cut inside that long comment is still reported as cut short.
    const std::string f = test::ReadFile(dir.file("long.cvb"));
    // Cutting the file at 80 KiB ends it inside the comment, and the header reader reports it as
    // truncated.
    test::WriteFile(dir.file("cut.cvb"), f.substr(0, 80 * 1024));
    EXPECT_EQ(ReadBookHeader(dir.file("cut.cvb"), h).code(), BookStatus::Truncated);
}
