// The benchmark program's sections. Each bench_*.cpp registers sections;
// the program runs them in name order and prints one line per figure.
#pragma once

#include "book/document.h"

#include <chrono>
#include <functional>
#include <string>

namespace corvane::bench {

struct Context {
    // The generated 100,000-record book, kept loaded for sections to use
    // (sections that change it must work on a copy: load `plainFile` again).
    CCorvaneDoc* book = nullptr;
    std::string plainFile; // bytes of that book saved as version 1, no password
    std::string workDir; // a scratch folder for files
    double plainLoadSeconds = 0; // measured by the core section, for ratios
    bool quick = false; // --quick: smaller sizes, for a smoke run
};

// Prints "name: value unit" and, when ratioTo > 0, "(x.xx of label)".
void Report(const std::string& name, double value, const std::string& unit, double ratioTo = 0,
            const std::string& ratioLabel = {});
// Prints a section heading.
void Heading(const std::string& title);

// Seconds taken by fn: the best of `repeat` runs.
double Seconds(const std::function<void()>& fn, int repeat = 3);

bool RegisterSection(const std::string& name, std::function<void(Context&)> run);

} // namespace corvane::bench
