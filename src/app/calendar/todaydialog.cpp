/*
 * Shows the day's list: today's entries in a sortable list, the upcoming reminders in a fixed
 * list, and a read-only box with the current today entry's description, while remind.wav plays.
 * Fill asks MakeTodayList for both index lists, sorts the today indices by sortColumn_ and
 * rebuilds both lists, storing each entry's index in column 0's UserRole data. ShowDescription,
 * TodayRows and ReminderRows all read those indices back. The sound is stopped in done and in the
 * destructor, which also saves the today column widths. ShowTodayList shows a message instead of
 * the dialog when HasTodayItems finds nothing.
 */
#include "app/calendar/todaydialog.h"

#include "app/common/icons.h"
#include "app/common/messages.h"
#include "app/common/testhooks.h"
#include "base/strings.h"
#include "base/text.h"
#include "calendar/daterules.h"
#include "calendar/today.h"
#include "platform/gui/qtext.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace corvane::app {

namespace {

constexpr int kReminderDateWidth = 150;
constexpr int kReminderNameWidth = 320;

// Grid lines under the rows and between the columns, drawn over the
// style's own cell.
class CGridDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The base paint goes first so the grid lies over the cell; save and restore keep the pen
        // from leaking into later cells.
        QStyledItemDelegate::paint(painter, option, index);
        painter->save();
        painter->setPen(option.palette.color(QPalette::Midlight));
        // Each cell draws only its bottom and right edges; the neighbouring cells supply the rest
        // of the grid.
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
        painter->restore();
    }
};

// The planner type's mark: a small rounded square in the type's colour.
QIcon TypeIcon(int type)
{
    // One colour per planner type, in type order.
    static const std::array<QColor, kPlannerTypeCount> colours = {
        QColor(0x9e, 0x9e, 0x9e), QColor(0xd3, 0x2f, 0x2f), QColor(0x19, 0x76, 0xd2), QColor(0x38, 0x8e, 0x3c),
        QColor(0xf9, 0xa8, 0x25), QColor(0x7b, 0x1f, 0xa2), QColor(0x00, 0x83, 0x8f), QColor(0x5d, 0x40, 0x37),
        QColor(0xe9, 0x1e, 0x63), QColor(0xff, 0x6f, 0x00), QColor(0x30, 0x3f, 0x9f)};
    // A type outside the table gets a null icon.
    if (type < 0 || type >= kPlannerTypeCount)
        return {};
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(colours[size_t(type)].darker(140));
    p.setBrush(colours[size_t(type)]);
    p.drawRoundedRect(QRectF(2.5, 2.5, 11, 11), 3, 3);
    return QIcon(pixmap);
}

QTreeWidget* MakeList(QWidget* parent, const QStringList& headers)
{
    auto* list = new QTreeWidget(parent);
    list->setColumnCount(int(headers.size()));
    list->setHeaderLabels(headers);
    list->setRootIsDecorated(false);
    list->setAllColumnsShowFocus(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Rows here are for reading only, never edited in place.
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setItemDelegate(new CGridDelegate(list));
    // Every column gets its own width, so the last one is not stretched.
    list->header()->setStretchLastSection(false);
    return list;
}

QTreeWidgetItem* AddRow(QTreeWidget* list, size_t index, const QStringList& texts, const QIcon& icon)
{
    auto* item = new QTreeWidgetItem(list, texts);
    item->setIcon(0, icon);
    // The entry index is stored in column 0 so a row still maps to its entry after sorting.
    item->setData(0, Qt::UserRole, qulonglong(index));
    for (int c = 0; c < texts.size(); ++c)
        item->setToolTip(c, texts[c]);
    return item;
}

// The indices are read back in on-screen order, e.g. rows showing entries 4, 1 and 7 give {4, 1,
// 7}.
std::vector<size_t> RowsOf(const QTreeWidget* list)
{
    std::vector<size_t> rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        rows.push_back(size_t(list->topLevelItem(i)->data(0, Qt::UserRole).toULongLong()));
    return rows;
}

// A text of several lines as the box shows it.
QString BoxText(const std::string& text)
{
    QString q = ToQ(text);
    // CR LF pairs become single line feeds for the box.
    q.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return q;
}

} // namespace

CTodayDialog::CTodayDialog(BookContext& context, const CCorvaneDoc& doc, QWidget* parent)
    : QDialog(parent), context_(context), doc_(doc), sortColumn_(kTodayDefaultSortColumn)
{
    setWindowTitle(ToQ(Cp("Список заданий и напоминаний на сегодня...")));
    setWindowIcon(Icon("today"));
    // The sound starts with the dialog and plays until done or the destructor stops it.
    sound_.Stop(true);
    sound_.SetFile("remind.wav");
    sound_.Start();

    const AppSettings& s = context_.settings;
    today_ = MakeList(this, {ToQ(Cp("Дата-время")), ToQ(Cp("Повтор")), ToQ(Cp("Событие")), ToQ(Cp("Тип"))});
    const int widths[] = {s.widthDTToday, s.widthRepeatToday, s.widthEventToday, s.widthTypeToday};
    for (int c = 0; c < kTodayColumnCount; ++c)
        today_->header()->resizeSection(c, std::max(widths[c], 20));
    today_->header()->setSectionsClickable(true);
    today_->header()->setSortIndicatorShown(true);
    connect(today_->header(), &QHeaderView::sectionClicked, this, &CTodayDialog::SortBy);
    connect(today_, &QTreeWidget::currentItemChanged, this, &CTodayDialog::ShowDescription);

    reminders_ = MakeList(this, {ToQ(Cp("Дата-время")), ToQ(Cp("Событие"))});
    reminders_->header()->resizeSection(0, kReminderDateWidth);
    reminders_->header()->resizeSection(1, kReminderNameWidth);
    // The reminder list keeps MakeTodayList's order, so its headers don't sort.
    reminders_->header()->setSectionsClickable(false);

    description_ = new QPlainTextEdit(this);
    description_->setReadOnly(true);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(ToQ(Cp("OK")), QDialogButtonBox::AcceptRole);
    buttons->addButton(ToQ(Cp("Отмена")), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(ToQ(Cp("Задания на сегодня:")), this));
    layout->addWidget(today_, 3);
    layout->addWidget(new QLabel(ToQ(Cp("Напоминания о предстоящих событиях:")), this));
    layout->addWidget(reminders_, 2);
    layout->addWidget(new QLabel(ToQ(Cp("Описание:")), this));
    layout->addWidget(description_, 2);
    layout->addWidget(buttons);
    resize(640, 520);

    Fill();
}

CTodayDialog::~CTodayDialog()
{
    sound_.Stop(true);
    AppSettings& s = context_.settings;
    // These are the same four settings fields the constructor read, written back in column order.
    int* widths[] = {&s.widthDTToday, &s.widthRepeatToday, &s.widthEventToday, &s.widthTypeToday};
    for (int c = 0; c < kTodayColumnCount; ++c)
        *widths[c] = today_->header()->sectionSize(c);
}

void CTodayDialog::done(int result)
{
    // The sound stops as soon as OK, Cancel or Escape closes the dialog, not only when the dialog
    // is destroyed.
    sound_.Stop(true);
    QDialog::done(result);
}

void CTodayDialog::SortBy(int column)
{
    // Clicks outside the four columns are ignored.
    if (column < 0 || column >= kTodayColumnCount)
        return;
    sortColumn_ = column;
    Fill();
}

void CTodayDialog::Fill()
{
    const CalendarCollection& calendar = doc_.calendar;
    const corvane::TodayList list = MakeTodayList(calendar, NowLocal());
    today_->clear();
    reminders_->clear();

    std::vector<size_t> rows = list.today;
    // Sorting by index first means SortTodayRows always starts from the same order, whatever order
    // MakeTodayList returned.
    std::sort(rows.begin(), rows.end());
    SortTodayRows(calendar, rows, sortColumn_);
    for (size_t i : rows) {
        const CalendarEntry& e = calendar.entries[i];
        AddRow(today_, i,
               {ToQ(FormatEntryDate(e)), ToQ(RecurrenceName(e.recurrence)), ToQ(e.name), ToQ(PlannerTypeName(e.type))},
               TypeIcon(e.type));
    }
    const QIcon reminder = Icon("datetime");
    // The reminders go in MakeTodayList's order, all with one shared icon.
    for (size_t i : list.reminders) {
        const CalendarEntry& e = calendar.entries[i];
        AddRow(reminders_, i, {ToQ(FormatEntryDate(e)), ToQ(e.name)}, reminder);
    }
    today_->header()->setSortIndicator(sortColumn_, Qt::AscendingOrder);

    // Making the first today row current fires currentItemChanged, which fills the description;
    // with no today rows, the old text is cleared here because ShowDescription returns early on a
    // null item.
    if (today_->topLevelItemCount() > 0) {
        today_->setCurrentItem(today_->topLevelItem(0));
        today_->setFocus();
    } else {
        description_->clear();
    }
    if (reminders_->topLevelItemCount() > 0) {
        reminders_->setCurrentItem(reminders_->topLevelItem(0));
        // Focus moves to the reminders only when there are no today rows; otherwise the today list
        // keeps it.
        if (today_->topLevelItemCount() == 0)
            reminders_->setFocus();
    }
}

void CTodayDialog::ShowDescription()
{
    const QTreeWidgetItem* item = today_->currentItem();
    if (!item)
        return;
    const size_t i = size_t(item->data(0, Qt::UserRole).toULongLong());
    // The stored index is checked against the entries; an out-of-range one leaves the previous
    // text showing.
    if (i < doc_.calendar.entries.size())
        description_->setPlainText(BoxText(TodayDescription(doc_.calendar.entries[i])));
}

std::vector<size_t> CTodayDialog::TodayRows() const
{
    return RowsOf(today_);
}

std::vector<size_t> CTodayDialog::ReminderRows() const
{
    return RowsOf(reminders_);
}

void ShowTodayList(BookContext& context, const CCorvaneDoc& doc, QWidget* parent)
{
    // With nothing for today, a message is shown instead of an empty dialog.
    if (!HasTodayItems(doc.calendar)) {
        ShowMessage(IDS_NO_TASKS_TODAY, MsgButtons::Ok, MsgIcon::Information);
        return;
    }
    CTodayDialog dialog(context, doc, parent);
    // When the todayDialog hook is set, it receives the built dialog in place of exec().
    if (Hooks().todayDialog)
        Hooks().todayDialog(dialog);
    else
        dialog.exec();
}

} // namespace corvane::app
