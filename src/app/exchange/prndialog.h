// "Печать...": the page of a group shown before it is printed, with the
// printer dialog, a print preview and saving the page elsewhere.
#pragma once

#include <QDialog>

#include <string>

class QAction;
class QLabel;
class QPrinter;
class QTextBrowser;
class QToolBar;

namespace corvane::app {

class CCorvaneFrame;

class CPrnDialog : public QDialog {
    Q_OBJECT
public:
    // `pagePath`: the written page (Windows-1251 HTML); `proposedTarget`:
    // the file "Преобразовать" proposes.
    CPrnDialog(const std::string& pagePath, const std::string& proposedTarget, QWidget* parent = nullptr);

    QTextBrowser* Browser() const { return browser_; }
    QToolBar* ToolBar() const { return bar_; }
    QAction* PrintAction() const { return print_; }
    QAction* PreviewAction() const { return preview_; }
    QAction* ConvertAction() const { return convert_; }
    QAction* CancelAction() const { return cancel_; }
    QLabel* StatusPane() const { return status_; }
    const std::string& PagePath() const { return pagePath_; }
    // False when the page could not be read (the message was shown).
    bool PageLoaded() const { return loaded_; }

    // "Печать": the printer dialog, then the page on the chosen printer
    // (a PDF file when the user chose one). False when cancelled.
    bool Print();
    // "Просмотр": the page in the print preview, which can print it too.
    void Preview();
    // "Преобразовать": the page saved under a name the user chooses.
    // False when cancelled or the file could not be written (said so).
    bool ConvertPage();
    // Lays the page out on the printer's pages.
    void PrintOn(QPrinter& printer) const;
    // The name of the print job: the page's title.
    QString DocumentName() const;

private:
    std::string pagePath_;
    std::string proposedTarget_;
    std::string page_; // the page's bytes as written
    bool loaded_ = false;
    QToolBar* bar_;
    QTextBrowser* browser_;
    QLabel* status_;
    QAction* print_;
    QAction* preview_;
    QAction* convert_;
    QAction* cancel_;
};

// The print command on the group selected in the book window: writes the
// group's page (a rich-text note group's text as a page of paragraphs) into
// a folder of its own that only this user can open, shows it, and removes
// the page and the folder when the window closes.
void RunPrintCommand(CCorvaneFrame& frame);

} // namespace corvane::app
