// The book window's commands of the record editor, the search window and
// the property windows.
#include "app/book/contentsview.h"
#include "app/book/corvaneframe.h"
#include "app/book/corvaneview.h"
#include "app/common/messages.h"
#include "app/main/commands.h"
#include "app/main/corvaneapp.h"
#include "app/main/mainframe.h"
#include "app/records/controldialog.h"
#include "app/records/finddialog.h"
#include "app/records/propertydialogs.h"

namespace corvane::app {

namespace {

// Each add command opens the record editor with its kind's integer value as the mode, the same int
// parameter that RecordEditor::kBrowse is passed through for browsing.
struct AddCommand {
    int id;
    RecordKind kind;
};
constexpr AddCommand kAddCommands[] = {
    {ID_ADD_PERSON, RecordKind::Person},
    {ID_ADD_COMPANY, RecordKind::Company},
    {ID_ADD_NOTE, RecordKind::Note},
    {ID_ADD_LINK, RecordKind::Link},
};

} // namespace

// Created on first use and then reused; the search command's state check reads find_ directly, so
// refreshing menus never creates the window.
CFindDialog* CCorvaneFrame::FindDialog()
{
    if (!find_)
        find_ = new CFindDialog(context_, *this);
    return find_;
}

// The root group (no parent) and RTF note groups are skipped, matching the recordsGroup enable
// check below; the starting index is the first selected row only when the contents view shows this
// same group, otherwise -1.
void CCorvaneFrame::OpenRecordEditor(int mode)
{
    BookGroup* g = SelectedGroup();
    if (!g || !g->parent || g->type == GroupType::RtfNote)
        return;
    int index = -1;
    if (contents_->ShownGroup() == g) {
        const std::vector<size_t> selected = contents_->SelectedPositions();
        if (!selected.empty())
            index = int(selected.front());
    }
    int32_t selectId = CContentsView::kFirstRow;
    {
        // The dialog sits in its own scope so it is destroyed before the list is refilled, and
        // SelectId is read while it still exists.
        CControlDialog dialog(context_, *doc_, *g, index, mode, DialogParent());
        RunRecordEditor(dialog);
        selectId = dialog.SelectId();
    }
    // Refills the shown list on the row id the editor reported, then marks the book modified.
    contents_->ShowGroup(g, selectId);
    doc_->SetModified(true);
}

void CCorvaneFrame::AddRecordCommands()
{
    CommandMap& c = commands_;
    // Shared enable check for browsing and the add commands: on only for a selected group that has
    // a parent and is not an RTF note group; never checked.
    const auto recordsGroup = [this] {
        const BookGroup* g = SelectedGroup();
        return CommandState {g && g->parent && g->type != GroupType::RtfNote, false};
    };
    c.Add(
        ID_RECORDS, [this] { OpenRecordEditor(RecordEditor::kBrowse); }, recordsGroup);
    for (const AddCommand& a : kAddCommands)
        c.Add(
            a.id, [this, kind = a.kind] { OpenRecordEditor(static_cast<int>(kind)); }, recordsGroup);

    // Returns whether a record dialog was shown, so the general Properties command can fall back
    // to the group sheet; nothing is shown while the view shows RTF text or no record is selected.
    const auto recordProperties = [this] {
        BookGroup* g = contents_->ShownGroup();
        const BookRecord* r = contents_->ShowsRtf() ? nullptr : contents_->FirstSelected();
        if (!g || !r)
            return false;
        CItemPropDialog dialog(*g, *r, DialogParent());
        RunRecordProperties(dialog);
        return true;
    };
    // A selected group without a parent is the root, so it also gets the whole-book sheet.
    const auto groupProperties = [this](bool wholeBook) {
        BookGroup* g = wholeBook ? doc_->Root() : SelectedGroup();
        if (!g)
            return;
        CGroupPropSheet sheet(*doc_, *g, wholeBook || !g->parent, DialogParent());
        RunGroupProperties(sheet);
    };
    c.Add(
        ID_RECORD_PROPERTIES, [recordProperties] { recordProperties(); },
        [this] {
            return CommandState {!contents_->ShowsRtf() && contents_->FirstSelected() != nullptr, false};
        });
    c.Add(ID_BOOK_PROPERTIES, [groupProperties] { groupProperties(true); });
    // The general Properties command goes by PropertiesRoute; the Record route falls back to the
    // group's own sheet when no record dialog could be shown.
    c.Add(ID_GROUP_PROPERTIES, [this, groupProperties, recordProperties] {
        switch (PropertiesRoute()) {
        case PropertiesTarget::Book: groupProperties(true); break;
        case PropertiesTarget::Record:
            // Without a selected record the group's own sheet.
            if (!recordProperties())
                groupProperties(false);
            break;
        case PropertiesTarget::Group: groupProperties(false); break;
        }
    });

    c.Add(
        ID_SEARCH_FILE, [this] { FindDialog()->Toggle(); },
        [this] {
            // Always enabled; shown checked while the search window exists and is visible.
            return CommandState {true, find_ && find_->isVisible()};
        });
    c.Add(ID_SEARCH_IN_GROUP, [this] { FindDialog()->ShowForGroup(SelectedGroup()); });
    // Runs the search with the main frame's search bar text; does nothing when the application or
    // its main frame is missing.
    c.Add(ID_SEARCH_TEXT, [this] {
        CCorvaneApp* app = CCorvaneApp::Instance();
        if (app && app->MainFrame())
            FindDialog()->RunWithText(app->MainFrame()->SearchBarText());
    });
}

} // namespace corvane::app
