/*
 * Builds and drives the modeless search window of one book window. Options() gathers the widgets
 * into SearchOptions, RunSearch passes them with the group chosen in the list to the core Search,
 * and CSearchResultsModel holds the rows it returns, while the window title and the status bar
 * show the count. Esc and the close box only hide the window, so the text, the options and the
 * rows stay for the next showing, and ShowCentred first re-runs a search whose rows a renumbering
 * has made stale. ActivateRow turns a row into a group and a record and selects them in the
 * frame's tree and contents views.
 */
#include "app/records/finddialog.h"

#include "app/book/contentsview.h"
#include "app/book/corvaneframe.h"
#include "app/book/corvaneview.h"
#include "app/common/help.h"
#include "app/common/icons.h"
#include "app/records/helptopic.h"
#include "app/records/recordicons.h"
#include "app/records/searchmodel.h"
#include "controls/checkcombobox.h"
#include "platform/gui/qtext.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

namespace corvane::app {

CFindDialog::CFindDialog(BookContext& context, CCorvaneFrame& frame) : QDialog(&frame), context_(context), frame_(frame)
{
    // A dialog window: it stays above the main window while it is shown.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    // Modeless, so the book window stays usable while the search window is shown.
    setModal(false);
    setWindowIcon(Icon("search"));
    setSizeGripEnabled(false);

    text_ = new QLineEdit(this);
    groups_ = new QComboBox(this);
    groups_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    groups_->setMinimumContentsLength(24);
    filterList_ = new controls::CCheckComboBox(this);
    // One check item per SearchEntry, all checked at first; item i stands for SearchEntry i, which
    // Options() relies on when it reads the marks back.
    for (int i = 0; i < kSearchEntryCount; ++i) {
        const auto entry = static_cast<SearchEntry>(i);
        filterList_->AddCheckItem(SearchEntryIcon(entry), ToQ(SearchEntryText(entry)), true);
    }
    filterList_->setMinimumContentsLength(24);
    allFields_ = new QCheckBox(QString::fromUtf8("Все поля"), this);
    matchCase_ = new QCheckBox(QString::fromUtf8("С учетом регистра"), this);
    filterOn_ = new QCheckBox(QString::fromUtf8("Включить"), this);
    invert_ = new QCheckBox(QString::fromUtf8("Инверсия фильтра"), this);
    // The filter list and the inversion box work only while the filter is on; the direct call at
    // 170 sets their state for the still unchecked box.
    const auto followFilter = [this] {
        filterList_->setEnabled(filterOn_->isChecked());
        invert_->setEnabled(filterOn_->isChecked());
    };
    connect(filterOn_, &QCheckBox::toggled, this, followFilter);
    followFilter();

    searchButton_ = new QPushButton(QString::fromUtf8("Поиск"), this);
    // As the default button, Enter in the text field runs the search.
    searchButton_->setDefault(true);
    clearButton_ = new QPushButton(QString::fromUtf8("Очистить (Esc)"), this);
    cancelButton_ = new QPushButton(QString::fromUtf8("Отмена"), this);
    connect(searchButton_, &QPushButton::clicked, this, &CFindDialog::RunSearch);
    // The first press empties a non-empty text and the rows, and a press on an empty text hides
    // the window (see ClearOrHide).
    connect(clearButton_, &QPushButton::clicked, this, &CFindDialog::ClearOrHide);
    connect(cancelButton_, &QPushButton::clicked, this, &CFindDialog::Hide);

    model_ = new CSearchResultsModel(this);
    view_ = new QTableView(this);
    view_->setModel(model_);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setShowGrid(true);
    view_->setWordWrap(false);
    view_->setTextElideMode(Qt::ElideRight);
    view_->verticalHeader()->hide();
    // Rows of one height: the view never measures a hundred thousand rows.
    view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Row height is the font height plus 6 pixels.
    view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 6);
    view_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    view_->horizontalHeader()->setStretchLastSection(true);
    view_->horizontalHeader()->setSortIndicatorShown(true);
    // The indicator always shows ascending order; only the column changes, starting at sortColumn_
    // 0.
    view_->horizontalHeader()->setSortIndicator(sortColumn_, Qt::AscendingOrder);
    view_->horizontalHeader()->setSectionsClickable(true);
    // The first three columns get set widths, and these are the only columns SortBy accepts.
    view_->setColumnWidth(0, 280);
    view_->setColumnWidth(1, 280);
    view_->setColumnWidth(2, 80);
    view_->setIconSize(QSize(16, 16));
    // Header clicks go to SortBy, which re-runs the search, because the view does no sorting of
    // its own.
    connect(view_->horizontalHeader(), &QHeaderView::sectionClicked, this, &CFindDialog::SortBy);
    connect(view_, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        if (i.isValid())
            ActivateRow(i.row());
    });
    connect(view_, &QTableView::activated, this, [this](const QModelIndex& i) {
        // Enter on a row (a double click is handled above).
        if (i.isValid() && !view_->underMouse())
            ActivateRow(i.row());
    });

    // The grip sits on the status bar, since the dialog's own grip is off (149).
    statusBar_ = new QStatusBar(this);
    statusBar_->setSizeGripEnabled(true);
    status_ = new QLabel(statusBar_);
    statusBar_->addWidget(status_, 1);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QString::fromUtf8("Искать:"), this), 0, 0);
    grid->addWidget(text_, 0, 1, 1, 3);
    grid->addWidget(new QLabel(QString::fromUtf8("Группа:"), this), 1, 0);
    grid->addWidget(groups_, 1, 1, 1, 3);
    grid->addWidget(new QLabel(QString::fromUtf8("Фильтр:"), this), 2, 0);
    grid->addWidget(filterList_, 2, 1);
    grid->addWidget(filterOn_, 2, 2);
    grid->addWidget(invert_, 2, 3);
    grid->addWidget(allFields_, 3, 1);
    grid->addWidget(matchCase_, 3, 2, 1, 2);
    grid->setColumnStretch(1, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(searchButton_);
    buttons->addWidget(clearButton_);
    buttons->addWidget(cancelButton_);
    buttons->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addLayout(grid, 1);
    top->addSpacing(8);
    top->addLayout(buttons);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(9, 9, 9, 6);
    body->addLayout(top);
    body->addWidget(view_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(body, 1);
    layout->addWidget(statusBar_);

    // F1 opens the search help.
    connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this,
            [] { ShowHelp(kSearchHelpTopic); });
    SetCaption(ToQ(SearchIdleCaption()));
    resize(720, 480);
}

QString CFindDialog::StatusText() const
{
    return status_->text();
}

void CFindDialog::SetCaption(const QString& text)
{
    setWindowTitle(text);
    status_->setText(text);
}

// Rebuilds the group list from the current document on each showing; each item carries its group
// pointer as void*, which RunSearch reads back as the scope.
void CFindDialog::FillGroupList(BookGroup* callerGroup)
{
    groups_->clear();
    const std::vector<SearchScopeEntry> entries = SearchScopeList(*frame_.Doc(), callerGroup);
    for (const SearchScopeEntry& e : entries)
        groups_->addItem(GroupImageIcon(e.image), ToQ(e.text), QVariant::fromValue(static_cast<void*>(e.group)));
    // Selects the last entry of the list.
    groups_->setCurrentIndex(groups_->count() - 1);
}

void CFindDialog::ShowCentred()
{
    RefreshIfStale();
    // Centres the whole window frame, decorations included, on the book window in screen
    // coordinates.
    const QRect book(frame_.mapToGlobal(QPoint(0, 0)), frame_.size());
    QRect mine = frameGeometry();
    mine.moveCenter(book.center());
    move(mine.topLeft());
    show();
    raise();
    activateWindow();
    // The old text is selected, so typing replaces it.
    text_->setFocus();
    text_->selectAll();
    // The help topic holds only while the window is shown; Hide clears it.
    SetHelpTopic(kSearchHelpTopic);
}

void CFindDialog::Hide()
{
    hide();
    SetHelpTopic({});
}

void CFindDialog::Toggle()
{
    if (isVisible())
        Hide();
    else
        ShowForBook();
}

void CFindDialog::ShowForBook()
{
    FillGroupList(nullptr);
    ShowCentred();
}

void CFindDialog::ShowForGroup(BookGroup* group)
{
    FillGroupList(group);
    ShowCentred();
}

void CFindDialog::RunWithText(const QString& text)
{
    text_->setText(text);
    // The window stays shown for a new text from the bar; hidden, it comes
    // up over the whole book.
    if (!isVisible())
        ShowForBook();
    RunSearch();
}

SearchOptions CFindDialog::Options() const
{
    SearchOptions o;
    o.text = FromQ(text_->text());
    o.allFields = allFields_->isChecked();
    o.matchCase = matchCase_->isChecked();
    o.filter.enabled = filterOn_->isChecked();
    o.filter.inverted = invert_->isChecked();
    for (int i = 0; i < kSearchEntryCount; ++i)
        o.filter.Mark(static_cast<SearchEntry>(i), filterList_->IsChecked(i));
    o.sortColumn = sortColumn_;
    return o;
}

void CFindDialog::RunSearch()
{
    const SearchOptions options = Options();
    // An empty text does nothing: the rows and the caption stay as they were.
    if (options.text.empty())
        return;
    auto* scope = static_cast<BookGroup*>(groups_->currentData().value<void*>());
    SearchResults results = Search(*frame_.Doc(), scope, options);
    // The count is taken before the results are moved into the model.
    const size_t count = results.size();
    model_->SetResults(std::move(results));
    // Remembers which text produced the rows, because the field may change before RefreshIfStale
    // needs that text.
    searchedText_ = options.text;
    SetCaption(ToQ(SearchResultCaption(options.text, count)));
}

void CFindDialog::ClearOrHide()
{
    // Two steps for Esc: a non-empty text is cleared with the rows, and only an empty one hides
    // the window.
    if (text_->text().isEmpty()) {
        Hide();
        return;
    }
    text_->clear();
    model_->Clear();
    searchedText_.clear();
    text_->setFocus();
    SetCaption(ToQ(SearchIdleCaption()));
}

void CFindDialog::reject()
{
    // Esc would close the dialog by default; here it goes through ClearOrHide.
    ClearOrHide();
}

void CFindDialog::closeEvent(QCloseEvent* event)
{
    // The close is refused and the window hidden instead, so its state survives.
    event->ignore();
    Hide();
}

void CFindDialog::SortBy(int column)
{
    // Columns past 2, or an empty text: the indicator is put back on the old column and nothing
    // runs. For example, with sorting on column 1, a click on column 3 leaves the indicator on 1.
    if (column < 0 || column > 2 || text_->text().isEmpty()) {
        view_->horizontalHeader()->setSortIndicator(sortColumn_, Qt::AscendingOrder);
        return;
    }
    sortColumn_ = column;
    view_->horizontalHeader()->setSortIndicator(sortColumn_, Qt::AscendingOrder);
    // RunSearch picks up the new column through Options().
    RunSearch();
}

void CFindDialog::RefreshIfStale()
{
    // With no rows, or rows still valid, there is nothing to redo.
    if (model_->rowCount() == 0 || !SearchResultsStale(*frame_.Doc(), model_->Results()))
        return;
    // The rows of the last search, found again under the book's new ids.
    const QString typed = text_->text();
    // RunSearch reads the field, so the old text is put there for the run and the typed one
    // restored after. For example, with rows for "ivan" and "petr" typed, the search runs for
    // "ivan" under the current options and the field shows "petr" again.
    text_->setText(ToQ(searchedText_));
    RunSearch();
    text_->setText(typed);
}

void CFindDialog::ActivateRow(int row)
{
    const CSearchResultsModel& m = *model_;
    if (row < 0 || row >= m.rowCount())
        return;
    // A stale row would resolve against renumbered records, so the rows are refreshed instead and
    // nothing is selected.
    if (SearchResultsStale(*frame_.Doc(), m.Results())) {
        // The keys no longer name the records they were found for.
        RefreshIfStale();
        return;
    }
    const SearchJump jump = ResolveSearchRow(*frame_.Doc(), m.Results(), size_t(row));
    // A row that resolves to no group is ignored.
    if (!jump.group)
        return;
    frame_.Tree()->SelectGroup(jump.group);
    // A group row only selects the group; a record row also shows that record in the contents
    // view.
    if (!jump.isGroup)
        frame_.Contents()->ShowGroup(jump.group, jump.recordId);
}

} // namespace corvane::app
