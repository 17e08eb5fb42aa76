// "Поиск записи...": the search window of a book window. Modeless, one per
// book window, hidden rather than closed, so that the text, the options and
// the rows stay between uses. The search itself is the core's; a double
// click on a row selects its group and record in the book window.
#pragma once

#include "app/book/bookcontext.h"
#include "records/search.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTableView;

namespace corvane::controls {
class CCheckComboBox;
}

namespace corvane::app {

class CCorvaneFrame;
class CSearchResultsModel;

class CFindDialog : public QDialog {
    Q_OBJECT
public:
    CFindDialog(BookContext& context, CCorvaneFrame& frame);

    // F3: hides a shown window; otherwise shows it over the whole book.
    void Toggle();
    // Shows the window for the whole book, or with `group` as the chosen
    // group ("Поиск в группе...").
    void ShowForBook();
    void ShowForGroup(BookGroup* group);
    // The search bar: shows the window with that text and runs the search.
    void RunWithText(const QString& text);

    // "Поиск": runs the search when the text is not empty.
    void RunSearch();
    // "Очистить (Esc)".
    void ClearOrHide();
    // A double click on a row.
    void ActivateRow(int row);
    // A header click: that column becomes the sort column and the search
    // runs again.
    void SortBy(int column);
    // After a save renumbered the book: rows made before lead nowhere, so
    // the search runs again (or the rows go when it cannot).
    void RefreshIfStale();

    QLineEdit* TextField() const { return text_; }
    QComboBox* GroupList() const { return groups_; }
    controls::CCheckComboBox* FilterList() const { return filterList_; }
    QCheckBox* AllFieldsBox() const { return allFields_; }
    QCheckBox* MatchCaseBox() const { return matchCase_; }
    QCheckBox* FilterBox() const { return filterOn_; }
    QCheckBox* InvertBox() const { return invert_; }
    QTableView* ResultsView() const { return view_; }
    CSearchResultsModel* Model() const { return model_; }
    QString StatusText() const;
    int SortColumn() const { return sortColumn_; }

    void reject() override; // Esc: "Очистить (Esc)"

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FillGroupList(BookGroup* callerGroup);
    void ShowCentred();
    void Hide();
    SearchOptions Options() const;
    void SetCaption(const QString& text);

    BookContext& context_;
    CCorvaneFrame& frame_;
    QLineEdit* text_;
    QComboBox* groups_;
    controls::CCheckComboBox* filterList_;
    QCheckBox* allFields_;
    QCheckBox* matchCase_;
    QCheckBox* filterOn_;
    QCheckBox* invert_;
    QPushButton* searchButton_;
    QPushButton* clearButton_;
    QPushButton* cancelButton_;
    QTableView* view_;
    CSearchResultsModel* model_;
    QStatusBar* statusBar_;
    QLabel* status_;
    std::string searchedText_; // the text of the rows shown
    int sortColumn_ = 0;
};

} // namespace corvane::app
