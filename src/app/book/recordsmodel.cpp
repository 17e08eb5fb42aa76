/*
 * Serves the records of one group as table rows, keeping only the array positions of live records
 * so each row maps back to the group's record array. Visible columns and per-kind row colours come
 * from the settings, and preview heights are measured lazily and cached per row. As a document
 * observer, it brackets record changes of its group with a model reset and drops the group when
 * the tree is reset or the group's branch is removed. Drag-out packs the rows' positions as record
 * data; a group dropped from the same document becomes a shortcut.
 */
#include "app/book/recordsmodel.h"

#include "app/book/corvaneview.h"
#include "base/text.h"
#include "platform/gui/qtext.h"
#include "records/recordops.h"

#include <QFontMetrics>
#include <QIcon>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace corvane::app {

// The stored value holds red in the low byte, then green, then blue; the top byte is ignored.
// Example: 0x00FF8040 gives red 0x40, green 0x80, blue 0xFF.
QColor FromColourRef(uint32_t c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

namespace {

// Pictures of the record kinds (index 1 person, 2 company, 3 note, 4 link).
QIcon KindIcon(int index)
{
    // The five pictures are drawn once, on first use. Index 0 stays a blank transparent square,
    // and any index outside 0 to 4 is clamped, so 7 gives the globe.
    static std::vector<QIcon> icons;
    if (icons.empty()) {
        for (int i = 0; i <= 4; ++i) {
            QPixmap pm(16, 16);
            pm.fill(Qt::transparent);
            QPainter p(&pm);
            p.setRenderHint(QPainter::Antialiasing);
            switch (i) {
            case 1: // a person
                p.setPen(QColor(60, 90, 150));
                p.setBrush(QColor(110, 150, 220));
                p.drawEllipse(QRectF(5, 1.5, 6, 6));
                p.drawRoundedRect(QRectF(2.5, 9, 11, 6), 3, 3);
                break;
            case 2: // a building
                p.setPen(QColor(60, 110, 60));
                p.setBrush(QColor(120, 180, 120));
                p.drawRect(QRectF(3.5, 2.5, 9, 12));
                p.setPen(Qt::white);
                for (int y = 5; y < 13; y += 3) {
                    p.drawPoint(QPointF(6, y));
                    p.drawPoint(QPointF(10, y));
                }
                break;
            case 3: // a note
                p.setPen(QColor(150, 80, 150));
                p.setBrush(QColor(255, 240, 180));
                p.drawRect(QRectF(3.5, 1.5, 9, 13));
                p.setPen(QColor(150, 80, 150));
                for (int y = 5; y <= 11; y += 3)
                    p.drawLine(QPointF(5.5, y), QPointF(10.5, y));
                break;
            case 4: // a globe
                p.setPen(QColor(40, 90, 170));
                p.setBrush(QColor(150, 200, 250));
                p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
                p.drawLine(QPointF(2.5, 8), QPointF(13.5, 8));
                p.drawEllipse(QRectF(5.5, 2.5, 5, 11));
                break;
            default: break;
            }
            icons.push_back(QIcon(pm));
        }
    }
    return icons[size_t(std::clamp(index, 0, 4))];
}

} // namespace

// ---- columns ---------------------------------------------------------------------

QString ColumnHeader(int column)
{
    return QString::fromUtf8(ColumnHeaderText(column));
}

int TypicalColumnWidth(int column, const QFontMetrics& cells, const QFontMetrics& header)
{
    // What a cell of the column typically holds at its longest.
    const char* sample = "";
    switch (column) {
    case ColType: break;
    case ColHeading: return 0;
    case ColName: sample = "Константин Петрович"; break;
    case ColMiddleName: sample = "Владимирович"; break;
    case ColPhone:
    case ColMobile:
    case ColWorkPhone: sample = "+7 (495) 111-22-33"; break;
    case ColEmail: sample = "konstantin.petrov@example.ru"; break;
    case ColWww: sample = "https://www.example.ru/"; break;
    case ColIcq: sample = "123-456-789"; break;
    case ColCreated: sample = "28.12.24 23:59"; break;
    default: break;
    }
    constexpr int kCellPadding = 14; // the cell's margins and focus frame
    constexpr int kHeaderPadding = 26; // the margins and the sort arrow
    // The kind column holds only a 16-pixel picture plus the cell padding.
    const int content =
        column == ColType ? 16 + kCellPadding : cells.horizontalAdvance(QString::fromUtf8(sample)) + kCellPadding;
    // A short header is shown whole; a longer one ("Мобильный (факс)") may
    // be elided rather than widen a column of phone numbers by half.
    const int title = header.horizontalAdvance(ColumnHeader(column).trimmed()) + kHeaderPadding;
    // The header may widen the column by at most a quarter of its content width. Example: content
    // 100 and title 140 give max(100, min(140, 125)) = 125; a title of 110 gives 110.
    return std::max(content, std::min(title, content * 5 / 4));
}

size_t DropRecordsOnGroup(const DragRecords& drag, CCorvaneDoc& targetDoc, BookGroup& target, bool move)
{
    // The move flag picks the Move effect over Copy; the result is whatever DropRecords returns.
    return DropRecords(*drag.doc, *drag.group, drag.positions, targetDoc, target,
                       move ? DropEffect::Move : DropEffect::Copy);
}

bool CanDropRecordsOn(const BookGroup* source, const BookGroup* target)
{
    // A null source never allows a drop; otherwise any effect other than None does.
    return source && RecordDropEffect(*source, target, false) != DropEffect::None;
}

// ---- model -------------------------------------------------------------------

CRecordsModel::CRecordsModel(CCorvaneDoc* doc, const AppSettings& settings, QObject* parent)
    : QAbstractTableModel(parent), doc_(doc)
{
    TakeSettings(settings);
    // The model registers with the document here and unregisters in the destructor, so doc_ must
    // not be null and the document must outlive the model.
    doc_->AddObserver(this);
}

void CRecordsModel::TakeSettings(const AppSettings& settings)
{
    columns_ = VisibleColumns(settings);
    colours_[0] = FromColourRef(settings.clrPerson);
    colours_[1] = FromColourRef(settings.clrCompany);
    colours_[2] = FromColourRef(settings.clrNote);
    colours_[3] = FromColourRef(settings.clrLink);
    colours_[4] = FromColourRef(settings.clrNoteText);
}

void CRecordsModel::ApplySettings(const AppSettings& settings)
{
    // The column set may change, so the whole model is reset rather than signalled cell by cell.
    beginResetModel();
    TakeSettings(settings);
    Rebuild();
    endResetModel();
}

CRecordsModel::~CRecordsModel()
{
    doc_->RemoveObserver(this);
}

void CRecordsModel::SetGroup(BookGroup* group)
{
    beginResetModel();
    group_ = group;
    Rebuild();
    endResetModel();
}

void CRecordsModel::Rebuild()
{
    rows_.clear();
    // A rich-text note group shows no rows. Example: records [live, not live, live] give rows_ {0,
    // 2}, and each cached preview height starts at -1.
    if (group_ && group_->type != GroupType::RtfNote)
        for (size_t i = 0; i < group_->records.size(); ++i)
            if (group_->records[i].IsLive())
                rows_.push_back(i);
    previewHeights_.assign(rows_.size(), -1);
}

const BookRecord* CRecordsModel::RecordAt(int row) const
{
    // This also returns null for a row whose stored position lies past the end of the record
    // array.
    if (!group_ || row < 0 || row >= int(rows_.size()) || rows_[size_t(row)] >= group_->records.size())
        return nullptr;
    return &group_->records[rows_[size_t(row)]];
}

int CRecordsModel::RowOfId(int32_t id) const
{
    // A linear scan of the shown rows; it returns -1 when no row has the id.
    for (size_t r = 0; r < rows_.size(); ++r)
        if (group_->records[rows_[r]].id == id)
            return int(r);
    return -1;
}

int CRecordsModel::RecordColumnAt(int section) const
{
    return section >= 0 && section < int(columns_.size()) ? columns_[size_t(section)] : -1;
}

int CRecordsModel::ColumnOf(int recordColumn) const
{
    auto it = std::find(columns_.begin(), columns_.end(), recordColumn);
    return it == columns_.end() ? -1 : int(it - columns_.begin());
}

void CRecordsModel::SetPreviewFont(const QFont& font)
{
    previewFont_ = font;
    // Only the cached heights are invalidated; no model signal is emitted.
    std::fill(previewHeights_.begin(), previewHeights_.end(), -1);
}

int CRecordsModel::PreviewHeight(int row) const
{
    if (row < 0 || row >= int(previewHeights_.size()))
        return 0;
    // Rows out of range measure 0. An empty preview text takes 4 pixels; otherwise the height is
    // the line count, capped at 3, times the line spacing, plus 4. Example: four lines at 15-pixel
    // spacing give 3 × 15 + 4 = 49.
    int& h = previewHeights_[size_t(row)];
    if (h < 0) {
        const BookRecord* r = RecordAt(row);
        const std::string text = r ? RecordPreviewMeasureText(r->info) : std::string();
        if (text.empty()) {
            h = 4;
        } else {
            const int lines = int(std::count(text.begin(), text.end(), '\n')) + 1;
            const QFontMetrics fm(previewFont_);
            h = std::min(lines, 3) * fm.lineSpacing() + 4;
        }
    }
    return h;
}

int CRecordsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}
int CRecordsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant CRecordsModel::data(const QModelIndex& index, int role) const
{
    const BookRecord* r = RecordAt(index.row());
    if (!r || index.column() >= int(columns_.size()))
        return {};
    const int column = columns_[size_t(index.column())];
    switch (role) {
    // The kind column has a picture and no text; every other column has text and no picture.
    case Qt::DisplayRole: return column == ColType ? QVariant() : QVariant(ToQ(CellText(*r, column)));
    case Qt::DecorationRole: return column == ColType ? QVariant(KindIcon(RecordIconIndex(r->kind))) : QVariant();
    case Qt::BackgroundRole: {
        switch (r->kind) {
        case RecordKind::Person: return colours_[0];
        case RecordKind::Company: return colours_[1];
        case RecordKind::Note: return colours_[2];
        case RecordKind::Link: return colours_[3];
        }
        // A kind outside the four named ones gets a black background.
        return QColor(Qt::black);
    }
    case Qt::ForegroundRole: return QColor(Qt::black);
    case PreviewRole: return ToQ(RecordPreviewText(r->info));
    case PositionRole: return qulonglong(rows_[size_t(index.row())]);
    default: return {};
    }
}

QVariant CRecordsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::ToolTipRole) || section < 0
        || section >= int(columns_.size()))
        return {};
    // The tool tip gives a header in full when the column elides it.
    const QString header = ColumnHeader(columns_[size_t(section)]);
    // The display text is passed on as stored, while the tool tip and TypicalColumnWidth use it
    // trimmed of surrounding spaces.
    return role == Qt::ToolTipRole ? header.trimmed() : header;
}

Qt::ItemFlags CRecordsModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
}

Qt::DropActions CRecordsModel::supportedDragActions() const
{
    return Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
}
Qt::DropActions CRecordsModel::supportedDropActions() const
{
    return Qt::LinkAction | Qt::CopyAction | Qt::MoveAction;
}
QStringList CRecordsModel::mimeTypes() const
{
    return {kGroupMime};
}

QMimeData* CRecordsModel::mimeData(const QModelIndexList& indexes) const
{
    if (!group_)
        return nullptr;
    std::vector<size_t> positions;
    // Only column-0 indexes count, so a row selected in every column is packed once, and rows past
    // the end are skipped. No group or no rows gives null, which makes startDrag stop.
    for (const QModelIndex& i : indexes)
        if (i.column() == 0 && i.row() < int(rows_.size()))
            positions.push_back(rows_[size_t(i.row())]);
    if (positions.empty())
        return nullptr;
    return MakeRecordsMime(doc_, group_, positions);
}

bool CRecordsModel::canDropMimeData(const QMimeData* data, Qt::DropAction, int, int, const QModelIndex&) const
{
    DragGroup g;
    // Only group data from this same document is accepted, and only when the group has a parent,
    // so the root group is refused. The action, row and column play no part.
    return ReadGroupMime(data, g) && g.doc == doc_ && g.group->parent != nullptr;
}

bool CRecordsModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                 const QModelIndex& parent)
{
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    DragGroup g;
    // The data is read again because canDropMimeData keeps its parse local.
    ReadGroupMime(data, g);
    const bool made = DropGroupAsShortcut(*doc_, *g.group);
    if (made)
        emit shortcutDropped();
    return made;
}

void CRecordsModel::RecordsAboutToChange(BookGroup* group)
{
    // resetting_ pairs the begin with the end. A repeated notice does not begin a second reset, a
    // change notice with no reset open is ignored, and changes to other groups pass by.
    if (group == group_ && !resetting_) {
        resetting_ = true;
        beginResetModel();
    }
}

void CRecordsModel::RecordsChanged(BookGroup* group)
{
    if (group == group_ && resetting_) {
        Rebuild();
        endResetModel();
        resetting_ = false;
    }
}

void CRecordsModel::TreeAboutToBeReset()
{
    SetGroup(nullptr);
}

void CRecordsModel::GroupsAboutToBeRemoved(BookGroup* parent, int first, int last)
{
    if (!group_)
        return;
    // first and last are inclusive indexes into the parent's children; the model lets go of its
    // group when that group lies within any of them.
    for (int i = first; i <= last; ++i)
        if (group_->IsDescendantOf(parent->children[size_t(i)].get())) {
            SetGroup(nullptr);
            return;
        }
}

} // namespace corvane::app
