// The header of the records list: a text longer than its section ends in
// "..." before the sort arrow instead of running under it.
#pragma once

#include <QHeaderView>

namespace corvane::app {

class CRecordHeader : public QHeaderView {
public:
    explicit CRecordHeader(QWidget* parent);

protected:
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override;
};

} // namespace corvane::app
