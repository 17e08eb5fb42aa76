// The window of one open book inside the main window. CBookWindow is what
// the main window knows of a book window: its document, the commands it
// carries out, the Esc rule and the question before it closes.
#pragma once

#include "app/common/commandmap.h"
#include "book/document.h"
#include "exchange/backup.h"

#include <QWidget>

#include <memory>

namespace corvane::app {

class CMainFrame;

class CBookWindow : public QWidget {
    Q_OBJECT
public:
    explicit CBookWindow(std::unique_ptr<CCorvaneDoc> doc, QWidget* parent = nullptr);
    ~CBookWindow() override;

    CCorvaneDoc& Document() const { return *doc_; }

    // Carries a command out; false when this window does not handle it.
    virtual bool OnCommand(int id);
    // The state of a command while this window is active; false when this
    // window does not handle it (the command is then disabled).
    virtual bool UpdateCommand(int id, CommandState& state) const;
    // The main window has brought its commands' states up to date: the
    // window's own controls that carry commands follow them.
    virtual void CommandsUpdated() {}
    // Esc: ends an edit in progress (discarding it). False when nothing was
    // being edited.
    virtual bool CancelEditing();
    // Before the window closes (asks to save a modified book). False keeps
    // it open.
    virtual bool QueryClose();
    // The program's settings changed (the options dialog): the window shows
    // the records list's columns, colours and preview font as they say now.
    virtual void SettingsChanged() {}

    // The backup worker started when the book was opened; the window owns
    // it for as long as the book is open and stops it when it closes.
    void AdoptBackup(std::unique_ptr<CBackupThread> backup) { backup_ = std::move(backup); }
    const CBackupThread* Backup() const { return backup_.get(); }

signals:
    // The title or the modified flag changed: the main window updates the
    // caption and the commands.
    void StateChanged();

protected:
    std::unique_ptr<CCorvaneDoc> doc_;
    std::unique_ptr<CBackupThread> backup_;
};

// The caption of a book's window: its title, with "*" while it is modified.
QString BookCaption(const CCorvaneDoc& doc);

class BookContext;
// Creates the window for a loaded or new book, sharing the context.
CBookWindow* CreateBookWindow(BookContext& context, std::unique_ptr<CCorvaneDoc> doc);

} // namespace corvane::app
