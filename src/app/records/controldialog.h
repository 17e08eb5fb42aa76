// "Управление записями...": the record editor. It browses the live records
// of one group one at a time, edits them in place, adds records of the four
// kinds and flags records deleted. The rules live in RecordEditor; this
// window holds the fields, passes their texts to the editor before every
// command and shows what the editor says afterwards.
#pragma once

#include "app/book/bookcontext.h"
#include "records/recordeditor.h"

#include <QDialog>

#include <array>

class QAction;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QStatusBar;
class QToolBar;
class QToolButton;

namespace corvane::controls {
class CMonthCalendarPopup;
}

namespace corvane::app {

class CControlDialog : public QDialog {
    Q_OBJECT
public:
    // index: the position of the record selected in the records list, or
    // -1; mode: RecordEditor::kBrowse or the kind to add at once.
    CControlDialog(BookContext& context, CCorvaneDoc& doc, BookGroup& group, int index = -1,
                   int mode = RecordEditor::kBrowse, QWidget* parent = nullptr);
    ~CControlDialog() override;

    // The id to select in the records list afterwards (99999: the first
    // row). Valid once the dialog has closed.
    int32_t SelectId() const { return selectId_; }
    bool Closed() const { return closed_; }
    const RecordEditor& Editor() const { return editor_; }

    // The fields and commands, for the tests and the screenshots.
    QLineEdit* Field(EditorField field) const;
    QPlainTextEdit* InfoField() const { return info_; }
    QLabel* Caption(EditorField field) const { return labels_[size_t(field)]; }
    QToolButton* Button(EditorButton button) const { return buttons_[size_t(button)]; }
    enum Command {
        Save,
        Cancel,
        First,
        Previous,
        Next,
        Last,
        AddPerson,
        AddCompany,
        AddNote,
        AddLink,
        Delete,
        Properties,
        CommandCount
    };
    QAction* Action(Command command) const { return actions_[size_t(command)]; }
    QString StatusText() const;
    controls::CMonthCalendarPopup* CalendarPopup() const { return calendar_; }

    // The fields' texts as the editor takes them.
    EditorTexts Typed() const;

    void done(int result) override;

private:
    void BuildFields();
    void BuildToolBar();
    void ShowView();
    void Add(RecordKind kind);
    void DeleteCurrent();
    void ShowProperties();
    void OnEdited(EditorField field);
    void Dial();
    void WriteLetter();
    void OpenPage();
    void OpenIcq();
    void DropCalendar();
    void OnDatePicked(QDate date);
    bool eventFilter(QObject* watched, QEvent* event) override;

    BookContext& context_;
    CCorvaneDoc& doc_;
    RecordEditor editor_;
    std::array<QWidget*, kEditorFieldCount> fields_ {};
    std::array<QLabel*, kEditorFieldCount> labels_ {};
    std::array<QToolButton*, kEditorButtonCount> buttons_ {};
    std::array<QAction*, CommandCount> actions_ {};
    QPlainTextEdit* info_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QStatusBar* statusBar_ = nullptr;
    QLabel* status_ = nullptr;
    controls::CMonthCalendarPopup* calendar_ = nullptr;
    bool showing_ = false;
    bool closed_ = false;
    int32_t selectId_ = 99999;
};

// Runs the editor modally, or hands it to the tests' hook; closes it (as
// Cancel) when the hook left it open.
void RunRecordEditor(CControlDialog& dialog);

} // namespace corvane::app
