// "Управление ярлыками...": rename and remove the book's group shortcuts.
// Every change goes to the book's shortcut list at once.
#pragma once

#include "book/document.h"

#include <QDialog>

class QTreeWidget;
class QTreeWidgetItem;
class QPushButton;

namespace corvane::app {

class CShortcutDialog : public QDialog {
    Q_OBJECT
public:
    CShortcutDialog(CCorvaneDoc* doc, QWidget* parent = nullptr);

    QTreeWidget* List() const { return list_; }
    // "Изменить": starts editing the selected item's name.
    void OnEdit();
    // "Удалить": asks, then marks the selected shortcut broken.
    void OnDelete();

private:
    void OnItemChanged(QTreeWidgetItem* item, int column);

    CCorvaneDoc* doc_;
    QTreeWidget* list_;
    bool filling_ = false;
};

} // namespace corvane::app
