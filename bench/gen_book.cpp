// gen_book OUT [--records N] [--groups N] [--version 1|2] [--password P]
// Writes a synthetic book; used to make benchmark books and fuzz seeds.
#include "generator.h"

#include "book/bookfile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    using namespace corvane;
    // OUT must come first; a first argument beginning with '-' prints usage and exits with 2.
    if (argc < 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: gen_book OUT [--records N] [--groups N] [--version 1|2] [--password P] "
                             "[--seed S]\n");
        return 2;
    }
    bench::GeneratorOptions o;
    o.records = 1000;
    o.groups = 40;
    o.bigGroupRecords = 200;
    o.calendarEntries = 20;
    uint16_t version = 1;
    std::string password;
    // Flags are read in pairs, and unknown flags are skipped with their value. A final flag with
    // no value is ignored, and a non-numeric number reads as 0.
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        const char* v = argv[i + 1];
        if (key == "--records")
            o.records = std::strtoul(v, nullptr, 10);
        else if (key == "--groups")
            o.groups = std::strtoul(v, nullptr, 10);
        else if (key == "--version")
            version = static_cast<uint16_t>(std::atoi(v));
        else if (key == "--password")
            password = v;
        else if (key == "--seed")
            o.seed = static_cast<uint32_t>(std::strtoul(v, nullptr, 10));
    }
    // Keeps the large group and the calendar within the record count, e.g. `--records 100` gives a
    // large group of 100.
    o.bigGroupRecords = std::min(o.bigGroupRecords, o.records);
    o.calendarEntries = std::min<size_t>(o.calendarEntries, o.records);
    CCorvaneDoc doc;
    bench::GenerateBook(doc, o);
    doc.version = version;
    doc.password = password;
    SetBookDiagnostics([](const std::string&) {});
    // Returns 1 whenever `SaveBook`'s result tests false.
    if (BookResult r = SaveBook(doc, argv[1]); !r) {
        std::fprintf(stderr, "gen_book: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
