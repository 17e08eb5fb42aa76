// export-group: writes one group of a book, with its subtree, as a new book.
#include "book/grouptree.h"
#include "base/strings.h"
#include "base/text.h"
#include "tool/bookopen.h"
#include "tool/command.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace corvane::tool {
namespace {

// ExportGroupCommand writes the group at GROUP-PATH, with its subtree, to OUT as a new book. The
// path name is replaced only when absolute succeeds; otherwise the name set by the opener stands.
int ExportGroupCommand(Args args)
{
    std::string password;
    const bool hasPassword = TakeOption(args, "--password", password);
    if (args.size() != 3)
        return UsageError("export-group takes FILE, GROUP-PATH and OUT");
    const std::string file = args[0];
    // GROUP-PATH is converted once with Arg and used for both the lookup and the error text.
    const std::string groupPath = Arg(args[1]);
    const std::string out = args[2];

    Args open;
    if (hasPassword)
        open = {"--password", password};
    CCorvaneDoc doc;
    if (int rc = OpenBookForTool(file, doc, open))
        return rc;
    // The exported header names the book by its full path.
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(file, ec);
    if (!ec)
        doc.SetPathName(full.lexically_normal().string());

    BookGroup* group = FindGroupByPath(doc, groupPath);
    if (!group)
        return Error(Cp("Группа не найдена: ") + groupPath);
    // The root itself is refused; only a group below it can be exported this way.
    if (group == doc.Root())
        return Error(Str(IDS_EXPORT_ROOT));
    if (BookResult r = ExportGroup(doc, *group, out); !r)
        return Error(r.message());
    // The printed name is what ExportTargetName makes of OUT, not necessarily OUT as typed.
    std::printf("%s\n", ExportTargetName(out).c_str());
    return 0;
}

const bool registered =
    Register({"export-group", "export-group FILE GROUP-PATH OUT [--password P]",
              "write one group (path like A/B) with its subtree as a new book", ExportGroupCommand});

} // namespace
} // namespace corvane::tool
