// Native tests of the tip text, the header reader and the glintro command.
#include "book_fixtures.h"
#include "tiptext.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <fcntl.h>
#include <iconv.h>
#include <new>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------
// Allocation watch: the largest single allocation while tracking is on.

namespace {
// Shared by the replacement operator new and the allocation test. Atomics make updates from any
// thread safe while tracking is on.
std::atomic<bool> g_trackAllocations {false};
std::atomic<std::size_t> g_largestAllocation {0};
} // namespace

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
// Records the largest request while tracking is on. On a failed exchange, compare_exchange_weak
// reloads the current maximum into seen, so the loop ends once the stored value is at least n. A
// zero-byte request allocates one byte, so the result is never a null pointer.
void* operator new(std::size_t n)
{
    if (g_trackAllocations.load()) {
        std::size_t seen = g_largestAllocation.load();
        while (n > seen && !g_largestAllocation.compare_exchange_weak(seen, n)) {}
    }
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
// Both deletes free with std::free, pairing with the malloc in operator new.
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
#pragma GCC diagnostic pop

namespace {

// Converts with the C library's iconv, independently of the code under test.
std::string Iconv(const std::string& text, const char* from, const char* to)
{
    // Converts the whole text in one call and throws on any error, including a character the
    // target encoding lacks. The output buffer of four bytes per input byte plus 16 covers
    // one-byte CP1251 characters growing to at most three UTF-8 bytes.
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error("iconv_open failed");
    // iconv takes non-const char pointers, so the input is copied first.
    std::string in = text;
    std::string out(text.size() * 4 + 16, '\0');
    char* inPtr = in.data();
    char* outPtr = out.data();
    std::size_t inLeft = in.size();
    std::size_t outLeft = out.size();
    const std::size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (rc == static_cast<std::size_t>(-1))
        throw std::runtime_error("iconv failed");
    // outLeft is the unused tail of the buffer; cutting it off leaves exactly the converted bytes.
    out.resize(out.size() - outLeft);
    return out;
}

std::string ToCp1251(const std::string& utf8)
{
    return Iconv(utf8, "UTF-8", "CP1251");
}

class TempDir {
public:
    // mkdtemp replaces the X's in place and creates the directory. The destructor removes
    // everything under it and ignores errors, so it never throws.
    TempDir()
    {
        std::string pattern = (fs::temp_directory_path() / "glintro-test.XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempDir()
    {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Writes the fixture file: content, zero-extended (sparse) to its size, with
// the given last-write time.
fs::path WriteCase(const fs::path& dir, const fixtures::TipCase& c)
{
    const fs::path path = dir / c.fileName;
    {
        // The inner scope closes the stream before the file is resized and its time is set.
        std::ofstream out(path, std::ios::binary);
        out.write(c.content.data(), static_cast<std::streamsize>(c.content.size()));
        if (!out)
            throw std::runtime_error("cannot write " + path.string());
    }
    // resize_file extends the file with zero bytes to the case's size.
    fs::resize_file(path, c.size);
    std::tm tm {};
    tm.tm_year = c.modified.year - 1900;
    tm.tm_mon = c.modified.month - 1;
    tm.tm_mday = c.modified.day;
    tm.tm_hour = c.modified.hour;
    tm.tm_min = c.modified.minute;
    tm.tm_sec = c.modified.second;
    // timegm reads the fields as UTC, independent of the TZ that main sets. The same instant
    // becomes both the access time and the modification time.
    const timespec times[2] = {{timegm(&tm), 0}, {timegm(&tm), 0}};
    if (utimensat(AT_FDCWD, path.c_str(), times, 0) != 0)
        throw std::runtime_error("utimensat failed");
    return path;
}

struct CommandResult {
    int status = -1;
    std::string output;
};

// Runs the glintro command through the shell, with its path in single quotes, and collects all of
// its standard output. The status is -1 if popen failed or the command did not exit normally.
CommandResult RunCommand(const std::string& args)
{
    const std::string command = std::string("'") + GLINTRO_COMMAND + "' " + args;
    CommandResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return result;
    char buf[65536];
    std::size_t got;
    while ((got = std::fread(buf, 1, sizeof buf, pipe)) > 0)
        result.output.append(buf, got);
    const int raw = pclose(pipe);
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return result;
}

std::string Quoted(const fs::path& path)
{
    return "'" + path.string() + "'";
}

} // namespace

// ---------------------------------------------------------------------------
// The table of book files

namespace fixtures {
// Names the case in failure messages instead of dumping its bytes.
void PrintTo(const TipCase& c, std::ostream* os)
{
    *os << '"' << c.label << '"';
}
} // namespace fixtures

class TipFiles : public ::testing::TestWithParam<fixtures::TipCase> {};

// The library returns Windows-1251 bytes, so the expected UTF-8 text is converted with iconv
// before comparing.
TEST_P(TipFiles, TipTextIsWindows1251)
{
    const auto& c = GetParam();
    TempDir dir;
    const fs::path path = WriteCase(dir.path(), c);
    const auto tip = glintro::TipForFile(path.c_str());
    ASSERT_TRUE(tip.has_value());
    EXPECT_EQ(*tip, ToCp1251(c.expected));
}

TEST_P(TipFiles, CommandPrintsUtf8)
{
    const auto& c = GetParam();
    TempDir dir;
    const fs::path path = WriteCase(dir.path(), c);
    const CommandResult r = RunCommand(Quoted(path));
    EXPECT_EQ(r.status, 0);
    // The command prints the tip in UTF-8 with one trailing newline; an empty tip prints nothing
    // at all.
    EXPECT_EQ(r.output, c.expected.empty() ? "" : c.expected + "\n");
}

// Test names are built from the labels, with each character that is not a letter or digit replaced
// by an underscore; for example, "busy file" becomes "busy_file".
INSTANTIATE_TEST_SUITE_P(Books, TipFiles, ::testing::ValuesIn(fixtures::TipCases()),
                         [](const ::testing::TestParamInfo<fixtures::TipCase>& param) {
                             std::string name;
                             for (char ch : param.param.label) {
                                 name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             }
                             return name;
                         });

// Both a missing path and a directory with the book extension give no tip at all, which is
// different from an empty tip.
TEST(TipFile, NoTipForWhatCannotBeOpened)
{
    TempDir dir;
    EXPECT_FALSE(glintro::TipForFile((dir.path() / "missing.cvb").c_str()).has_value());
    fs::create_directory(dir.path() / "folder.cvb");
    EXPECT_FALSE(glintro::TipForFile((dir.path() / "folder.cvb").c_str()).has_value());
}

TEST(Command, ReportsErrorsByExitStatus)
{
    TempDir dir;
    // A missing file exits with status 1 and names the file in its message.
    const CommandResult missing = RunCommand(Quoted(dir.path() / "missing.cvb") + " 2>&1");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.output.find("missing.cvb"), std::string::npos) << missing.output;

    // No argument exits with status 2 and prints the usage text.
    const CommandResult noArgs = RunCommand("2>&1");
    EXPECT_EQ(noArgs.status, 2);
    EXPECT_NE(noArgs.output.find("usage: glintro FILE"), std::string::npos) << noArgs.output;
}

// ---------------------------------------------------------------------------
// The header reader

TEST(HeaderReader, EveryCutBeforeTheCommentsEndFails)
{
    fixtures::Header h;
    h.author = fixtures::Text(std::string(300, 'x')); // 16-bit length
    h.company = fixtures::WideText(u"Вектор"); // UTF-16
    h.comment = fixtures::Text(std::string(70000, 'c')); // 32-bit length
    const std::string header = fixtures::HeaderBytes(h);
    // The signature Text("CVB") is four bytes and the version two, followed by the three encoded
    // texts. With author, company and comment present, every shorter prefix must fail and this
    // exact end must succeed.
    const std::size_t end = 4 + 2 + h.author.size() + h.company.size() + h.comment.size();

    for (std::size_t cut = 0; cut < end; ++cut) {
        glintro::MemorySource src(std::string_view(header).substr(0, cut));
        ASSERT_FALSE(glintro::ReadHeaderFields(src).has_value()) << "cut at " << cut;
    }
    glintro::MemorySource src(std::string_view(header).substr(0, end));
    const auto fields = glintro::ReadHeaderFields(src);
    ASSERT_TRUE(fields.has_value());
    EXPECT_EQ(fields->version, 1);
    EXPECT_EQ(fields->author, std::string(300, 'x'));
    EXPECT_EQ(fields->company, ToCp1251("Вектор"));
    EXPECT_EQ(fields->comment, std::string(70000, 'c'));
    // The reader stops right after the comment: nothing beyond it is read, and no input is left
    // over.
    EXPECT_EQ(src.Left(), 0u);
}

TEST(HeaderReader, TextMayEndExactlyAtTheEndOfTheData)
{
    // A one-byte length of 5 followed by exactly five bytes must be read; one byte less must fail.
    const std::string exact = std::string("\x05") + "abcde";
    glintro::MemorySource fits(exact);
    EXPECT_EQ(glintro::ReadText(fits), std::optional<std::string>("abcde"));

    glintro::MemorySource oneShort(std::string_view(exact).substr(0, 5));
    EXPECT_FALSE(glintro::ReadText(oneShort).has_value());

    // The 0xFF 0xFFFE marker, a one-byte count of 2 UTF-16 units, then two little-endian units.
    // These come back as two Windows-1251 bytes; seven bytes is one short.
    const std::string wide = std::string("\xFF\xFE\xFF\x02", 4) + std::string("\x10\x04\x2F\x04", 4);
    glintro::MemorySource wideFits(wide);
    EXPECT_EQ(glintro::ReadText(wideFits), std::optional<std::string>("\xC0\xDF")); // АЯ
    glintro::MemorySource wideShort(std::string_view(wide).substr(0, 7));
    EXPECT_FALSE(glintro::ReadText(wideShort).has_value());
}

TEST(HeaderReader, ImpossibleLengthsAllocateNothingLarge)
{
    // Every prefix claims more data than the 200-byte tail holds. Reading must fail without ever
    // allocating more than the input's size.
    const std::string tail(200, 'z');
    const std::string prefixes[] = {
        std::string("\xFF\xFD\xFF", 3), // 65533
        std::string("\xFF\xFF\xFF\xF0\xFF\xFF\x7F", 7), // 0x7FFFFFF0
        std::string(15, '\xFF'), // 2^64 - 1
        std::string("\xFF\xFE\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 10) + // UTF-16,
            std::string("\x01\x00\x00\x00\x00\x00\x00\x80", 8), // doubled wraps
        std::string("\xFF\xFE\xFF\xFF\x80\x00", 6), // UTF-16, 128 units
    };
    for (const std::string& prefix : prefixes) {
        const std::string bytes = prefix + tail;
        glintro::MemorySource src(bytes);
        // Tracking covers only the ReadText call, so allocations made by the test itself are not
        // counted.
        g_largestAllocation = 0;
        g_trackAllocations = true;
        const auto text = glintro::ReadText(src);
        g_trackAllocations = false;
        EXPECT_FALSE(text.has_value());
        EXPECT_LE(g_largestAllocation.load(), bytes.size());
    }
}

// ---------------------------------------------------------------------------
// File names and code page

TEST(BookExtension, LastComponentAndAnyCase)
{
    // Each row gives the path, whether a backslash also separates components, and the expected
    // answer.
    struct Row {
        std::string_view path;
        bool backslash;
        bool expected;
    };
    const Row rows[] = {
        {"/home/u/book.cvb", false, true},
        {"BOOK.CVB", false, true},
        {"a.CvB", false, true},
        {"/x/.cvb", false, true},
        {"book.cvbx", false, false},
        {"book.cv", false, false},
        {"book.cvb.bak", false, false},
        {"cvb", false, false},
        {"/dir.cvb/book", false, false},
        {"C:\\dir.cvb\\book", true, false},
        {"C:\\Books\\Book.Cvb", true, true},
        {"dir\\book.cvb", false, true},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(glintro::HasBookExtension(row.path, row.backslash), row.expected) << row.path;
    }
    EXPECT_TRUE(glintro::HasBookExtension(std::wstring_view(L"C:\\Книги\\КНИГА.CVB"), true));
    EXPECT_FALSE(glintro::HasBookExtension(std::wstring_view(L"C:\\x.cvb\\книга"), true));
}

TEST(CodePage, EveryByteMatchesIconv)
{
    // Compares every byte value against iconv, skipping 0x98.
    for (int b = 0; b < 256; ++b) {
        if (b == 0x98)
            continue; // no character; iconv rejects it
        const std::string byte(1, static_cast<char>(b));
        EXPECT_EQ(glintro::Cp1251ToUtf8(byte), Iconv(byte, "CP1251", "UTF-8")) << "byte " << b;
    }
}

TEST(CodePage, ConversionsBackToWindows1251)
{
    std::string all;
    // Byte 0 is left out; all other bytes must survive a round trip through UTF-8.
    for (int b = 1; b < 256; ++b)
        all += static_cast<char>(b);
    EXPECT_EQ(glintro::Utf8ToCp1251(glintro::Cp1251ToUtf8(all)), all);

    // Characters with no Windows-1251 form become a single '?', including the emoji, which takes
    // two UTF-16 units.
    EXPECT_EQ(glintro::Utf16ToCp1251(u"Ёж €5 ✓ 😀"), ToCp1251("Ёж €5") + " ? ?");
    EXPECT_EQ(glintro::Utf8ToCp1251("a\xD0"), "a?"); // cut-off sequence
}

int main(int argc, char** argv)
{
    // Ten hours ahead of UTC, so that mixing up local and UTC time shows in
    // the change line.
    setenv("TZ", "UTC-10", 1);
    tzset();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
