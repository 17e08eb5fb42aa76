/*
 * Builds the list and buttons shared by the planner and diary pages, and sends the buttons, double
 * clicks, Insert and Delete to the page's own OnAdd, OnEdit and Fill. Each row carries its entry's
 * index in column 0's UserRole data, and rows_ holds those indices in list order. SelectedEntry
 * reads that data back, while OnDelete hands the editor the row's position in rows_.
 */
#include "app/calendar/listpage.h"

#include "app/common/messages.h"
#include "appcore/settings.h"

#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>

namespace corvane::app {

CCalendarListPage::CCalendarListPage(CalendarEditor& editor, AppSettings& settings, const QStringList& columns,
                                     QWidget* parent)
    : QWidget(parent), editor_(editor), settings_(settings)
{
    // Both the list and its viewport report to eventFilter: key presses arrive at the list, mouse
    // double clicks at the viewport.
    list_ = new QTreeWidget(this);
    list_->setColumnCount(int(columns.size()));
    list_->setHeaderLabels(columns);
    list_->setRootIsDecorated(false);
    list_->setAllColumnsShowFocus(true);
    list_->setUniformRowHeights(true);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setAlternatingRowColors(true);
    list_->header()->setSortIndicatorShown(true);
    list_->installEventFilter(this);
    list_->viewport()->installEventFilter(this);

    add_ = new QPushButton(QString::fromUtf8("Добавить..."), this);
    edit_ = new QPushButton(QString::fromUtf8("Изменить..."), this);
    delete_ = new QPushButton(QString::fromUtf8("Удалить"), this);
    // The lambdas drop the clicked flag and call the page's own override.
    connect(add_, &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(edit_, &QPushButton::clicked, this, [this] { OnEdit(); });
    connect(delete_, &QPushButton::clicked, this, &CCalendarListPage::OnDelete);
    // A double click on a row edits it; one on empty space is caught in eventFilter and adds an
    // entry instead.
    connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { OnEdit(); });
}

std::optional<size_t> CCalendarListPage::SelectedEntry() const
{
    const QList<QTreeWidgetItem*> selected = list_->selectedItems();
    if (selected.isEmpty())
        return std::nullopt;
    // This is the entry index stored with the row, not the row position; once the page filters or
    // sorts, the two differ.
    return static_cast<size_t>(selected.front()->data(0, Qt::UserRole).toULongLong());
}

void CCalendarListPage::OnDelete()
{
    QTreeWidgetItem* current = list_->selectedItems().isEmpty() ? nullptr : list_->selectedItems().front();
    if (!current)
        return;
    // The position is an index into rows_, e.g. the third row is position 2 whatever entry it
    // shows.
    const auto position = static_cast<size_t>(list_->indexOfTopLevelItem(current));
    const CalendarEditor::Deletion d =
        editor_.DeleteRow(rows_, position, settings_.remEvent != 0, [](const std::string& question) {
            return ShowMessage(question, MsgButtons::OkCancel, MsgIcon::Question) == MsgResult::Ok;
        });
    // The list is refilled only after a real deletion, selecting the entry the editor names in
    // d.select.
    if (d.deleted)
        Fill(d.select);
}

bool CCalendarListPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Insert) {
            OnAdd();
            return true;
        }
        if (key == Qt::Key_Delete) {
            OnDelete();
            return true;
        }
    }
    if (watched == list_->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Only empty space adds an entry, and the event is consumed; over a row it passes on so
        // that itemDoubleClicked edits it.
        if (!list_->itemAt(mouse->position().toPoint())) {
            OnAdd();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace corvane::app
