// The rows of a search as a table model over the core's results: the
// texts are converted only for the rows on screen, so a search with a
// hundred thousand hits opens and sorts at once.
#pragma once

#include "records/search.h"

#include <QAbstractTableModel>

namespace corvane::app {

class CSearchResultsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void SetResults(SearchResults results);
    void Clear() { SetResults({}); }
    const SearchResults& Results() const { return results_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    SearchResults results_;
};

} // namespace corvane::app
