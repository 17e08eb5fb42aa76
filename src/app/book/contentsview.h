// The records pane of a book window: the records list of the shown group (or
// the rich-text place of an RTF note group), its sorting and the record
// operations on the selection.
#pragma once

#include "app/book/bookcontext.h"
#include "app/book/recordlist.h"
#include "app/book/recordsmodel.h"
#include "app/common/commandmap.h"
#include "book/document.h"
#include "records/recordactions.h"
#include "records/recordops.h"

#include <QStackedWidget>

#include <string>
#include <vector>

namespace corvane::app {

class CCorvaneFrame;
class CMainFrame;
class CRtfEditor;

// Opens a link (UTF-8) through the context's handler or the desktop, or
// tells the user it could not.
void OpenRecordLink(const BookContext& context, const std::string& link);

// The sort commands: the key each sets and the column that shows it.
struct SortCommand {
    int command;
    RecordSortKey key;
    int column;
};
const std::vector<SortCommand>& SortCommands();
// The sort command of a column's header (0 when the column has none), and
// the column that shows a sort key.
int HeaderSortCommand(int column);
int SortKeyColumn(RecordSortKey key);

class CContentsView : public QStackedWidget {
    Q_OBJECT
public:
    CContentsView(CCorvaneDoc* doc, BookContext& context, CCorvaneFrame* frame, QWidget* parent = nullptr);

    CRecordList* List() const { return list_; }
    CRecordsModel* Model() const { return model_; }
    BookGroup* ShownGroup() const { return model_->Group(); }
    bool ShowsRtf() const { return currentWidget() != list_; }
    CRtfEditor* Editor() const { return editor_; }

    // Puts the editor's text back into the RTF group it shows, when it was
    // edited (the book is then marked modified); a text that was only shown
    // stays as it was, byte for byte.
    void TakeBackRtf();
    // The same before a command of the window, unless the command works on
    // the editor itself.
    void TakeBackBeforeCommand(int id);
    // A group's RTF as it is now: with the edits of the editor not yet put
    // back when the editor shows that group.
    std::string CurrentRtf(const BookGroup& group) const;
    // The format bar's font name and size boxes show the editor's selection.
    void ShowFormatInBoxes();

    // Refills the pane for a group: sorts its records in place by the current
    // key and direction, lists the live ones and selects the record with
    // that id (kFirstRow: the first row).
    static constexpr int32_t kFirstRow = 99999;
    void ShowGroup(BookGroup* group, int32_t selectId = kFirstRow);
    bool HasFocus() const;
    // Shows the columns, row colours and preview font the settings give now,
    // keeping the shown group and the selected record.
    void ApplySettings();

    RecordSortKey sortKey = RecordSortKey::Surname;
    bool sortAscending = true;

    // Adds the list's commands (sorting, the record actions) to its window's.
    void AddCommands(CommandMap& commands);

    // Record operations on the selection.
    std::vector<size_t> SelectedPositions() const { return list_->SelectedPositions(); }
    bool DeleteSelected();
    size_t CopySelected();
    size_t CutSelected();
    bool Paste();
    void SelectAll();
    // The first selected record, or nullptr.
    const BookRecord* FirstSelected() const;
    // Record actions: ICQ page, letter, web page, dial.
    void RecordAction(int command);
    // What a double click (or Enter) on a row does: true when it opened the
    // link itself, false when the record editor should open.
    bool OpenLinkOfRow(int row);

private:
    void ConnectFormatBar();
    void AttachColourPopups(CMainFrame* main);
    void SizeColumns();
    void SetPreviewFont();
    void OnHeaderClicked(int section);
    void OnSectionResized(int section, int oldSize, int newSize);
    void ShowSortIndicator();

    CCorvaneDoc* doc_;
    BookContext& context_;
    CCorvaneFrame* frame_;
    CRecordsModel* model_;
    CRecordList* list_;
    CRtfEditor* editor_;
    bool sizingColumns_ = false;
    bool commandsUpdatePending_ = false;
};

} // namespace corvane::app
