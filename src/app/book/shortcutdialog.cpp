/*
 * Shows the document's shortcuts that are not marked deleted, each with its name and the name of
 * the group it targets, and lets the user rename or remove them. A rename made in place reaches
 * the document through OnItemChanged and RenameShortcut. The Delete button asks first, then calls
 * RemoveShortcut and drops the row. Each row keeps its index into doc_->shortcuts. OK and Cancel
 * only close the dialog.
 */
#include "app/book/shortcutdialog.h"

#include "app/common/messages.h"
#include "book/grouptree.h"
#include "platform/gui/qtext.h"
#include "base/text.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace corvane::app {

namespace {

// Grid lines under the rows, drawn over the style's own cell (a style sheet
// on the items would take the selection colours away from the style).
class CGridLineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The style paints the whole cell first, selection included, and the line goes along the
    // cell's bottom edge; save and restore keep the pen change out of later painting.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        painter->save();
        painter->setPen(option.palette.color(QPalette::Midlight));
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->restore();
    }
};

} // namespace

CShortcutDialog::CShortcutDialog(CCorvaneDoc* doc, QWidget* parent)
    : QDialog(parent), doc_(doc), list_(new QTreeWidget(this))
{
    setWindowTitle(ToQ(Cp("Управление ярлыками...")));
    list_->setColumnCount(2);
    list_->setHeaderLabels({ToQ(Cp("Имя ярлыка")), ToQ(Cp("Название группы"))});
    list_->header()->resizeSection(0, 200);
    list_->header()->resizeSection(1, 200);
    list_->setRootIsDecorated(false);
    list_->setAllColumnsShowFocus(true);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Only the edit key or the Edit button starts a rename, so clicks just select.
    list_->setEditTriggers(QAbstractItemView::EditKeyPressed);
    list_->setItemDelegate(new CGridLineDelegate(list_));

    // While filling_ is set, OnItemChanged ignores every change, so building the rows renames
    // nothing.
    filling_ = true;
    // Deleted shortcuts are skipped, so a row's position can differ from its vector index:
    // shortcuts [a, b deleted, c] give rows a with 0 and c with 2.
    for (size_t i = 0; i < doc_->shortcuts.size(); ++i) {
        const GroupShortcut& s = doc_->shortcuts[i];
        if (s.deleted)
            continue;
        auto* item = new QTreeWidgetItem(list_);
        item->setText(0, ToQ(s.name));
        // A target without a parent is shown by the document's title; a shortcut without a target
        // gets an empty group column.
        item->setText(1, s.target ? ToQ(s.target->parent ? s.target->name : doc_->Title()) : QString());
        item->setToolTip(0, item->text(0));
        item->setToolTip(1, item->text(1));
        item->setData(0, Qt::UserRole, qulonglong(i));
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    filling_ = false;
    // The first row becomes current so that Edit and Delete have an item to act on.
    if (list_->topLevelItemCount() > 0)
        list_->setCurrentItem(list_->topLevelItem(0));
    connect(list_, &QTreeWidget::itemChanged, this, &CShortcutDialog::OnItemChanged);

    auto* edit = new QPushButton(ToQ(Cp("Изменить")), this);
    auto* remove = new QPushButton(ToQ(Cp("Удалить")), this);
    connect(edit, &QPushButton::clicked, this, &CShortcutDialog::OnEdit);
    connect(remove, &QPushButton::clicked, this, &CShortcutDialog::OnDelete);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(ToQ(Cp("OK")), QDialogButtonBox::AcceptRole);
    buttons->addButton(ToQ(Cp("Отмена")), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* side = new QVBoxLayout;
    side->addWidget(edit);
    side->addWidget(remove);
    side->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(list_, 1);
    top->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);
    resize(560, 320);
    list_->setFocus();
}

void CShortcutDialog::OnEdit()
{
    QTreeWidgetItem* item = list_->currentItem();
    if (!item)
        return;
    list_->setFocus();
    list_->editItem(item, 0);
}

void CShortcutDialog::OnItemChanged(QTreeWidgetItem* item, int column)
{
    // Only name edits count, and none made while the rows are filled.
    if (filling_ || column != 0)
        return;
    const size_t i = item->data(0, Qt::UserRole).toULongLong();
    RenameShortcut(*doc_, i, FromQ(item->text(0)));
}

void CShortcutDialog::OnDelete()
{
    QTreeWidgetItem* item = list_->currentItem();
    if (!item)
        return;
    // Only Yes goes on; No and Cancel both keep the shortcut.
    if (ShowMessage(Cp("Удалить ярлык из списка?"), MsgButtons::YesNoCancel, MsgIcon::Question, 1) != MsgResult::Yes)
        return;
    const size_t i = item->data(0, Qt::UserRole).toULongLong();
    RemoveShortcut(*doc_, i);
    delete item;
    // After the row is deleted, the first remaining row is made current again.
    if (list_->topLevelItemCount() > 0)
        list_->setCurrentItem(list_->topLevelItem(0));
}

} // namespace corvane::app
