// catalog and backup.
#include "book/bookfile.h"
#include "base/text.h"
#include "exchange/backup.h"
#include "exchange/catalog.h"
#include "tool/bookopen.h"
#include "tool/command.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace corvane::tool {
namespace {

// The user's data folder + "Corvane2", as the program uses by default.
std::string DefaultBackupFolder()
{
    // XDG_DATA_HOME is used when set and not empty, then HOME plus "/.local/share", then the
    // current folder. With only HOME=/home/u set, the result is /home/u/.local/share/Corvane2.
    std::string base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::string(home) + "/.local/share";
    else
        base = ".";
    return base + "/Corvane2";
}

int Catalog(Args args)
{
    std::string ext, descr, password;
    const bool hasExt = TakeOption(args, "--ext", ext);
    const bool hasDescr = TakeOption(args, "--descr", descr);
    const bool hasPassword = TakeOption(args, "--password", password);
    if (args.size() != 3)
        return UsageError("catalog takes FILE, GROUP-PATH and FOLDER");
    const std::string path = args[0], groupPath = args[1], folder = args[2];
    // The opener here takes its arguments as a list: the path, plus "--password" and P when a
    // password was given.
    Args open = {path};
    if (hasPassword)
        open.insert(open.end(), {"--password", password});
    CCorvaneDoc doc;
    if (int rc = OpenBookForTool(path, doc, open))
        return rc;
    // GROUP-PATH passes through Arg before the lookup and in the error text.
    BookGroup* group = FindGroupByPath(doc, Arg(groupPath));
    if (!group)
        return Error(Cp("Группа не найдена: ") + Arg(groupPath));

    CatalogOptions options;
    if (hasExt)
        options.extensions = Arg(ext);
    // Giving description names also switches on adding descriptions.
    if (hasDescr) {
        options.descriptions = Arg(descr);
        options.addDescriptions = true;
    }
    const CatalogResult result = ScanFolder(doc, group, folder, options);
    if (!result.ok())
        return Error(result.message());
    // The book is saved only when the scan changed it, so a scan that added nothing leaves the
    // file untouched.
    if (doc.IsModified()) {
        if (BookResult r = SaveBook(doc, path); !r)
            return Error(r.message());
    }
    std::printf("folders: %zu, groups added: %zu, files added: %zu, notes added: %zu\n", result.folders,
                result.groupsAdded, result.filesAdded, result.notesAdded);
    // A successful scan may still carry a message, which is printed after the counts.
    if (!result.message().empty())
        PrintLine(result.message());
    return 0;
}

int Backup(Args args)
{
    std::string dir;
    const bool hasDir = TakeOption(args, "--dir", dir);
    const bool zip = TakeFlag(args, "--zip");
    if (args.size() != 1)
        return UsageError("backup takes one FILE");
    BookHeader header;
    // The header is read first, so a file that cannot be read as a book is refused before any copy
    // is made.
    if (BookResult r = ReadBookHeader(args[0], header); !r)
        return Error(r.message());
    BackupParams params;
    params.folder = hasDir ? dir : DefaultBackupFolder();
    params.sourcePath = args[0];
    params.packZip = zip;
    // A folder given with --dir is used as given, without creating its parents.
    params.createParents = !hasDir; // the default folder comes with its parents
    const BackupResult result = RunBackup(params);
    if (!result.copied()) {
        // The return value of Error is not used; the exit code is 1 in either case.
        Error(result.message());
        return 1;
    }
    // When packing fails, the copy made before it is left in place and its path is reported.
    if (zip && !result.zipped()) {
        Error(Cp("Архив не создан: ") + result.message() + Cp("; копия оставлена: ") + Arg(result.copyPath));
        return 1;
    }
    // The path of the final result is printed: the archive with --zip, otherwise the copy.
    std::printf("%s\n", zip ? result.zipPath.c_str() : result.copyPath.c_str());
    return 0;
}

const bool registered =
    Register({"catalog", "catalog FILE GROUP-PATH FOLDER [--ext LIST] [--descr LIST] [--password P]",
              "read a folder tree into a group as a file catalogue (saves the book when anything was added)", Catalog})
    && Register({"backup", "backup FILE [--dir D] [--zip]",
                 "make a dated backup copy of a book (default folder: the data folder + Corvane2)", Backup});

} // namespace
} // namespace corvane::tool
