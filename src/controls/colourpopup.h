// The colour pop-up of the format bar's colour buttons: 40 colour cells, a
// button for the default colour and "Другой..." for the colour dialog.
#pragma once

#include <QColor>
#include <QMenu>
#include <QString>

#include <vector>

namespace corvane::controls {

class CColourPopup : public QMenu {
    Q_OBJECT
public:
    // `defaultText` names the default colour's button.
    explicit CColourPopup(const QString& defaultText, QWidget* parent = nullptr);

    // The 40 colours of the cells, row by row (eight a row).
    static const std::vector<QColor>& Colours();

    // Acts as if a cell (or, with an invalid colour, the default button)
    // had been clicked.
    void Choose(const QColor& colour);

signals:
    // An invalid colour: the default colour.
    void colourChosen(const QColor& colour);
    // "Другой...": the caller opens its colour dialog.
    void otherRequested();
};

} // namespace corvane::controls
