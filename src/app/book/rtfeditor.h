// The rich-text editor of an RTF note group: a QTextEdit whose content goes
// to and from the group's RTF through our reader and writer, with the format
// commands of the Format menu and the format bar, the editing commands, its
// context menu and the links in the text.
#pragma once

#include "app/common/commandmap.h"
#include "exchange/rtfdocument.h"
#include "exchange/rtfformat.h"

#include <QTextEdit>

#include <functional>
#include <string>

class QDateTime;
class QTextCharFormat;
class QTextDocument;

namespace corvane::app {

// Our document model to and from a QTextDocument. The document's default
// font becomes the model's default font and back.
void FillTextDocument(QTextDocument& target, const rtf::Document& doc);
rtf::Document DocumentOf(const QTextDocument& source);
// A QTextDocument filled from a group's RTF text, as the editor shows it.
void FillTextDocumentFromRtf(QTextDocument& target, const std::string& rtf);

class CRtfEditor : public QTextEdit {
    Q_OBJECT
public:
    static constexpr int kMargin = 15; // pixels left and right of the text
    static constexpr double kDefaultPoints = 12;

    explicit CRtfEditor(QWidget* parent = nullptr);

    // Replaces the content by the RTF text and clears the change flag and
    // the undo history.
    void LoadRtf(const std::string& rtf);
    // The content as RTF.
    std::string SaveRtf() const;
    // Whether the content was edited since it was loaded.
    bool IsChanged() const;
    void ClearChanged();

    // Opens a link of the text (UTF-8); set by the pane.
    std::function<void(const std::string&)> openLink;

    // The Format commands, active while `active` says so.
    void AddCommands(CommandMap& commands, const std::function<bool()>& active);
    // Undo, redo, cut, copy, paste, delete and select all.
    void EditCommand(int id);
    CommandState EditState(int id) const;

    // What the commands do, also for the tests.
    rtf::TriState SelectionState(const std::function<bool(const QTextCharFormat&)>& has) const;
    void ToggleEffect(int id); // bold, italic, underline, strike-out, all capitals
    void SetVertical(rtf::VerticalAlign wanted);
    void SetAlignment(rtf::Alignment alignment);
    void ToggleList(bool numbering);
    // An invalid colour: the automatic colour, or no highlight. The
    // highlight goes to the word at the caret when nothing is selected.
    void SetTextColour(const QColor& colour);
    void SetHighlight(const QColor& colour);
    void SetFontFamily(const QString& family);
    void SetFontSize(double points);
    rtf::ParagraphIndents Indents() const;
    void ApplyIndents(const rtf::ParagraphIndents& indents);
    // The texts the insert-date-time menu offers: the date in the locale's
    // short and long formats, then the time in its formats.
    static QStringList DateTimeChoices(const QDateTime& when);
    // Replaces the selection as one undoable step.
    void InsertText(const QString& text);
    // The link under a point of the viewport (the target of a link, or a
    // web or mail address typed in the text); empty when there is none.
    QString LinkAt(const QPoint& pos) const;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    QMimeData* createMimeDataFromSelection() const override;

private:
    void ApplyMargins();
    void MergeFormat(const QTextCharFormat& format, bool wordWhenEmpty = false);
    void FontDialog();
    void ColourDialog(bool highlight);
    void ParagraphDialog();
    void DateTimeMenu();
};

} // namespace corvane::app
