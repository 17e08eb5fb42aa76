// The book window with the generated book: opening it until the tree is
// shown, showing the large group until the list is painted, sorting that
// group by each key and scrolling it, and switching to an RTF group with a
// note of about 1 MB, each next to the plain load time.
// Built into corvane_bench_gui (it needs the windows); runs offscreen.
#include "harness.h"

#include "app/book/corvaneframe.h"
#include "app/main/commands.h"
#include "app/book/contentsview.h"
#include "app/book/corvaneview.h"
#include "app/records/finddialog.h"
#include "app/records/searchmodel.h"
#include "book/bookfile.h"
#include "book/grouptree.h"
#include "exchange/rtfwriter.h"
#include "generator.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>

#include <algorithm>
#include <chrono>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace corvane::bench {
namespace {

QApplication& Application()
{
    static int argc = 1;
    static char name[] = "corvane_bench_gui";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QApplication app(argc, argv);
    return app;
}

// Paints the window now, as the screen would.
void Paint(QWidget& w)
{
    QApplication::processEvents();
    w.repaint();
    QApplication::processEvents();
}

void BookWindow(Context& ctx)
{
    using namespace corvane::app;
    Application();
    Heading("book window (offscreen)");
    const double load = ctx.plainLoadSeconds;
    const std::string label = "of the plain load";

    BookContext context;
    std::unique_ptr<CCorvaneFrame> frame;
    const double open = Seconds(
        [&] {
            frame.reset();
            auto doc = std::make_unique<CCorvaneDoc>();
            LoadBookFromMemory(ctx.plainFile, *doc);
            frame = std::make_unique<CCorvaneFrame>(context, std::move(doc));
            frame->resize(1280, 800);
            frame->show();
            Paint(*frame);
        },
        3);
    Report("open the book until its tree is shown", open * 1000, "ms", load * 1000, label);

    BookGroup* big = BigGroup(*frame->Doc());
    BookGroup* other = frame->Doc()->Root();
    // Best of three: from the root's list to the big group's, painted.
    double bigShow = 1e100;
    for (int i = 0; i < 3; ++i) {
        frame->Tree()->SelectGroup(other);
        Paint(*frame);
        const auto t0 = std::chrono::steady_clock::now();
        frame->Tree()->SelectGroup(big);
        Paint(*frame->Contents());
        bigShow = std::min(bigShow, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    Report("show the group of " + std::to_string(big->LiveRecordCount()) + " records until painted", bigShow * 1000,
           "ms", load * 1000, label);

    frame->Tree()->SelectGroup(big);
    Paint(*frame);
    const struct {
        int command;
        const char* name;
    } keys[] = {{ID_SORT_BY_DATE, "creation time"},
                {ID_SORT_BY_SURNAME, "surname"},
                {ID_SORT_BY_NAME, "name"},
                {ID_SORT_BY_TYPE, "record type"}};
    for (const auto& key : keys) {
        const double sort = Seconds(
            [&] {
                // From the other direction each time, so the order really changes.
                frame->OnCommand(ID_SORT_TOGGLE);
                frame->OnCommand(key.command);
                Paint(*frame->Contents());
            },
            3);
        Report(std::string("sort it by ") + key.name + " and paint", sort * 1000, "ms", load * 1000, label);
    }

    // Scrolling: page by page through the list, painting each page.
    QScrollBar* bar = frame->Contents()->List()->verticalScrollBar();
    const int pages = ctx.quick ? 50 : 200;
    const int step = std::max(1, bar->maximum() / pages);
    double worst = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < pages; ++i) {
        const auto p0 = std::chrono::steady_clock::now();
        bar->setValue(i * step);
        Paint(*frame->Contents()->List()->viewport());
        worst = std::max(worst, std::chrono::duration<double>(std::chrono::steady_clock::now() - p0).count());
    }
    const double all = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    Report("scroll one page of it and paint (mean)", all / pages * 1000, "ms");
    Report("scroll one page of it and paint (worst)", worst * 1000, "ms");

    // The search window with a text found in nearly every record: the
    // rows of the whole book until painted, and each sort by a column.
    CFindDialog* find = frame->FindDialog();
    find->resize(720, 480);
    find->ShowForBook();
    find->TextField()->setText(QString::fromUtf8("а"));
    const double search = Seconds(
        [&] {
            find->RunSearch();
            Paint(*find);
        },
        3);
    Report("search the book for \"а\" (" + std::to_string(find->Model()->rowCount()) + " rows) and paint",
           search * 1000, "ms", load * 1000, label);
    for (int column : {1, 0, 2}) {
        const double sorted = Seconds(
            [&] {
                find->SortBy(column);
                Paint(*find);
            },
            3);
        Report("the same sorted by column " + std::to_string(column) + " and painted", sorted * 1000, "ms", load * 1000,
               label);
    }
    find->hide();
    // An RTF group with a note of about 1 MB: from the large group to the
    // note, until the editor is painted.
    BookGroup* note = AddNewRtfGroup(*frame->Doc(), frame->Doc()->Root());
    const size_t sample = rtf::WriteRtf(MixedRtfNote(100)).size();
    note->rtfText = rtf::WriteRtf(MixedRtfNote((ctx.quick ? 100000 : 1000000) * 100 / sample));
    double noteShow = 1e100;
    for (int i = 0; i < 3; ++i) {
        frame->Tree()->SelectGroup(big);
        Paint(*frame);
        const auto n0 = std::chrono::steady_clock::now();
        frame->Tree()->SelectGroup(note);
        Paint(*frame->Contents());
        noteShow = std::min(noteShow, std::chrono::duration<double>(std::chrono::steady_clock::now() - n0).count());
    }
    char what[96];
    std::snprintf(what, sizeof what, "show an RTF note of %.2f MB until painted", note->rtfText.size() / 1e6);
    Report(what, noteShow * 1000, "ms", load * 1000, label);
    frame.reset();
}

const bool registered = RegisterSection("bookwindow", BookWindow);

} // namespace
} // namespace corvane::bench
