/*
 * Presents search results as a flat three-column table. SetResults swaps in a whole result set
 * inside a model reset, and data converts a cell's text only when a view asks for it. Icons appear
 * in column 0 only, chosen by the row's entry type.
 */
#include "app/records/searchmodel.h"

#include "app/records/recordicons.h"
#include "platform/gui/qtext.h"

#include <vector>

namespace corvane::app {

void CSearchResultsModel::SetResults(SearchResults results)
{
    beginResetModel();
    results_ = std::move(results);
    endResetModel();
}

int CSearchResultsModel::rowCount(const QModelIndex& parent) const
{
    // Flat table: only the invisible root has rows, and no row has children.
    return parent.isValid() ? 0 : int(results_.size());
}

int CSearchResultsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant CSearchResultsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || size_t(index.row()) >= results_.size())
        return {};
    const size_t row = size_t(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: return ToQ(results_.Text(row, index.column()));
    case Qt::DecorationRole: {
        if (index.column() != 0)
            return {};
        // Filled on the first decoration request with one icon per entry type, indexed by the
        // type's integer value, and shared by every model instance.
        static std::vector<QIcon> icons;
        if (icons.empty())
            for (int i = 0; i < kSearchEntryCount; ++i)
                icons.push_back(SearchEntryIcon(static_cast<SearchEntry>(i)));
        const int type = static_cast<int>(results_.rows[row].type);
        // A type outside 0..kSearchEntryCount-1 gets no icon rather than an index past the vector.
        return type >= 0 && type < kSearchEntryCount ? QVariant(icons[size_t(type)]) : QVariant();
    }
    default: return {};
    }
}

QVariant CSearchResultsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case 0: return QString::fromUtf8("Запись");
    case 1: return QString::fromUtf8("Группа");
    case 2: return QString::fromUtf8("Тип");
    default: return {};
    }
}

} // namespace corvane::app
