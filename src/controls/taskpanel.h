// A panel of titled link groups: each group has a heading and a column of
// links (text, optional icon); clicking a link reports its command.
#pragma once

#include <QIcon>
#include <QScrollArea>
#include <QString>

#include <vector>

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
    };
    struct Group {
        QString title;
        std::vector<Link> links;
    };
    const std::vector<Group>& Groups() const { return groups_; }
    // Acts as if the link had been clicked; false when there is no such link.
    bool Click(int group, int link);

signals:
    void linkClicked(int command);

private:
    QWidget* body_;
    QVBoxLayout* layout_;
    std::vector<QWidget*> boxes_;
    std::vector<Group> groups_;
};

} // namespace corvane::controls
