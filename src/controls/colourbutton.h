// A button that shows a colour and, when pressed, opens a pop-up of colours
// to pick from, with "Другой цвет..." for the toolkit's colour dialog.
#pragma once

#include <QColor>
#include <QFrame>
#include <QToolButton>

#include <functional>
#include <optional>
#include <vector>

namespace corvane::controls {

class CColourButtonPopup;

class CColourButton : public QToolButton {
    Q_OBJECT
public:
    // How the button shows its colour, set once when its page opens: a
    // swatch filling the button, or a swatch with the colour's value beside.
    enum class Display { Swatch, SwatchWithText };

    explicit CColourButton(QWidget* parent = nullptr);

    void SetColour(const QColor& colour);
    QColor Colour() const { return colour_; }
    void SetDisplay(Display display);
    Display DisplayStyle() const { return display_; }

    // The pop-up, open while it is shown (for tests), else nullptr.
    CColourButtonPopup* Popup() const { return popup_; }
    void ShowPopup();

    // Asks for a colour outside the pop-up's set; the toolkit's colour
    // dialog unless replaced (tests).
    std::function<std::optional<QColor>(const QColor& start)> chooseOther;

    QSize sizeHint() const override;

signals:
    // The user picked a colour (not sent by SetColour).
    void colourChanged(const QColor& colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Picked(const QColor& colour);
    QColor colour_ = Qt::black;
    Display display_ = Display::Swatch;
    CColourButtonPopup* popup_ = nullptr;
};

// The pop-up: a grid of colours and a button for any other colour.
class CColourButtonPopup : public QFrame {
    Q_OBJECT
public:
    CColourButtonPopup(const QColor& current, QWidget* parent);

    // Picks a colour of the grid, as a click on it does.
    void Pick(int index);
    void PickOther();

    std::function<std::optional<QColor>(const QColor& start)> chooseOther;

signals:
    void picked(const QColor& colour);

private:
    QColor current_;
};

} // namespace corvane::controls
