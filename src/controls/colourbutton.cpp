/*
 * Shows a colour as a hand-painted swatch on a tool button; a click opens a CColourButtonPopup
 * below it. The pop-up builds one checkable swatch cell per entry of CColourPopup::Colours(),
 * eight to a row, plus a button that asks chooseOther or the toolkit's colour dialog. Whatever is
 * picked comes back through the picked signal to CColourButton::Picked, which drops invalid and
 * unchanged colours, stores the colour and emits colourChanged. The pop-up deletes itself on
 * close, and its destroyed signal clears popup_, so at most one pop-up is open per button.
 */
#include "controls/colourbutton.h"

#include "controls/colourpopup.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QVBoxLayout>

#include <algorithm>

namespace corvane::controls {

namespace {

// Cell i goes to row i / 8, column i % 8; index 19, for example, lands in row 2, column 3.
constexpr int kColumns = 8;

// The outline runs along the last pixel row and column (side - 1), so it stays inside the pixmap.
QIcon SwatchIcon(const QColor& colour, int side)
{
    QPixmap pixmap(side, side);
    pixmap.fill(colour);
    QPainter painter(&pixmap);
    painter.setPen(QColor(96, 96, 96));
    painter.drawRect(0, 0, side - 1, side - 1);
    return QIcon(pixmap);
}

} // namespace

// ---- pop-up --------------------------------------------------------------------

CColourButtonPopup::CColourButtonPopup(const QColor& current, QWidget* parent)
    : QFrame(parent, Qt::Popup), current_(current)
{
    // Closing therefore deletes the pop-up; the resulting destroyed signal is what resets the
    // button's popup_ pointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout;
    grid->setSpacing(2);
    const std::vector<QColor>& colours = CColourPopup::Colours();
    for (int i = 0; i < int(colours.size()); ++i) {
        auto* cell = new QToolButton(this);
        cell->setAutoRaise(true);
        cell->setIcon(SwatchIcon(colours[size_t(i)], 14));
        cell->setIconSize(QSize(14, 14));
        cell->setToolTip(colours[size_t(i)].name().toUpper());
        cell->setCheckable(true);
        // Comparing rgb() values means the colour spec and alpha of `current` do not stop its cell
        // from being marked.
        cell->setChecked(colours[size_t(i)].rgb() == current.rgb());
        // The lambda captures the index, not the colour; Pick looks the colour up again and checks
        // the bounds.
        connect(cell, &QToolButton::clicked, this, [this, i] { Pick(i); });
        grid->addWidget(cell, i / kColumns, i % kColumns);
    }
    auto* other = new QPushButton(QString::fromUtf8("Другой цвет..."), this);
    connect(other, &QPushButton::clicked, this, &CColourButtonPopup::PickOther);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(grid);
    layout->addWidget(other);
}

void CColourButtonPopup::Pick(int index)
{
    const std::vector<QColor>& colours = CColourPopup::Colours();
    // An index outside the table is ignored, and nothing is emitted.
    if (index < 0 || index >= int(colours.size()))
        return;
    const QColor colour = colours[size_t(index)];
    // The pop-up is closed before the signal, so it is already gone when receivers react.
    close();
    emit picked(colour);
}

void CColourButtonPopup::PickOther()
{
    const QColor start = current_;
    // The start colour and the chooser are taken into locals before the pop-up hides and the modal
    // chooser runs.
    const auto chooser = chooseOther;
    // The pop-up goes first: a dialog over a pop-up would close it anyway.
    hide();
    std::optional<QColor> chosen;
    if (chooser) {
        // A chooser returning nullopt means the user cancelled, and nothing is emitted.
        chosen = chooser(start);
    } else {
        // The dialog returns an invalid colour on cancel, so only a valid one becomes `chosen`.
        const QColor c = QColorDialog::getColor(start, parentWidget());
        if (c.isValid())
            chosen = c;
    }
    if (chosen && chosen->isValid())
        emit picked(*chosen);
    // Closing the already hidden pop-up still deletes it, which clears the button's pointer
    // whether or not a colour was chosen.
    close();
}

// ---- button --------------------------------------------------------------------

CColourButton::CColourButton(QWidget* parent) : QToolButton(parent)
{
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QToolButton::clicked, this, &CColourButton::ShowPopup);
}

void CColourButton::SetColour(const QColor& colour)
{
    // An invalid or equal colour changes nothing; SetColour itself never emits colourChanged.
    if (!colour.isValid() || colour == colour_)
        return;
    colour_ = colour;
    setToolTip(colour_.name().toUpper());
    update();
}

void CColourButton::SetDisplay(Display display)
{
    display_ = display;
    // sizeHint depends on display_, so the layout must be told that the geometry changed.
    updateGeometry();
    update();
}

void CColourButton::ShowPopup()
{
    // A second click while a pop-up is open does nothing.
    if (popup_)
        return;
    popup_ = new CColourButtonPopup(colour_, this);
    // chooseOther is copied at opening time, so later changes to it only affect the next pop-up.
    popup_->chooseOther = chooseOther;
    connect(popup_, &CColourButtonPopup::picked, this, &CColourButton::Picked);
    connect(popup_, &QObject::destroyed, this, [this] { popup_ = nullptr; });
    popup_->adjustSize();
    // The pop-up is placed at the button's bottom-left corner, in global coordinates.
    popup_->move(mapToGlobal(QPoint(0, height())));
    popup_->show();
}

void CColourButton::Picked(const QColor& colour)
{
    // Picking the colour already shown emits nothing.
    if (!colour.isValid() || colour == colour_)
        return;
    SetColour(colour);
    emit colourChanged(colour_);
}

QSize CColourButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    // The height is at least 24, or the font height plus 10 (a font 16 high gives 26).
    const int height = std::max(24, metrics.height() + 10);
    if (display_ == Display::SwatchWithText)
        return {height + metrics.horizontalAdvance(QStringLiteral("#WWWWWW")) + 16, height};
    // Swatch only: twice as wide as tall, e.g. 52×26.
    return {height * 2, height};
}

void CColourButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // Icon and text are cleared so the style paints only the button frame and its hover/press
    // look; the swatch is painted by hand below.
    option.icon = QIcon();
    option.text.clear();
    painter.drawComplexControl(QStyle::CC_ToolButton, option);

    const QRect inner = rect().adjusted(5, 5, -5, -5);
    QRect swatch = inner;
    if (display_ == Display::SwatchWithText)
        swatch.setWidth(inner.height());
    painter.setPen(isEnabled() ? QColor(64, 64, 64) : QColor(160, 160, 160));
    // When disabled, the swatch is drawn with a lighter fill and a lighter border.
    painter.setBrush(isEnabled() ? colour_ : colour_.lighter(130));
    painter.drawRect(swatch.adjusted(0, 0, -1, -1));
    if (display_ == Display::SwatchWithText) {
        painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        // The text starts 6 pixels after the swatch.
        painter.drawText(inner.adjusted(swatch.width() + 6, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                         colour_.name().toUpper());
    }
}

} // namespace corvane::controls
