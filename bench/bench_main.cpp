// corvane_bench: prints speed and memory figures, each next to a baseline
// measured in the same run. Usage: corvane_bench [--quick] [--only NAME]...
#include "harness.h"

#include "book/bookfile.h"
#include "generator.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace corvane::bench {

namespace {
// The registry is a function-local static, so it is built on first use; `RegisterSection` calls
// made from other files' static initializers therefore work whatever their initialization order.
// `std::map` keeps names sorted, so sections run and are listed alphabetically.
std::map<std::string, std::function<void(Context&)>>& Sections()
{
    static std::map<std::string, std::function<void(Context&)>> sections;
    return sections;
}
} // namespace

bool RegisterSection(const std::string& name, std::function<void(Context&)> run)
{
    // `emplace` does not overwrite: a second section with an existing name is dropped, yet the
    // call still returns true.
    Sections().emplace(name, std::move(run));
    return true;
}

void Heading(const std::string& title)
{
    std::printf("\n== %s\n", title.c_str());
}

void Report(const std::string& name, double value, const std::string& unit, double ratioTo,
            const std::string& ratioLabel)
{
    // The ratio is printed only for a positive baseline; e.g. value 30 and ratioTo 10 print
    // "(3.00x ...)". A zero or negative baseline prints the bare figure.
    if (ratioTo > 0)
        std::printf("  %-46s %12.3f %-6s (%.2fx %s)\n", name.c_str(), value, unit.c_str(), value / ratioTo,
                    ratioLabel.c_str());
    else
        std::printf("  %-46s %12.3f %s\n", name.c_str(), value, unit.c_str());
    // Flushed per line so each figure shows as soon as it is measured, even when stdout is piped
    // and fully buffered.
    std::fflush(stdout);
}

double Seconds(const std::function<void()>& fn, int repeat)
{
    // Keeps the fastest run, not the mean; a repeat of 0 or less returns 1e100.
    double best = 1e100;
    for (int i = 0; i < repeat; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        fn();
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (s < best)
            best = s;
    }
    return best;
}

} // namespace corvane::bench

int main(int argc, char** argv)
{
    using namespace corvane;
    using namespace corvane::bench;
    Context ctx;
    std::vector<std::string> only;
    // `--only` may be given several times. A trailing `--only` with no name, or any unknown
    // argument, prints usage with every registered section name and exits with 2.
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--quick"))
            ctx.quick = true;
        else if (!std::strcmp(argv[i], "--only") && i + 1 < argc)
            only.emplace_back(argv[++i]);
        else {
            std::fprintf(stderr, "usage: corvane_bench [--quick] [--only SECTION]...\nsections:");
            for (const auto& [name, fn] : Sections())
                std::fprintf(stderr, " %s", name.c_str());
            std::fprintf(stderr, "\n");
            return 2;
        }
    }
    // An empty callback silences the book code's diagnostics during the runs.
    SetBookDiagnostics([](const std::string&) {});
    const auto dir = std::filesystem::temp_directory_path() / "corvane-bench";
    std::filesystem::create_directories(dir);
    ctx.workDir = dir.string();

    GeneratorOptions options;
    if (ctx.quick) {
        options.records = 10000;
        options.groups = 200;
        options.bigGroupRecords = 2000;
        options.calendarEntries = 50;
    }
    {
        // The generated document lives only in this block. Sections see the book loaded back from
        // `ctx.plainFile`, so a failed round trip ends the run with exit code 1 before any section
        // starts.
        CCorvaneDoc generated;
        GenerateBook(generated, options);
        ctx.plainFile = SerializeBook(generated);
    }
    CCorvaneDoc book;
    if (!LoadBookFromMemory(ctx.plainFile, book)) {
        std::fprintf(stderr, "the generated book does not load\n");
        return 1;
    }
    // Points at a local of `main`; it stays valid while every section runs below.
    ctx.book = &book;
    std::printf("book: %zu records in %zu groups, %.1f MB as a plain file\n", options.records, options.groups,
                ctx.plainFile.size() / 1e6);

    for (const auto& [name, fn] : Sections()) {
        // Names starting with "0-" always run. Other names run only when some `--only` value is a
        // substring of them, e.g. `--only rec` selects "records".
        if (!only.empty() && name.rfind("0-", 0) != 0) {
            bool wanted = false;
            for (const auto& o : only)
                wanted = wanted || name.find(o) != std::string::npos;
            if (!wanted)
                continue;
        }
        fn(ctx);
    }
    return 0;
}
