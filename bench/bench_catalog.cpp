// File catalogue scan against find over the same tree; ZIP backup of the
// book against gzip -8 of the same file.
#include "harness.h"

#include "exchange/backup.h"
#include "exchange/catalog.h"
#include "exchange/zip.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace corvane::bench {
namespace {

namespace fs = std::filesystem;

// Builds a folder tree of empty files once and times the program's catalogue scan against the
// shell's find over it, then times a ZIP backup of the generated book against gzip -8 of the same
// file. TreeShape sets the tree's size, MakeTree builds it with Touch and FileName, and RunShell
// times a shell command. Each shell command is run once untimed before its timed run, so find and
// gzip work on a warm cache like the program's code. Exchange runs the catalogue part before the
// backup part and is registered as the "catalog-backup" section.
struct TreeShape {
    int topFolders;
    int subFolders; // in each top folder
    int filesPerFolder; // in each subfolder
    int bigFolderFiles; // one more folder holding this many files
    size_t Files() const
    {
        // The casts come before the multiplication, so the product is formed in size_t and not
        // int; the quick shape {8, 5, 100, 1000} gives 8 * 5 * 100 + 1000 = 5000 files.
        return static_cast<size_t>(topFolders) * subFolders * filesPerFolder + static_cast<size_t>(bigFolderFiles);
    }
};

void Touch(const std::string& path)
{
    // Creates the file empty, or truncates it to zero bytes if it exists; a failed open is
    // ignored, and that file is then simply missing from the tree.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0)
        ::close(fd);
}

// File names of a few kinds: on the default extension list and not, in
// upper and lower case, a few Cyrillic ones.
std::string FileName(int i)
{
    static const char* const ext[] = {".txt", ".doc", ".JPG", ".dat", ".mp3", ".html", ".o", ".pdf"};
    char buf[64];
    // One name in fifty is Cyrillic, and the extension cycles through the eight by i % 8: i = 7
    // gives "документ_00007.pdf", and i = 8 gives "file_00008.txt".
    if (i % 50 == 7)
        std::snprintf(buf, sizeof buf, "документ_%05d%s", i, ext[i % 8]);
    else
        std::snprintf(buf, sizeof buf, "file_%05d%s", i, ext[i % 8]);
    return buf;
}

// Makes the tree once; a marker with the file count lets later runs reuse it.
std::string MakeTree(const Context& ctx, const TreeShape& shape)
{
    // The folder name carries the file count, so the quick and the full tree live side by side in
    // the work folder.
    const std::string root = ctx.workDir + "/catalog-tree-" + std::to_string(shape.Files());
    const std::string marker = root + "/.complete";
    if (fs::exists(marker))
        return root;
    std::error_code ec;
    // A root without its marker is a half-built tree from an interrupted run, so it is cleared
    // first; the error_code keeps a root that does not exist from throwing.
    fs::remove_all(root, ec);
    fs::create_directories(root);
    int n = 0;
    for (int t = 0; t < shape.topFolders; ++t) {
        const std::string top = root + "/Раздел " + std::to_string(t);
        fs::create_directory(top);
        for (int s = 0; s < shape.subFolders; ++s) {
            const std::string sub = top + "/folder_" + std::to_string(s);
            fs::create_directory(sub);
            for (int f = 0; f < shape.filesPerFolder; ++f)
                Touch(sub + "/" + FileName(n++));
        }
    }
    const std::string big = root + "/big";
    fs::create_directory(big);
    for (int f = 0; f < shape.bigFolderFiles; ++f)
        Touch(big + "/" + FileName(n++));
    // The marker is written last, so it exists only once every file is in place.
    Touch(marker);
    return root;
}

double RunShell(const std::string& command)
{
    return Seconds([&] {
        // A failing command is only logged; its time is still returned and reported.
        if (std::system(command.c_str()) != 0)
            std::fprintf(stderr, "failed: %s\n", command.c_str());
    });
}

void CatalogScan(Context& ctx)
{
    const TreeShape shape = ctx.quick ? TreeShape {8, 5, 100, 1000} : TreeShape {20, 20, 200, 20000};
    // Each top folder and its subfolders, plus the root and the big folder: the quick shape gives
    // 8 * (5 + 1) + 2 = 50 folders.
    Heading("file catalogue (" + std::to_string(shape.Files()) + " files, "
            + std::to_string(shape.topFolders * (shape.subFolders + 1) + 2) + " folders)");
    const std::string root = MakeTree(ctx, shape);

    const std::string find = "find '" + root + "' > /dev/null";
    RunShell(find); // the same warm cache for both
    const double findSec = RunShell(find);
    Report("find", findSec * 1000, "ms");

    size_t records = 0;
    const double scanSec = Seconds([&] {
        // A fresh book for each timed run, so every file in the tree is new to the scan; records
        // keeps the count from the last run.
        CCorvaneDoc doc;
        doc.CreateDefaultGroups();
        BookGroup* group = doc.Root()->children.front().get();
        const CatalogResult r = ScanFolder(doc, group, root, CatalogOptions {});
        records = r.filesAdded;
    });
    Report("catalogue scan (" + std::to_string(records) + " records)", scanSec * 1000, "ms", findSec * 1000, "of find");

    // The second run over the same tree finds everything there already.
    CCorvaneDoc doc;
    doc.CreateDefaultGroups();
    BookGroup* group = doc.Root()->children.front().get();
    // This untimed scan fills the group, so the timed one below only meets files that are already
    // there.
    ScanFolder(doc, group, root, CatalogOptions {});
    const double againSec = Seconds([&] { ScanFolder(doc, group, root, CatalogOptions {}); });
    Report("second scan (nothing new)", againSec * 1000, "ms", findSec * 1000, "of find");
}

void ZipBackup(Context& ctx)
{
    Heading("ZIP backup (" + std::to_string(ctx.plainFile.size() / 1000000) + " MB book)");
    // The book is written to disk, so the backup and gzip both read the same real file.
    const std::string book = ctx.workDir + "/bench-backup.cvb";
    {
        std::ofstream out(book, std::ios::binary | std::ios::trunc);
        out.write(ctx.plainFile.data(), static_cast<std::streamsize>(ctx.plainFile.size()));
    }
    const std::string folder = ctx.workDir + "/backups";
    const std::string gzip = "gzip -8 -c '" + book + "' > /dev/null";
    RunShell(gzip);
    const double gzipSec = RunShell(gzip);
    Report("gzip -8", gzipSec * 1000, "ms");

    BackupParams params;
    params.folder = folder;
    params.sourcePath = book;
    params.packZip = true;
    BackupResult last;
    const double backupSec = Seconds([&] { last = RunBackup(params); });
    // Only the last run's result is checked.
    if (!last.zipped())
        std::fprintf(stderr, "the backup failed\n");
    Report("backup: copy + ZIP (level 8)", backupSec * 1000, "ms", gzipSec * 1000, "of gzip -8");
    const std::string zip = ctx.workDir + "/bench-only.zip";
    const double zipSec = Seconds([&] {
        ZipWriter w;
        if (!w.Create(zip) || !w.Add("bench-backup.cvb", book) || !w.Close())
            std::fprintf(stderr, "the archive failed\n");
    });
    Report("ZIP writer alone", zipSec * 1000, "ms", gzipSec * 1000, "of gzip -8");
    std::error_code ec;
    Report("archive size", static_cast<double>(fs::file_size(zip, ec)) / 1e6, "MB");
    // The error_code forms keep cleanup from throwing when a file is already gone.
    fs::remove(zip, ec);
    fs::remove_all(folder, ec);
    fs::remove(book, ec);
}

void Exchange(Context& ctx)
{
    CatalogScan(ctx);
    ZipBackup(ctx);
}

const bool registered = RegisterSection("catalog-backup", Exchange);

} // namespace
} // namespace corvane::bench
