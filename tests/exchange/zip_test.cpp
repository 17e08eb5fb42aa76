// ZIP archives, checked with tools written elsewhere: unzip -t, zipinfo -v
// and Python's zipfile module.
#include "exchange/zip.h"

#include "base/text.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace corvane {
namespace {

using test::RunCommand;
using test::TempDir;
using test::WriteFile;

// 5 March 2006, 09:07:03 UTC: an odd second, which DOS times cannot hold.
constexpr time_t kMtime = 1141549623;

// Sets the access time an hour before mtime and the modification time to mtime, so the two cannot
// be mistaken for each other in the archive's times. Fails the calling test if utimensat fails.
void SetTimes(const std::string& path, time_t mtime)
{
    const struct timespec times[2] = {{mtime - 3600, 0}, {mtime, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// Wraps a path in single quotes so the shell takes spaces and Cyrillic in it literally.
std::string Quote(const std::string& s)
{
    return "'" + s + "'";
}

// Text that compresses well but not trivially.
std::string Words(size_t size, uint32_t seed)
{
    // Seven words mixing Cyrillic UTF-8, digits and CRLF, so the deflated output is neither
    // trivial nor incompressible. rng() % 7 picks one word at a time.
    static const char* const words[] = {"книга ", "запись ", "group ", "record ", "12345 ", "адрес\r\n", "note "};
    std::mt19937 rng(seed);
    std::string s;
    while (s.size() < size)
        s += words[rng() % 7];
    // Cuts the last word so the text is exactly size bytes, possibly in the middle of a character.
    // The content is compared byte for byte, so that does no harm.
    s.resize(size);
    return s;
}

// Each byte is the low 8 bits of an mt19937 draw. A fixed seed gives the same bytes on every run,
// and they barely compress.
std::string RandomBytes(size_t size, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::string s(size, '\0');
    for (char& c : s)
        c = static_cast<char>(rng());
    return s;
}

// Lists every entry as Python's zipfile sees it, checks each CRC by reading
// it, and compares the content with the file named after "=" in argv.
const char* const kPythonCheck = R"(
import sys, zipfile
zf = zipfile.ZipFile(sys.argv[1])
bad = zf.testzip()
print("testzip", bad)
sources = dict(a.split("=", 1) for a in sys.argv[2:])
for i in zf.infolist():
    data = zf.read(i.filename)
    same = open(sources[i.filename], "rb").read() == data if i.filename in sources else None
    print("%s|m%d|f%04x|s%d|v%d|x%d|%04d-%02d-%02d %02d:%02d:%02d|a%08x|%d|%s" % (
        i.filename, i.compress_type, i.flag_bits, i.create_system, i.create_version, i.extract_version,
        *i.date_time, i.external_attr, i.file_size, same))
)";

// Each test gets a fresh TempDir holding its sources, its archive and the Python script.
class ZipArchive : public ::testing::Test {
protected:
    // Writes a source file with the fixed time and returns its path.
    std::string Source(const std::string& name, const std::string& content, mode_t mode = 0644)
    {
        // The path lies inside the test's temporary folder. The file is written, given its mode,
        // then stamped with kMtime.
        const std::string path = dir.file(name);
        WriteFile(path, content);
        ::chmod(path.c_str(), mode);
        SetTimes(path, kMtime);
        return path;
    }

    // Runs kPythonCheck on zip. Each pair becomes one argument "entry=path", which the script
    // splits at the first "=" to compare that entry's bytes with the file. 2>&1 puts any Python
    // traceback into out, which is printed when the exit code is not 0.
    std::string PythonListing(const std::string& zip, const std::vector<std::pair<std::string, std::string>>& sources)
    {
        const std::string script = dir.file("check.py");
        WriteFile(script, kPythonCheck);
        std::string cmd = "python3 " + Quote(script) + " " + Quote(zip);
        for (const auto& [entry, path] : sources)
            cmd += " " + Quote(entry + "=" + path);
        std::string out;
        EXPECT_EQ(RunCommand(cmd + " 2>&1", out), 0) << out;
        return out;
    }

    TempDir dir;
};

TEST_F(ZipArchive, EntriesReadByUnzipZipinfoAndPython)
{
    // The sources cover each rule: a large compressible file, two names with archive extensions
    // that are stored, a backslash path, a read-only file, an .exe, an empty file and a Cyrillic
    // entry name.
    const std::string book = Source("Home.cvb", Words(100000, 1));
    const std::string packed = Source("data.ZIP", RandomBytes(5000, 2));
    const std::string tgz = Source("old.tgz", "not really gzip");
    const std::string nested = Source("nested.txt", "in a folder");
    const std::string readOnly = Source("ro.txt", "read only", 0444);
    const std::string exe = Source("prog.exe", std::string("MZ\x90\x00 a program", 14), 0644);
    const std::string empty = Source("empty.cvb", "");
    const std::string cyrillic = Source("cyr.cvb", Words(3000, 3));
    const std::string zip = dir.file("out.zip");

    // Add takes the entry name and then the source path. Close must succeed for the archive to
    // stay.
    ZipWriter w;
    ASSERT_TRUE(w.Create(zip)) << w.error();
    EXPECT_EQ(w.Add("Home.cvb", book).code(), ZipOk);
    EXPECT_EQ(w.Add("data.ZIP", packed).code(), ZipOk);
    EXPECT_EQ(w.Add("old.tgz", tgz).code(), ZipOk);
    // The backslashes come out as forward slashes, as the listing's "dir/sub/nested.txt" shows.
    EXPECT_EQ(w.Add("dir\\sub\\nested.txt", nested).code(), ZipOk);
    EXPECT_EQ(w.Add("ro.txt", readOnly).code(), ZipOk);
    EXPECT_EQ(w.Add("prog.exe", exe).code(), ZipOk);
    EXPECT_EQ(w.Add("empty.cvb", empty).code(), ZipOk);
    EXPECT_EQ(w.Add("Книга.cvb", cyrillic).code(), ZipOk);
    ASSERT_EQ(w.Close().code(), ZipOk) << w.error();

    std::string out;
    // unzip -t decompresses every entry and checks its CRC.
    ASSERT_EQ(RunCommand("unzip -t " + Quote(zip) + " 2>&1", out), 0) << out;
    EXPECT_NE(out.find("No errors detected"), std::string::npos) << out;

    // Python: methods, flags (bit 3; bit 1 = maximum compression; bit 11 =
    // UTF-8 name), made by 0x0B17, needs 2.0, the DOS time (seconds halved),
    // attributes, content and CRC.
    const std::string listing = PythonListing(zip, {{"Home.cvb", book},
                                                    {"data.ZIP", packed},
                                                    {"old.tgz", tgz},
                                                    {"dir/sub/nested.txt", nested},
                                                    {"ro.txt", readOnly},
                                                    {"prog.exe", exe},
                                                    {"empty.cvb", empty},
                                                    {"Книга.cvb", cyrillic}});
    // After the literal "a", the upper 16 bits 0x81a4 are a regular file with mode 0644, and the
    // low byte 0x20 is the DOS archive bit. ro.txt gets 0x8124 (mode 0444) with 0x21, which is
    // archive plus read-only. prog.exe shows 0x81ed (mode 0755) although its source was written
    // with 0644. The stored entries lack 0x2 in their flags, since no compression level applies to
    // them.
    const std::string expected = "testzip None\n"
                                 "Home.cvb|m8|f000a|s11|v23|x20|2006-03-05 09:07:02|a81a40020|100000|True\n"
                                 "data.ZIP|m0|f0008|s11|v23|x20|2006-03-05 09:07:02|a81a40020|5000|True\n"
                                 "old.tgz|m0|f0008|s11|v23|x20|2006-03-05 09:07:02|a81a40020|15|True\n"
                                 "dir/sub/nested.txt|m8|f000a|s11|v23|x20|2006-03-05 09:07:02|a81a40020|11|True\n"
                                 "ro.txt|m8|f000a|s11|v23|x20|2006-03-05 09:07:02|a81240021|9|True\n"
                                 "prog.exe|m8|f000a|s11|v23|x20|2006-03-05 09:07:02|a81ed0020|14|True\n"
                                 "empty.cvb|m8|f000a|s11|v23|x20|2006-03-05 09:07:02|a81a40020|0|True\n"
                                 "Книга.cvb|m8|f080a|s11|v23|x20|2006-03-05 09:07:02|a81a40020|3000|True\n";
    EXPECT_EQ(listing, expected);

    // zipinfo: the header fields as an independent reader names them.
    ASSERT_EQ(RunCommand("zipinfo -v " + Quote(zip) + " 2>&1", out), 0) << out;
    // Cuts out the block of the first central directory entry, Home.cvb, so the checks below
    // cannot match a line that belongs to another entry.
    const std::string home =
        out.substr(out.find("Central directory entry #1:"),
                   out.find("Central directory entry #2:") - out.find("Central directory entry #1:"));
    // NTFS and 2.3 agree with s11 and v23 in the Python listing. The DOS time shows 09:07:02,
    // while the UT extra field keeps the exact 09:07:03 of kMtime.
    for (const char* line :
         {"file system or operating system of origin:      NTFS", "version of encoding software:                   2.3",
          "minimum software version required to extract:   2.0",
          "compression method:                             deflated",
          "compression sub-type (deflation):               maximum",
          "file security status:                           not encrypted",
          "extended local header:                          yes",
          "file last modified on (DOS date/time):          2006 Mar 5 09:07:02",
          "file last modified on (UT extra field modtime): 2006 Mar 5 09:07:03 UTC",
          "uncompressed size:                              100000 bytes",
          "non-MSDOS external file attributes:             81A400 hex",
          "MS-DOS file attributes (20 hex):                arc",
          "A subfield with ID 0x5455 (universal time) and 5 data bytes.",
          "The local extra field has UTC/GMT modification/access/creation times."})
        EXPECT_NE(home.find(line), std::string::npos) << line << "\n" << home;
    // Entry #2 is data.ZIP, which is expected to be stored.
    const auto second = out.find("Central directory entry #2:");
    const std::string stored = out.substr(second, out.find("Central directory entry #3:") - second);
    EXPECT_NE(stored.find("compression method:                             none (stored)"), std::string::npos)
        << stored;
    // Only ro.txt has the attributes 0x21, read-only plus archive, so the whole output can be
    // searched.
    EXPECT_NE(out.find("MS-DOS file attributes (21 hex):                rdo arc"), std::string::npos) << out;

    // The local header agrees with the central one: flags and method.
    const std::string bytes = test::ReadFile(zip);
    // 30 bytes is the fixed size of a local file header.
    ASSERT_GT(bytes.size(), 30u);
    // The archive starts with Home.cvb's local header, whose signature is PK\3\4.
    EXPECT_EQ(bytes.substr(0, 4), std::string("PK\x03\x04", 4));
    EXPECT_EQ(static_cast<unsigned char>(bytes[4]), 20); // version needed
    // Offset 6 is the low byte of the flags, 0x0a as in the central f000a. Offset 8 is the method,
    // 8 for deflate.
    EXPECT_EQ(static_cast<unsigned char>(bytes[6]), 0x0a);
    EXPECT_EQ(static_cast<unsigned char>(bytes[8]), 8);
}

TEST_F(ZipArchive, LargeFilesStreamThroughInChunks)
{
    // Larger than the read chunk and the output buffer, compressible and not.
    const std::string text = Source("big.cvb", Words(6 * 1024 * 1024 + 123, 7));
    // 6 MiB + 123 = 6291579 and 3 MiB + 5 = 3145733 bytes. The total bound below is 3145733 +
    // 6291579 / 2 = 6291522, so the noise can stay whole but the text must shrink.
    const std::string noise = Source("noise.cvb", RandomBytes(3 * 1024 * 1024 + 5, 8));
    const std::string zip = dir.file("big.zip");
    // CreateZip returns an owning handle, or null on failure. ZipAdd takes its raw pointer, and
    // CloseZip takes the ownership back.
    auto w = CreateZip(zip);
    ASSERT_TRUE(w);
    EXPECT_EQ(ZipAdd(w.get(), "big.cvb", text).code(), ZipOk);
    EXPECT_EQ(ZipAdd(w.get(), "noise.cvb", noise).code(), ZipOk);
    ASSERT_EQ(CloseZip(std::move(w)).code(), ZipOk);

    std::string out;
    ASSERT_EQ(RunCommand("unzip -t " + Quote(zip) + " 2>&1", out), 0) << out;
    const std::string listing = PythonListing(zip, {{"big.cvb", text}, {"noise.cvb", noise}});
    EXPECT_NE(listing.find("testzip None\n"), std::string::npos) << listing;
    EXPECT_NE(listing.find("big.cvb|m8|f000a|s11|v23|x20|2006-03-05 09:07:02|a81a40020|6291579|True"),
              std::string::npos)
        << listing;
    // The noise is deflated anyway, because .cvb is not a stored extension.
    EXPECT_NE(listing.find("noise.cvb|m8|f000a|s11|v23|x20|2006-03-05 09:07:02|a81a40020|3145733|True"),
              std::string::npos)
        << listing;
    // The text really was compressed.
    EXPECT_LT(std::filesystem::file_size(zip), 3145733u + 6291579u / 2);
}

TEST_F(ZipArchive, StoredNames)
{
    struct Case {
        const char* name;
        bool stored;
    };
    // The extension is compared without case but as a whole: a.zipx, a.tar and a.7z are
    // compressed, and "zip" or "gz" with no dot is no extension.
    const Case cases[] = {{"a.Z", true},   {"a.z", true},    {"a.zip", true},  {"A.ZIP", true},
                          {"a.zoo", true}, {"a.arc", true},  {"a.LZH", true},  {"a.arj", true},
                          {"a.gz", true},  {"a.tgz", true},  {"a.cvb", false}, {"a.zipx", false},
                          {"zip", false},  {"a.tar", false}, {"gz", false},    {"a.7z", false}};
    for (const Case& c : cases)
        EXPECT_EQ(ZipStoresUncompressed(c.name), c.stored) << c.name;
}

TEST_F(ZipArchive, FailuresAreReportedAndLeaveNoBrokenArchive)
{
    const std::string good = Source("good.cvb", Words(1000, 4));
    const std::string zip = dir.file("f.zip");

    // Once Create has failed, Add is refused with ZipBadCall, and error() holds the same text as
    // the outcome's message.
    ZipWriter cannot;
    const ZipOutcome created = cannot.Create(dir.file("no/such/folder/x.zip"));
    EXPECT_EQ(created.code(), ZipWriteError);
    EXPECT_EQ(created.message(), cannot.error());
    EXPECT_FALSE(cannot.error().empty());
    EXPECT_EQ(cannot.Add("x", good).code(), ZipBadCall);
    // A password is refused outright: CreateZip returns null.
    EXPECT_EQ(CreateZip(zip, "secret"), nullptr); // no encrypted archives
    EXPECT_EQ(ZipAdd(nullptr, "x", good).code(), ZipBadCall);

    {
        // A source that cannot be read is refused before anything is
        // written: the archive goes on and holds the other entries.
        ZipWriter w;
        ASSERT_TRUE(w.Create(zip));
        // Missing files and folders give ZipNoSource and an empty entry name gives ZipBadCall.
        // None of these ends the archive.
        EXPECT_EQ(w.Add("missing.cvb", dir.file("missing.cvb")).code(), ZipNoSource);
        EXPECT_EQ(w.Add("folder", dir.path().string()).code(), ZipNoSource);
        EXPECT_EQ(w.Add("", good).code(), ZipBadCall);
        EXPECT_EQ(w.Add("good.cvb", good).code(), ZipOk);
        ASSERT_EQ(w.Close().code(), ZipOk);
        // After Close the writer is finished, so any later Add is refused.
        EXPECT_EQ(w.Add("late.cvb", good).code(), ZipBadCall);
        std::string out;
        ASSERT_EQ(RunCommand("unzip -l " + Quote(zip) + " 2>&1", out), 0) << out;
        EXPECT_NE(out.find("good.cvb"), std::string::npos);
        // "1 file" shows that the refused entries left nothing in the directory.
        EXPECT_NE(out.find("1 file"), std::string::npos) << out;
    }
    {
        // An archive that is never closed does not stay behind.
        ZipWriter w;
        // The writer goes out of scope without Close, and its destructor must remove the file.
        ASSERT_TRUE(w.Create(dir.file("abandoned.zip")));
        EXPECT_EQ(w.Add("good.cvb", good).code(), ZipOk);
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("abandoned.zip")));
}

// A write that fails half-way (here: the file size limit) removes the
// partial archive. Run in a child process, which alone gets the limit.
TEST_F(ZipArchive, WriteErrorRemovesThePartialArchive)
{
    // 2 MiB of random bytes barely deflate, so the write runs past the 512 KiB limit set below.
    const std::string noise = Source("noise.cvb", RandomBytes(2 * 1024 * 1024, 9));
    const std::string zip = dir.file("partial.zip");
    // The file size limit is set only in the child, so the test runner's own files are not
    // affected by it.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const struct rlimit limit = {512 * 1024, 512 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ZipWriter w;
        // _exit skips gtest's and the C library's exit handlers in the forked copy. Exit code 10
        // marks a failed Create.
        if (!w.Create(zip))
            ::_exit(10);
        const auto added = w.Add("noise.cvb", noise);
        // The partial archive must already be gone after the failing Add, before Close is called.
        const bool gone = !std::filesystem::exists(zip);
        // After the failed Add, Close must return ZipBadCall. Otherwise the exit code is 20 plus
        // the Add's outcome code, which tells what happened instead.
        const auto closed = w.Close();
        ::_exit(added.code() == ZipWriteError && gone && closed.code() == ZipBadCall && !w.error().empty()
                        && !added.message().empty()
                    ? 0
                    : 20 + added.code());
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // WIFEXITED is false if the child died of a signal rather than calling _exit.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_FALSE(std::filesystem::exists(zip));
}

} // namespace
} // namespace corvane
