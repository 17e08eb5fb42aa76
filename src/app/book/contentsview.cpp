#include "app/book/contentsview.h"

#include "app/book/corvaneframe.h"
#include "app/main/commands.h"
#include "app/book/corvaneview.h"
#include "app/common/messages.h"
#include "platform/gui/qtext.h"
#include "base/strings.h"
#include "platform/gui/shell.h"
#include "base/text.h"
#include "records/recordops.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDragMoveEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyleOptionHeader>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace corvane::app {

namespace {

QColor FromColourRef(uint32_t c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

// Pictures of the record kinds (index 1 person, 2 company, 3 note, 4 link).
QIcon KindIcon(int index)
{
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

// The cell painter: the ordinary cell in the top part of the row, the row's
// colour over the whole height (the preview is drawn by the list).
class CRecordDelegate : public QStyledItemDelegate {
public:
    explicit CRecordDelegate(CRecordList* list)
        : QStyledItemDelegate(list)
        , list_(list)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Cheap on purpose: asked for every cell of every row shown.
        return QSize(list_->header()->sectionSize(index.column()),
                     BaseHeight(option) + list_->RecordsModel()->PreviewHeight(index.row()));
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QVariant bg = index.data(Qt::BackgroundRole);
        if (bg.canConvert<QColor>())
            painter->fillRect(option.rect, bg.value<QColor>());
        QStyleOptionViewItem top = option;
        top.rect.setHeight(std::min(option.rect.height(), BaseHeight(option)));
        QStyledItemDelegate::paint(painter, top, index);
    }

    static int BaseHeight(const QStyleOptionViewItem& option)
    {
        return std::max(option.fontMetrics.height() + 6, 20);
    }

private:
    CRecordList* list_;
};

// The list's header: a text longer than its section ends in "..." before
// the sort arrow instead of running under it.
class CRecordHeader : public QHeaderView {
public:
    explicit CRecordHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
    {
        setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter); // as the list's own header
    }

protected:
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override
    {
        QHeaderView::initStyleOptionForIndex(option, logicalIndex);
        QStyleOptionHeader sized = *option;
        sized.rect = QRect(sectionViewportPosition(logicalIndex), 0, sectionSize(logicalIndex), height());
        const QRect label = style()->subElementRect(QStyle::SE_HeaderLabel, &sized, this);
        if (label.width() > 0)
            option->text = option->fontMetrics.elidedText(option->text, Qt::ElideRight, label.width());
    }
};

// Opens a link (UTF-8) through the desktop, or tells the user it could not.
void OpenRecordLink(const BookContext& context, const std::string& link)
{
    const bool opened = context.openLink ? context.openLink(link) : platform::OpenLink(link);
    if (!opened)
        ShowMessage(Cp("Не удалось открыть \"") + Utf8ToCp1251(link) +
                        Cp("\": не найдена программа для этого типа ссылок."),
                    MsgButtons::Ok, MsgIcon::Error);
}

} // namespace

// ---- columns and texts -------------------------------------------------------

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
    constexpr int kCellPadding = 14;   // the cell's margins and focus frame
    constexpr int kHeaderPadding = 26; // the margins and the sort arrow
    const int content = column == ColType ? 16 + kCellPadding
                                          : cells.horizontalAdvance(QString::fromUtf8(sample)) + kCellPadding;
    // A short header is shown whole; a longer one ("Мобильный (факс)") may
    // be elided rather than widen a column of phone numbers by half.
    const int title = header.horizontalAdvance(ColumnHeader(column).trimmed()) + kHeaderPadding;
    return std::max(content, std::min(title, content * 5 / 4));
}

const std::vector<SortCommand>& SortCommands()
{
    static const std::vector<SortCommand> commands {
        {ID_SORT_BY_DATE, RecordSortKey::Created, ColCreated},
        {ID_SORT_BY_SURNAME, RecordSortKey::Surname, ColHeading},
        {ID_SORT_BY_NAME, RecordSortKey::Name, ColName},
        {ID_SORT_BY_TYPE, RecordSortKey::Kind, ColType},
    };
    return commands;
}

int HeaderSortCommand(int column)
{
    for (const SortCommand& s : SortCommands())
        if (s.column == column)
            return s.command;
    return 0;
}

int SortKeyColumn(RecordSortKey key)
{
    for (const SortCommand& s : SortCommands())
        if (s.key == key)
            return s.column;
    return ColType;
}

size_t DropRecordsOnGroup(const DragRecords& drag, CCorvaneDoc& targetDoc, BookGroup& target, bool move)
{
    return DropRecords(*drag.doc, *drag.group, drag.positions, targetDoc, target,
                       move ? DropEffect::Move : DropEffect::Copy);
}

bool CanDropRecordsOn(const BookGroup* source, const BookGroup* target)
{
    return source && RecordDropEffect(*source, target, false) != DropEffect::None;
}

// ---- model -------------------------------------------------------------------

CRecordsModel::CRecordsModel(CCorvaneDoc* doc, const AppSettings& settings, QObject* parent)
    : QAbstractTableModel(parent)
    , doc_(doc)
    , columns_(VisibleColumns(settings))
{
    colours_[0] = FromColourRef(settings.clrPerson);
    colours_[1] = FromColourRef(settings.clrCompany);
    colours_[2] = FromColourRef(settings.clrNote);
    colours_[3] = FromColourRef(settings.clrLink);
    colours_[4] = FromColourRef(settings.clrNoteText);
    doc_->AddObserver(this);
}

CRecordsModel::~CRecordsModel() { doc_->RemoveObserver(this); }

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
    if (group_ && group_->type != GroupType::RtfNote)
        for (size_t i = 0; i < group_->records.size(); ++i)
            if (group_->records[i].IsLive())
                rows_.push_back(i);
    previewHeights_.assign(rows_.size(), -1);
}

const BookRecord* CRecordsModel::RecordAt(int row) const
{
    if (!group_ || row < 0 || row >= int(rows_.size()) || rows_[size_t(row)] >= group_->records.size())
        return nullptr;
    return &group_->records[rows_[size_t(row)]];
}

int CRecordsModel::RowOfId(int32_t id) const
{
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
    std::fill(previewHeights_.begin(), previewHeights_.end(), -1);
}

int CRecordsModel::PreviewHeight(int row) const
{
    if (row < 0 || row >= int(previewHeights_.size()))
        return 0;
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

int CRecordsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }
int CRecordsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(columns_.size()); }

QVariant CRecordsModel::data(const QModelIndex& index, int role) const
{
    const BookRecord* r = RecordAt(index.row());
    if (!r || index.column() >= int(columns_.size()))
        return {};
    const int column = columns_[size_t(index.column())];
    switch (role) {
    case Qt::DisplayRole:
        return column == ColType ? QVariant() : QVariant(ToQ(CellText(*r, column)));
    case Qt::DecorationRole:
        return column == ColType ? QVariant(KindIcon(RecordIconIndex(r->kind))) : QVariant();
    case Qt::BackgroundRole: {
        switch (r->kind) {
        case RecordKind::Person: return colours_[0];
        case RecordKind::Company: return colours_[1];
        case RecordKind::Note: return colours_[2];
        case RecordKind::Link: return colours_[3];
        }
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
QStringList CRecordsModel::mimeTypes() const { return {kGroupMime}; }

QMimeData* CRecordsModel::mimeData(const QModelIndexList& indexes) const
{
    if (!group_)
        return nullptr;
    std::vector<size_t> positions;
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
    return ReadGroupMime(data, g) && g.doc == doc_ && g.group->parent != nullptr;
}

bool CRecordsModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                 const QModelIndex& parent)
{
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    DragGroup g;
    ReadGroupMime(data, g);
    const bool made = DropGroupAsShortcut(*doc_, *g.group);
    if (made)
        emit shortcutDropped();
    return made;
}

void CRecordsModel::RecordsAboutToChange(BookGroup* group)
{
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

void CRecordsModel::TreeAboutToBeReset() { SetGroup(nullptr); }

void CRecordsModel::GroupsAboutToBeRemoved(BookGroup* parent, int first, int last)
{
    if (!group_)
        return;
    for (int i = first; i <= last; ++i)
        if (group_->IsDescendantOf(parent->children[size_t(i)].get())) {
            SetGroup(nullptr);
            return;
        }
}

// ---- list ----------------------------------------------------------------------

CRecordList::CRecordList(BookContext& context, CCorvaneFrame* frame, QWidget* parent)
    : QTreeView(parent)
    , context_(context)
    , frame_(frame)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setSelectionMode(ExtendedSelection);
    setSelectionBehavior(SelectRows);
    setEditTriggers(NoEditTriggers);
    setAllColumnsShowFocus(true);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(DragDrop);
    setDefaultDropAction(Qt::CopyAction);
    setItemDelegate(new CRecordDelegate(this));
    // Scrolling by rows: the list then measures only the rows it shows.
    setVerticalScrollMode(ScrollPerItem);
    setUniformRowHeights(false);
    setHeader(new CRecordHeader(this));
    header()->setSectionsMovable(false);
    header()->setHighlightSections(false);
    header()->setTextElideMode(Qt::ElideRight);
    // A click on a header sorts through the sort commands, which the list
    // carries out itself; the view's own sorting stays off.
    header()->setSectionsClickable(true);
    header()->setSortIndicatorShown(true);
}

CRecordsModel* CRecordList::RecordsModel() const { return static_cast<CRecordsModel*>(model()); }

std::vector<size_t> CRecordList::SelectedPositions() const
{
    std::vector<size_t> out;
    if (!selectionModel())
        return out;
    QModelIndexList rows = selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    for (const QModelIndex& i : rows)
        out.push_back(RecordsModel()->PositionOf(i.row()));
    return out;
}

void CRecordList::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QTreeView::drawRow(painter, option, index);
    const QString preview = index.siblingAtColumn(0).data(PreviewRole).toString();
    if (preview.isEmpty())
        return;
    const int base = CRecordDelegate::BaseHeight(option);
    QRect r = option.rect;
    r.setTop(r.top() + base);
    r.setLeft(r.left() + previewIndent - header()->offset());
    r.setRight(std::min(r.right(), viewport()->width()) - 4);
    r.adjust(0, 2, 0, -2);
    if (r.height() <= 0)
        return;
    painter->save();
    if (selectionModel()->isRowSelected(index.row(), index.parent())) {
        // A light band keeps the preview of a selected row readable.
        QColor band = palette().highlight().color();
        band.setAlpha(50);
        painter->fillRect(QRect(option.rect.left(), option.rect.top() + base, option.rect.width(),
                                option.rect.height() - base),
                          band);
    }
    painter->setFont(previewFont);
    painter->setPen(previewColour);
    // Word break inside the rectangle; the last visible line ends in an
    // ellipsis when the text does not fit.
    const QFontMetrics fm(previewFont);
    const int maxLines = std::max(1, r.height() / fm.lineSpacing());
    QStringList lines;
    for (const QString& para : preview.split('\n')) {
        QString rest = para;
        rest.replace('\t', QStringLiteral("    "));
        rest.remove('\r');
        do {
            int fit = rest.size();
            while (fit > 0 && fm.horizontalAdvance(rest.left(fit)) > r.width()) {
                const int space = rest.lastIndexOf(' ', fit - 1);
                fit = space > 0 ? space : fit - 1;
            }
            if (fit <= 0)
                fit = 1;
            lines << rest.left(fit);
            rest = rest.mid(fit).trimmed();
        } while (!rest.isEmpty() && lines.size() <= maxLines);
        if (lines.size() > maxLines)
            break;
    }
    for (int i = 0; i < lines.size() && i < maxLines; ++i) {
        QString line = lines[i];
        if (i == maxLines - 1 && lines.size() > maxLines)
            line = fm.elidedText(line + QStringLiteral("…"), Qt::ElideRight, r.width());
        painter->drawText(QRect(r.left(), r.top() + i * fm.lineSpacing(), r.width(), fm.lineSpacing()),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, line);
    }
    painter->restore();
}

void CRecordList::keyPressEvent(QKeyEvent* event)
{
    if (event->modifiers() == Qt::NoModifier) {
        if (event->key() == Qt::Key_Tab) {
            if (frame_)
                frame_->FocusTree();
            return;
        }
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && frame_) {
            frame_->OnCommand(ID_RECORDS);
            return;
        }
    }
    QTreeView::keyPressEvent(event);
}

void CRecordList::contextMenuEvent(QContextMenuEvent* event)
{
    if (!frame_)
        return;
    const QModelIndex i = indexAt(event->pos());
    QMenu menu(this);
    if (!i.isValid()) {
        frame_->FillMenu(menu,
                         {ID_RECORDS, kSeparator, ID_ADD_PERSON, ID_ADD_COMPANY, ID_ADD_NOTE, ID_ADD_LINK, kSeparator,
                          ID_SORT_BY_DATE, ID_SORT_BY_TYPE, ID_SORT_BY_SURNAME, ID_SORT_BY_NAME, kSeparator,
                          ID_SORT_ASCENDING, ID_SORT_DESCENDING},
                         ID_ADD_PERSON);
    } else {
        if (!selectionModel()->isRowSelected(i.row(), {}))
            setCurrentIndex(i);
        frame_->FillMenu(menu,
                         {ID_RECORDS, kSeparator, ID_RECORD_ICQ, ID_RECORD_MAIL, ID_RECORD_PAGE, ID_RECORD_DIAL,
                          kSeparator, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_CLEAR, kSeparator, ID_RECORD_PROPERTIES},
                         ID_RECORDS);
    }
    menu.exec(event->globalPos());
}

void CRecordList::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QModelIndex i = indexAt(event->position().toPoint());
    if (!i.isValid() || !frame_) {
        QTreeView::mouseDoubleClickEvent(event);
        return;
    }
    if (!frame_->Contents()->OpenLinkOfRow(i.row()))
        frame_->OnCommand(ID_RECORDS);
}

void CRecordList::startDrag(Qt::DropActions)
{
    // The tree's drop copies or moves the records; the list never removes
    // rows on its own.
    QMimeData* mime = model()->mimeData(selectionModel()->selectedRows());
    if (!mime)
        return;
    context_.ShowStatus(ToQ(Str(IDS_DRAG_RECORDS)));
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
    // Whatever the outcome, the book counts as changed.
    if (RecordsModel()->Doc())
        RecordsModel()->Doc()->SetModified(true);
    context_.ShowStatus({});
}

void CRecordList::dragEnterEvent(QDragEnterEvent* event)
{
    DragGroup g;
    if (ReadGroupMime(event->mimeData(), g) && RecordsModel()->canDropMimeData(event->mimeData(), Qt::LinkAction, -1, -1, {})) {
        event->setDropAction(Qt::LinkAction);
        event->accept();
        return;
    }
    event->ignore();
}

void CRecordList::dragMoveEvent(QDragMoveEvent* event)
{
    if (RecordsModel()->canDropMimeData(event->mimeData(), Qt::LinkAction, -1, -1, {})) {
        event->setDropAction(Qt::LinkAction);
        event->accept();
        return;
    }
    event->ignore();
}

void CRecordList::dropEvent(QDropEvent* event)
{
    if (RecordsModel()->dropMimeData(event->mimeData(), Qt::LinkAction, -1, -1, {})) {
        event->setDropAction(Qt::LinkAction);
        event->accept();
        return;
    }
    event->ignore();
}

// ---- pane ----------------------------------------------------------------------

CContentsView::CContentsView(CCorvaneDoc* doc, BookContext& context, CCorvaneFrame* frame, QWidget* parent)
    : QStackedWidget(parent)
    , doc_(doc)
    , context_(context)
    , frame_(frame)
{
    const AppSettings& s = context_.settings;
    model_ = new CRecordsModel(doc, s, this);
    list_ = new CRecordList(context_, frame, this);
    QFont font(s.noteFont.empty() ? list_->font().family() : ToQ(s.noteFont));
    // The stored size is the character cell's height; the em is about
    // five sixths of it.
    font.setPixelSize(std::max(8, (s.noteFontSize * 5 + 3) / 6));
    if (s.noteFontWeight >= 600)
        font.setBold(true);
    list_->previewFont = font;
    list_->previewColour = FromColourRef(s.clrNoteText);
    model_->SetPreviewFont(font);
    list_->setModel(model_);
    SizeColumns();
    connect(list_->header(), &QHeaderView::sectionClicked, this, &CContentsView::OnHeaderClicked);
    connect(list_->header(), &QHeaderView::sectionResized, this, &CContentsView::OnSectionResized);
    addWidget(list_);
    // The place of the rich-text editor: empty and disabled until it exists.
    rtfPlace_ = new QLabel(this);
    rtfPlace_->setEnabled(false);
    rtfPlace_->setFrameShape(QFrame::StyledPanel);
    addWidget(rtfPlace_);
    connect(model_, &CRecordsModel::shortcutDropped, this, [this] {
        if (frame_)
            frame_->RefillNavigation();
    });
}

void CContentsView::SizeColumns()
{
    // Widths from the font for each column's typical content (measuring
    // the cells of 20,000 rows would stall the list), or the width the user
    // gave the column; the surname column takes the spare width.
    sizingColumns_ = true;
    QHeaderView* header = list_->header();
    const QFontMetrics cells(list_->font());
    const QFontMetrics titles(header->font());
    const std::map<int, int> stored = ParseColumnWidths(context_.settings.recordColumnWidths);
    const int heading = model_->ColumnOf(ColHeading);
    header->setStretchLastSection(heading < 0);
    for (int c = 0; c < model_->columnCount(); ++c) {
        const int column = model_->RecordColumnAt(c);
        if (c == heading) {
            header->setSectionResizeMode(c, QHeaderView::Stretch);
            continue;
        }
        header->setSectionResizeMode(c, QHeaderView::Interactive);
        const auto it = stored.find(column);
        header->resizeSection(c, it != stored.end() ? it->second : TypicalColumnWidth(column, cells, titles));
    }
    header->setMinimumSectionSize(std::max(24, cells.averageCharWidth() * 3));
    sizingColumns_ = false;
    ShowSortIndicator();
}

void CContentsView::OnSectionResized(int section, int, int newSize)
{
    if (sizingColumns_ || list_->header()->sectionResizeMode(section) != QHeaderView::Interactive)
        return;
    // Kept at once: the settings are written when the program minimizes or
    // ends, and a list opened later starts with these widths.
    std::map<int, int> widths = ParseColumnWidths(context_.settings.recordColumnWidths);
    widths[model_->RecordColumnAt(section)] = newSize;
    context_.settings.recordColumnWidths = FormatColumnWidths(widths);
}

void CContentsView::OnHeaderClicked(int section)
{
    const int command = HeaderSortCommand(model_->RecordColumnAt(section));
    if (command == 0 || !frame_) {
        ShowSortIndicator();
        return;
    }
    // The shown key's header again: the other direction.
    if (SortKeyColumn(sortKey) == model_->RecordColumnAt(section))
        frame_->RunCommand(sortAscending ? ID_SORT_DESCENDING : ID_SORT_ASCENDING);
    else
        frame_->RunCommand(command);
    ShowSortIndicator();
}

void CContentsView::ShowSortIndicator()
{
    QHeaderView* header = list_->header();
    const int section = model_->ColumnOf(SortKeyColumn(sortKey));
    const QSignalBlocker block(header);
    if (section < 0) {
        header->setSortIndicatorShown(false);
        return;
    }
    header->setSortIndicatorShown(true);
    header->setSortIndicator(section, sortAscending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void CContentsView::ShowGroup(BookGroup* group, int32_t selectId)
{
    ShowSortIndicator();
    if (group && group->type == GroupType::RtfNote) {
        model_->SetGroup(group);
        setCurrentWidget(rtfPlace_);
        return;
    }
    setCurrentWidget(list_);
    if (group)
        SortGroupRecords(*doc_, *group, sortKey,
                         sortAscending ? SortDirection::Ascending : SortDirection::Descending);
    model_->SetGroup(group);
    if (model_->rowCount() == 0)
        return;
    const int row = selectId == kFirstRow ? 0 : model_->RowOfId(selectId);
    if (row < 0)
        return;
    const QModelIndex i = model_->index(row, 0);
    list_->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    list_->scrollTo(i);
}

bool CContentsView::HasFocus() const
{
    const QWidget* f = QApplication::focusWidget();
    return f && (f == list_ || list_->isAncestorOf(f));
}

const BookRecord* CContentsView::FirstSelected() const
{
    const std::vector<size_t> sel = SelectedPositions();
    if (sel.empty() || !model_->Group() || sel.front() >= model_->Group()->records.size())
        return nullptr;
    return &model_->Group()->records[sel.front()];
}

bool CContentsView::DeleteSelected()
{
    BookGroup* g = model_->Group();
    const std::vector<size_t> sel = SelectedPositions();
    if (!g || sel.empty())
        return false;
    const AppSettings& s = context_.settings;
    const std::string question = DeleteRecordsQuestion(sel.size(), s.remNote != 0, s.remMulti != 0, HasFocus());
    if (!question.empty() && ShowMessage(question, MsgButtons::YesNoCancel, MsgIcon::Question) != MsgResult::Yes) {
        list_->setFocus();
        return false;
    }
    CBoxQuestions questions;
    const DeleteRecordsResult r = DeleteRecords(*doc_, *g, sel, context_.CurrentDeleteSettings(), questions);
    ShowGroup(g);
    doc_->SetModified(true);
    return r.deleted > 0;
}

size_t CContentsView::CopySelected()
{
    if (!model_->Group())
        return 0;
    return CopyRecords(*doc_, *model_->Group(), SelectedPositions(), context_.recordClipboard);
}

size_t CContentsView::CutSelected()
{
    BookGroup* g = model_->Group();
    if (!g)
        return 0;
    const size_t n = CutRecords(*doc_, *g, SelectedPositions(), context_.recordClipboard);
    ShowGroup(g);
    doc_->SetModified(true);
    return n;
}

bool CContentsView::Paste()
{
    BookGroup* g = model_->Group();
    if (!g || !g->parent || context_.recordClipboard.empty())
        return false;
    const PasteResult r = PasteRecords(*doc_, *g, context_.recordClipboard);
    if (r.count == 0)
        return false;
    ShowGroup(g, r.firstId);
    return true;
}

void CContentsView::SelectAll() { list_->selectAll(); }

bool CContentsView::OpenLinkOfRow(int row)
{
    const BookRecord* r = model_->RecordAt(row);
    if (!r)
        return false;
    const std::string url = DoubleClickLink(*r, context_.settings.linkAction != 0,
                                            [](const std::string& path) { return QFileInfo::exists(ToQ(path)); });
    if (url.empty())
        return false;
    OpenRecordLink(context_, Cp1251ToUtf8(url));
    return true;
}

void CContentsView::RecordAction(int command)
{
    const BookRecord* r = FirstSelected();
    if (!r)
        return;
    switch (command) {
    case ID_RECORD_ICQ: {
        const std::string page = IcqPageLink(r->Extra(ExtraIcq));
        if (!page.empty())
            OpenRecordLink(context_, Cp1251ToUtf8(page));
        break;
    }
    case ID_RECORD_MAIL: {
        const std::string link = MailtoLink(r->Extra(ExtraEmail));
        if (link.empty())
            ShowMessage(Cp("Неверный почтовый адрес: должно быть user@example.com"), MsgButtons::Ok,
                        MsgIcon::Warning);
        else
            OpenRecordLink(context_, Cp1251ToUtf8(link));
        break;
    }
    case ID_RECORD_PAGE: {
        const std::string page = r->Extra(ExtraInternet);
        if (!page.empty())
            OpenRecordLink(context_, Cp1251ToUtf8(page));
        break;
    }
    case ID_RECORD_DIAL: {
        const std::string call = DialLink(r->phone);
        if (!call.empty())
            OpenRecordLink(context_, call);
        break;
    }
    default: break;
    }
}

void CContentsView::AddCommands(CommandMap& commands)
{
    const auto selected = [this] { return frame_->SelectedGroup(); };
    for (const SortCommand& s : SortCommands())
        commands.Add(
            s.command,
            [this, selected, key = s.key] {
                sortKey = key;
                ShowGroup(selected());
            },
            [this, key = s.key] { return CommandState {true, sortKey == key}; });
    commands.Add(
        ID_SORT_ASCENDING,
        [this, selected] {
            sortAscending = true;
            ShowGroup(selected());
        },
        [this] { return CommandState {true, sortAscending}; });
    commands.Add(
        ID_SORT_DESCENDING,
        [this, selected] {
            sortAscending = false;
            ShowGroup(selected());
        },
        [this] { return CommandState {true, !sortAscending}; });
    commands.Add(
        ID_SORT_TOGGLE,
        [this, selected] {
            sortAscending = !sortAscending;
            ShowGroup(selected());
        },
        [selected] {
            const BookGroup* g = selected();
            return CommandState {g && g->parent && g->type != GroupType::RtfNote, false};
        });
    for (int id : {ID_RECORD_ICQ, ID_RECORD_MAIL, ID_RECORD_PAGE, ID_RECORD_DIAL})
        commands.Add(
            id, [this, id] { RecordAction(id); },
            [selected] {
                const BookGroup* g = selected();
                return CommandState {!(g && g->type == GroupType::RtfNote), false};
            });
}

} // namespace corvane::app
