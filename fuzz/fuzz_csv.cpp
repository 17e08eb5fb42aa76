// Any bytes as a CSV address file: the import must end (with whatever it
// reports) without a crash, add persons only and nothing on an error, and
// the record splitter must always move forward.
#include "book/document.h"
#include "exchange/csv.h"

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

using namespace corvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    CCorvaneDoc doc;
    auto g = std::make_unique<BookGroup>();
    g->name = "csv";
    BookGroup* group = doc.InsertGroup(doc.Root(), std::move(g));
    CsvOptions options;
    options.SetAll(size > 0 && (data[0] & 1));
    const CsvResult r = ImportCsvData(doc, *group, bytes, "fuzz.csv", options);
    if (!r && !group->records.empty())
        std::abort(); // an error adds nothing
    if (r && static_cast<size_t>(r.count) != group->records.size())
        std::abort();
    for (const auto& rec : group->records)
        if (rec.kind != RecordKind::Person)
            std::abort();

    size_t pos = 0;
    std::vector<std::string> fields;
    bool emptyLine = false;
    while (true) {
        const size_t before = pos;
        if (!ReadCsvRecord(bytes, pos, fields, emptyLine))
            break;
        if (pos <= before || pos > bytes.size())
            std::abort();
    }
    return 0;
}
