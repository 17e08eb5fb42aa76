// The cell painter of the records list: the ordinary cell in the top part of
// the row, the row's colour over the whole height (the preview is drawn by
// the list).
#pragma once

#include <QStyledItemDelegate>

namespace corvane::app {

class CRecordList;

class CRecordDelegate : public QStyledItemDelegate {
public:
    explicit CRecordDelegate(CRecordList* list);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The height of a row without its preview.
    static int BaseHeight(const QStyleOptionViewItem& option);

private:
    CRecordList* list_;
};

} // namespace corvane::app
