// Any bytes as a book file: loading must fail cleanly or succeed, never
// crash, hang or allocate without bound. The first byte chooses whether the
// rest is taken as is or wrapped in a valid header (so the body reader is
// reached more often), and whether the book is then saved and loaded again.
#include "book/bookfile.h"
#include "base/archive.h"

#include <cstdlib>
#include <string>

using namespace corvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = [] {
        SetBookDiagnostics([](const std::string&) {});
        return true;
    }();
    (void)quiet;
    if (size == 0)
        return 0;
    const uint8_t mode = data[0];
    std::string input(reinterpret_cast<const char*>(data + 1), size - 1);
    if (mode & 1) {
        // A valid header (plain or protected, version 1 or 2) in front.
        std::string file;
        ArchiveWriter w(file);
        w.Text("CVB");
        w.U16((mode & 2) ? 2 : 1);
        w.Text("a");
        w.Text("");
        w.Text("");
        w.Text((mode & 4) ? std::string("\x9f\x21", 2) : std::string());
        w.U32((mode & 4) ? 1 : 0);
        w.I32(1);
        w.I32(0);
        w.Time({});
        w.Time({});
        if (mode & 2)
            w.U32(static_cast<uint32_t>(input.size()));
        file += input;
        input.swap(file);
    }
    CCorvaneDoc doc;
    if (LoadBookFromMemory(input, doc) && (mode & 8)) {
        // What loads must save and load again to the same tree.
        const std::string saved = SerializeBook(doc);
        CCorvaneDoc again;
        if (!LoadBookFromMemory(saved, again))
            std::abort();
        if (SerializeBook(again).size() != saved.size())
            std::abort();
    }
    return 0;
}
