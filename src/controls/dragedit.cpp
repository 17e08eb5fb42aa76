#include "controls/dragedit.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

namespace corvane::controls {

CDragEdit::CDragEdit(QWidget* parent) : QLineEdit(parent)
{
    setDragEnabled(true);
    setAcceptDrops(true);
}

void CDragEdit::dragEnterEvent(QDragEnterEvent* event)
{
    if (isReadOnly() || !event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    QLineEdit::dragEnterEvent(event);
}

void CDragEdit::dragMoveEvent(QDragMoveEvent* event)
{
    if (isReadOnly() || !event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    QLineEdit::dragMoveEvent(event);
}

void CDragEdit::dropEvent(QDropEvent* event)
{
    if (isReadOnly() || !event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    if (event->source() != this) {
        // Inserted at the character under the mouse; a selection of this
        // field stays as it is.
        const QString text = event->mimeData()->text();
        const int at = cursorPositionAt(event->position().toPoint());
        QString now = this->text();
        now.insert(at, text);
        setText(now);
        setCursorPosition(at + int(text.size()));
        emit textEdited(now);
        event->acceptProposedAction();
        return;
    }
    // A drag inside the field: the line edit moves or copies the selection.
    QLineEdit::dropEvent(event);
}

} // namespace corvane::controls
