// Start-up of the program: from starting `corvane` to its main window shown
// (it ends right after with --quit-when-shown), without a book and with the
// large book, next to a bare Qt program that shows an empty window.
#include "harness.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace corvane::bench {
namespace {

#if defined(CORVANE_PROGRAM) && defined(CORVANE_QT_FLOOR)

// Runs a program offscreen with its own configuration folder; true when it
// ended with exit code 0.
bool Run(const std::string& program, const std::vector<std::string>& args, const std::string& home)
{
    // Copies the environment but drops the variables set below, including every `CORVANE_` one, so
    // each appears once with the benchmark's value.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string var = *e;
        if (var.rfind("QT_QPA_PLATFORM=", 0) == 0 || var.rfind("XDG_CONFIG_HOME=", 0) == 0
            || var.rfind("XDG_DATA_HOME=", 0) == 0 || var.rfind("CORVANE_", 0) == 0)
            continue;
        env.push_back(var);
    }
    env.push_back("QT_QPA_PLATFORM=offscreen");
    // The XDG folders sit under `home`, so each case (floor, no book, book) keeps its own
    // configuration and data across repeats.
    env.push_back("XDG_CONFIG_HOME=" + home + "/config");
    env.push_back("XDG_DATA_HOME=" + home + "/data");
    // Includes this process's id, so the channel name differs from that of any other benchmark
    // run.
    env.push_back("CORVANE_INSTANCE_CHANNEL=corvane-bench-" + std::to_string(getpid()));
    // `envp` and `argv` point into the strings of `env` and `argStore`, so those vectors must not
    // change until `posix_spawn` returns.
    std::vector<char*> envp;
    for (std::string& v : env)
        envp.push_back(v.data());
    envp.push_back(nullptr);
    std::vector<std::string> argStore {program};
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argStore)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's fd 2 is opened on /dev/null, so its stderr output is dropped.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0); // Qt's notes on stderr
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return false;
    // Only a normal exit with code 0 counts; a child killed by a signal gives false.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double TimeStart(const std::string& program, const std::vector<std::string>& args, const std::string& home, int repeat,
                 bool& ok)
{
    // The first run is untimed. `ok` is combined with `&&`, so one failed run anywhere leaves it
    // false.
    ok = Run(program, args, home); // warm-up: first-start files, disk cache
    return Seconds([&] { ok = Run(program, args, home) && ok; }, repeat);
}

void Startup(Context& ctx)
{
    Heading("program start-up to main window shown (offscreen)");
    const int repeat = ctx.quick ? 3 : 7;
    const std::string base = ctx.workDir + "/startup";
    std::filesystem::create_directories(base);
    const std::string book = base + "/large.cvb";
    {
        // The stream closes at the end of this block, so the file is complete on disk before the
        // program is started on it.
        std::ofstream out(book, std::ios::binary);
        out.write(ctx.plainFile.data(), static_cast<std::streamsize>(ctx.plainFile.size()));
    }
    bool okFloor = false, okEmpty = false, okBook = false;
    const double floor = TimeStart(CORVANE_QT_FLOOR, {}, base + "/floor", repeat, okFloor);
    const double empty = TimeStart(CORVANE_PROGRAM, {"--quit-when-shown"}, base + "/empty", repeat, okEmpty);
    const double large = TimeStart(CORVANE_PROGRAM, {"--quit-when-shown", book}, base + "/book", repeat, okBook);
    // On any failure, only the names of the failed cases are printed and no figures.
    if (!okFloor || !okEmpty || !okBook) {
        Heading(std::string("start-up runs failed:") + (okFloor ? "" : " floor") + (okEmpty ? "" : " no-book")
                + (okBook ? "" : " large-book"));
        return;
    }
    Report("bare Qt window shown", floor * 1000, "ms");
    Report("corvane without a book", empty * 1000, "ms", floor * 1000, "the bare Qt window (target 1.5)");
    Report("corvane with the " + std::to_string(ctx.plainFile.size() / 1000000) + " MB book", large * 1000, "ms",
           floor * 1000, "the bare Qt window");
    // Subtracting the core load time needs it to have been measured; a zero value skips this line.
    if (ctx.plainLoadSeconds > 0)
        Report("corvane with the book, less the core's load time", (large - ctx.plainLoadSeconds) * 1000, "ms",
               floor * 1000, "the bare Qt window");
}

#else

// Registered even when not built, so "startup" still appears in the usage list and still runs.
void Startup(Context&)
{
    Heading("program start-up: not built (the program or the floor program is missing)");
}

#endif

const bool registered = RegisterSection("startup", Startup);

} // namespace
} // namespace corvane::bench
