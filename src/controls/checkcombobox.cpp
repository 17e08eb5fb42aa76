/*
 * A combo box whose drop-down list is a set of check boxes. Items keep their state in a
 * QStandardItemModel. Clicks and Space in the open list toggle items without closing it. The
 * closed box shows the comma-joined names of the checked items instead of a current item. Event
 * filters on the list view and its viewport take the input, and pressedInList_, cleared by
 * showPopup, lets only a press made inside the open list toggle on release. Every check change in
 * the model repaints the box and emits checksChanged.
 */
#include "controls/checkcombobox.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace corvane::controls {

CCheckComboBox::CCheckComboBox(QWidget* parent) : QComboBox(parent), model_(new QStandardItemModel(this))
{
    setModel(model_);
    // The combo box's own list delegate draws no check boxes.
    setItemDelegate(new QStyledItemDelegate(this));
    setIconSize(QSize(16, 16));
    // Both filters are needed: mouse events arrive at the viewport, key events at the view.
    view()->viewport()->installEventFilter(this);
    view()->installEventFilter(this);
    connect(model_, &QStandardItemModel::itemChanged, this, [this] {
        update();
        emit checksChanged();
    });
}

void CCheckComboBox::showPopup()
{
    pressedInList_ = false;
    QComboBox::showPopup();
}

void CCheckComboBox::AddCheckItem(const QIcon& icon, const QString& text, bool checked)
{
    auto* item = new QStandardItem(icon, text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setData(checked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    // Signals are blocked while the item is appended, so adding an item does not count as a check
    // change; update() repaints instead.
    const QSignalBlocker block(model_);
    model_->appendRow(item);
    update();
}

bool CCheckComboBox::IsChecked(int index) const
{
    const QStandardItem* item = model_->item(index);
    return item && item->checkState() == Qt::Checked;
}

void CCheckComboBox::SetChecked(int index, bool checked)
{
    // An index outside the model is ignored.
    if (QStandardItem* item = model_->item(index); item && IsChecked(index) != checked)
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void CCheckComboBox::Toggle(int index)
{
    SetChecked(index, !IsChecked(index));
}

QString CCheckComboBox::Summary() const
{
    QStringList marked;
    for (int i = 0; i < model_->rowCount(); ++i)
        if (IsChecked(i))
            marked << model_->item(i)->text();
    return marked.isEmpty() ? QString::fromUtf8("(нет)") : marked.join(QStringLiteral(", "));
}

bool CCheckComboBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view()->viewport() && event->type() == QEvent::MouseButtonPress) {
        pressedInList_ = true;
        // The press is swallowed so the view neither selects nor closes. It only records that the
        // click began in the list.
        return true;
    }
    if (watched == view()->viewport() && event->type() == QEvent::MouseButtonRelease) {
        // The release of the click that opened the list toggles nothing.
        if (pressedInList_) {
            const QModelIndex i = view()->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
            if (i.isValid() && isEnabled())
                Toggle(i.row());
        }
        pressedInList_ = false;
        return true; // the list stays open
    }
    if (watched == view() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Space) {
            if (view()->currentIndex().isValid())
                Toggle(view()->currentIndex().row());
            // Space is consumed so the view does not act on it. Other keys keep their default
            // handling.
            return true;
        }
    }
    return QComboBox::eventFilter(watched, event);
}

void CCheckComboBox::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The label shows the summary and no icon, whatever item the combo box holds as current.
    option.currentText = Summary();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

} // namespace corvane::controls
