// "Создать каталог файлов..." of one book window: the wizard, then the scan
// of the folder into the selected group. The folder is read on a worker
// thread that never touches the book; what it reads comes back to the
// user-interface thread in steps and is added there, a little at a time, so
// the program stays responsive. The status line shows the folder being read
// and the progress pane moves; Esc in the book window or the status line's
// "Остановить" button stops the scan, keeping what was added so far.
#pragma once

#include "app/common/commandmap.h"
#include "book/document.h"
#include "exchange/catalog.h"

#include <QObject>
#include <QPointer>
#include <QToolButton>

#include <memory>
#include <string>

class QTimer;

namespace corvane::app {

class CCorvaneFrame;
class CCatalogThread;
struct CatalogChannel;

class CCatalogCommand : public QObject {
    Q_OBJECT
public:
    // Owned by the frame, which destroys it before its document.
    explicit CCatalogCommand(CCorvaneFrame& frame);
    // Stops a running scan without adding more; the worker is let go.
    ~CCatalogCommand() override;

    // The command's one entry: enabled for a group that can take records
    // (not the root, an RTF group or the trash) while no scan runs here.
    void AddCommand(CommandMap& commands);
    void Run();
    CommandState State() const;

    // Starts the scan of `folder` (a path on the disk) into `group` without
    // the wizard; false when a scan runs already.
    bool StartScan(BookGroup* group, const std::string& folder, const CatalogOptions& options);
    bool Running() const { return running_; }
    // Asks a running scan to stop; what was read so far is still added.
    // False when no scan runs.
    bool Stop();
    // Stops a running scan and waits for the worker: everything it read is
    // added and the command's closing steps run before this returns.
    void Finish();

    // The folder scanned last since the program started.
    static std::string& RememberedFolder();

    // What the last scan did (valid once `finished` was sent).
    const CatalogResult& LastResult() const { return result_; }

signals:
    // The status line was brought up to date: `folders` folders begun.
    void progressShown(int folders);
    void finished();

private:
    // Takes what the worker read and adds it to the book, for a short while
    // at most unless `all`. True when the worker is done and all was added.
    bool Drain(bool all);
    void Tick();
    void Done();
    void ShowStopButton(bool show);

    CCorvaneFrame& frame_;
    QTimer* timer_;
    QPointer<QToolButton> stopButton_; // in the main window's status line
    std::shared_ptr<CatalogChannel> channel_;
    std::unique_ptr<CCatalogThread> thread_;
    std::unique_ptr<CatalogMerger> merger_;
    BookGroup* group_ = nullptr;
    bool running_ = false;
    int shownFolders_ = 0;
    CatalogResult result_;
};

} // namespace corvane::app
