// A one-line edit field that is also a drag source and drop target for
// plain text: selected text can be dragged out (copied, or moved when the
// target takes it so), and text dragged in is inserted at the character
// under the mouse, replacing nothing.
#pragma once

#include <QLineEdit>

namespace corvane::controls {

class CDragEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CDragEdit(QWidget* parent = nullptr);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

} // namespace corvane::controls
