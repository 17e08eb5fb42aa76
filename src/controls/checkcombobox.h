// A combo box whose list entries carry check boxes: clicking an entry (or
// Space on it) toggles its mark and leaves the list open; the closed box
// shows the marked entries' texts.
#pragma once

#include <QComboBox>

class QStandardItemModel;

namespace corvane::controls {

class CCheckComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit CCheckComboBox(QWidget* parent = nullptr);

    void AddCheckItem(const QIcon& icon, const QString& text, bool checked = true);
    bool IsChecked(int index) const;
    void SetChecked(int index, bool checked);
    // What the closed box shows: the marked entries' texts separated by
    // commas, "(нет)" when none is marked.
    QString Summary() const;
    void showPopup() override;

signals:
    // A mark changed, by the user or by SetChecked.
    void checksChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void Toggle(int index);
    QStandardItemModel* model_;
    bool pressedInList_ = false;
};

} // namespace corvane::controls
