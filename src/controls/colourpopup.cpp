/*
 * Builds a QMenu whose only entry is a QWidgetAction panel holding a default-colour button, a grid
 * of swatch cells and a "Другой..." button. Every button closes the menu first and then emits: the
 * default button sends colourChosen with an invalid colour, a cell sends its own colour, and
 * "Другой..." sends otherRequested. The same Colours() table also feeds CColourButtonPopup's grid.
 */
#include "controls/colourpopup.h"

#include <QGridLayout>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace corvane::controls {

const std::vector<QColor>& CColourPopup::Colours()
{
    // The table is built once, on the first call, by this lambda; the initialisation of a
    // function-local static is thread-safe in C++11 and later.
    static const std::vector<QColor> colours = [] {
        const unsigned rgb[] = {
            0x000000, 0x993300, 0x333300, 0x003300, 0x003366, 0x000080, 0x333399, 0x333333, 0x800000, 0xFF6600,
            0x808000, 0x008000, 0x008080, 0x0000FF, 0x666699, 0x808080, 0xFF0000, 0xFF9900, 0x99CC00, 0x339966,
            0x33CCCC, 0x3366FF, 0x800080, 0x999999, 0xFF00FF, 0xFFCC00, 0xFFFF00, 0x00FF00, 0x00FFFF, 0x00CCFF,
            0x993366, 0xC0C0C0, 0xFF99CC, 0xFFCC99, 0xFFFF99, 0xCCFFCC, 0xCCFFFF, 0x99CCFF, 0xCC99FF, 0xFFFFFF,
        };
        std::vector<QColor> out;
        // QColor(QRgb) ignores the alpha bits, so every entry is opaque.
        for (unsigned v : rgb)
            out.emplace_back(QRgb(v));
        return out;
    }();
    return colours;
}

CColourPopup::CColourPopup(const QString& defaultText, QWidget* parent) : QMenu(parent)
{
    auto* panel = new QWidget(this);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(4);
    auto* automatic = new QToolButton(panel);
    automatic->setText(defaultText);
    automatic->setAutoRaise(true);
    automatic->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // An invalid QColor is the signal's way of saying "default colour".
    connect(automatic, &QToolButton::clicked, this, [this] { Choose(QColor()); });
    column->addWidget(automatic);
    auto* grid = new QGridLayout;
    grid->setSpacing(2);
    const std::vector<QColor>& colours = Colours();
    for (size_t i = 0; i < colours.size(); ++i) {
        auto* cell = new QToolButton(panel);
        QPixmap swatch(14, 14);
        swatch.fill(colours[i]);
        // The temporary painter ends at the end of this statement, before the icon is made; 13
        // keeps its default outline inside the 14-pixel pixmap.
        QPainter(&swatch).drawRect(0, 0, 13, 13);
        cell->setIcon(QIcon(swatch));
        cell->setAutoRaise(true);
        cell->setToolTip(colours[i].name());
        // This lambda captures the colour itself by value, unlike CColourButtonPopup's cells,
        // which capture an index.
        connect(cell, &QToolButton::clicked, this, [this, c = colours[i]] { Choose(c); });
        // Eight cells to a row, matching the row layout that Colours() documents.
        grid->addWidget(cell, static_cast<int>(i / 8), static_cast<int>(i % 8));
    }
    column->addLayout(grid);
    auto* other = new QToolButton(panel);
    other->setText(QStringLiteral("Другой..."));
    other->setAutoRaise(true);
    other->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(other, &QToolButton::clicked, this, [this] {
        // The menu is closed before the caller opens its dialog.
        close();
        emit otherRequested();
    });
    column->addWidget(other);
    auto* action = new QWidgetAction(this);
    action->setDefaultWidget(panel);
    addAction(action);
}

void CColourPopup::Choose(const QColor& colour)
{
    close();
    emit colourChosen(colour);
}

} // namespace corvane::controls
