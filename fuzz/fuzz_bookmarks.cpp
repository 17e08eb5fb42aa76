// Any bytes as a bookmarks HTML file read into the favourites group: the
// import must end without a crash, keep the tree within the depth a book
// holds, and the book must then save and load again.
#include "book/bookfile.h"
#include "exchange/favourites.h"

#include <cstdlib>
#include <string>
#include <string_view>

using namespace corvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = [] {
        SetBookDiagnostics([](const std::string&) {});
        return true;
    }();
    (void)quiet;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    CCorvaneDoc doc;
    auto g = std::make_unique<BookGroup>();
    g->name = "Favourites";
    g->type = GroupType::Favourites;
    BookGroup* favourites = doc.InsertGroup(doc.Root(), std::move(g));
    const FavouritesResult r = ImportBookmarksData(doc, *favourites, bytes);
    if (!r)
        std::abort(); // reading bytes in memory cannot fail
    if (doc.Root()->Height() > kMaxGroupDepth + 1)
        std::abort();
    CCorvaneDoc again;
    if (!LoadBookFromMemory(SerializeBook(doc), again))
        std::abort();
    if (again.ItemCount() != doc.ItemCount())
        std::abort();
    return 0;
}
