// A panel of titled link groups: each group has a heading and a column of
// links (text, optional icon); clicking a link reports its command.
#pragma once

#include <QIcon>
#include <QScrollArea>
#include <QString>

#include <functional>
#include <vector>

class QAbstractButton;
class QVBoxLayout;

namespace corvane::controls {

class CTaskPanel : public QScrollArea {
    Q_OBJECT
public:
    explicit CTaskPanel(QWidget* parent = nullptr);

    void Clear();
    // Returns the new group's index.
    int AddGroup(const QString& title);
    void AddLink(int group, const QString& text, int command, const QIcon& icon = {});

    struct Link {
        QString text;
        int command;
        bool enabled = true;
    };
    struct Group {
        QString title;
        std::vector<Link> links;
    };
    const std::vector<Group>& Groups() const { return groups_; }
    // Acts as if the link had been clicked; false when there is no such
    // link or it is disabled.
    bool Click(int group, int link);
    // Follows the enabling rule of the links' commands: a disabled link is
    // greyed, shows no hand cursor and cannot be clicked.
    void UpdateEnabled(const std::function<bool(int command)>& enabled);

signals:
    void linkClicked(int command);

private:
    QWidget* body_;
    QVBoxLayout* layout_;
    std::vector<QWidget*> boxes_;
    std::vector<std::vector<QAbstractButton*>> buttons_;
    std::vector<Group> groups_;
};

} // namespace corvane::controls
