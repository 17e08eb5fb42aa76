// The built-in browser: its first opening until the start page is shown
// (a fresh process each time: the module is loaded and the web engine
// started), showing it again, next to the program's start-up to its main
// window and a bare Qt window, all offscreen and measured in this run.
// Built into corvane_bench_gui.
#include "harness.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

namespace corvane::bench {
namespace {

#if defined(CORVANE_PROGRAM) && defined(CORVANE_QT_FLOOR) && defined(CORVANE_BROWSER_ONCE)

QProcessEnvironment Environment(const QString& home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_CONFIG_HOME", home + "/config");
    env.insert("XDG_DATA_HOME", home + "/data");
    env.insert("CORVANE_INSTANCE_CHANNEL",
               QStringLiteral("corvane-bench-browser-%1").arg(QCoreApplication::applicationPid()));
    return env;
}

// Runs a program to its end; its standard output, or nothing on failure.
bool Run(const QString& program, const QStringList& args, const QString& home, QByteArray* output = nullptr)
{
    QProcess p;
    p.setProcessEnvironment(Environment(home));
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start(program, args);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return false;
    if (output)
        *output = p.readAllStandardOutput();
    return true;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void Browser(Context& ctx)
{
    Heading("built-in browser, first opening (offscreen; a fresh process each run)");
    QTemporaryDir home;
    const int repeat = ctx.quick ? 3 : 7;
    const double floor = Seconds([&] { Run(CORVANE_QT_FLOOR, {}, home.path()); }, repeat) * 1000;
    bool started = Run(CORVANE_PROGRAM, {"--quit-when-shown"}, home.path()); // warm-up, first-start files
    const double startup =
        Seconds([&] { started = Run(CORVANE_PROGRAM, {"--quit-when-shown"}, home.path()) && started; }, repeat) * 1000;
    std::vector<double> first, again;
    Run(CORVANE_BROWSER_ONCE, {}, home.path()); // warm-up: the engine's files into the cache
    for (int i = 0; i < repeat; ++i) {
        QByteArray out;
        double a = 0, b = 0;
        if (!Run(CORVANE_BROWSER_ONCE, {}, home.path(), &out) || std::sscanf(out.constData(), "%lf %lf", &a, &b) != 2) {
            Heading("the browser did not open: the figures below are missing");
            return;
        }
        first.push_back(a);
        again.push_back(b);
    }
    if (!started) {
        Heading("the program did not start");
        return;
    }
    Report("bare Qt window shown", floor, "ms");
    Report("corvane start-up to its main window (no book)", startup, "ms", floor, "the bare Qt window");
    Report("browser first opening to its start page shown (median)", Median(first), "ms", startup,
           "the program's start-up");
    Report("browser first opening, best run", *std::min_element(first.begin(), first.end()), "ms", startup,
           "the program's start-up");
    Report("browser shown again with the start page (median)", Median(again), "ms", Median(first), "the first opening");
}

#else

void Browser(Context&)
{
    Heading("built-in browser: not built (the program, the floor or the browser runner is missing)");
}

#endif

const bool registered = RegisterSection("browser", Browser);

} // namespace
} // namespace corvane::bench
