// The navigation pane of a book window: the tasks that fit the selected
// group and the book's group shortcuts, as links of a task panel.
#pragma once

#include "book/document.h"
#include "controls/taskpanel.h"

#include <QWidget>

#include <string>
#include <vector>

namespace corvane::app {

struct NavLink {
    std::string text; // Windows-1251
    int command;
};
struct NavGroups {
    std::vector<NavLink> tasks;
    std::vector<NavLink> shortcuts;
};
// The links of the pane for a group of doc.
NavGroups NavigationLinks(const CCorvaneDoc& doc, const BookGroup& group);

class CNavigateView : public QWidget {
    Q_OBJECT
public:
    explicit CNavigateView(QWidget* parent = nullptr);
    void Refill(const CCorvaneDoc& doc, const BookGroup& group);
    controls::CTaskPanel* Panel() const { return panel_; }

signals:
    void command(int id);
    void focusToTree();

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    controls::CTaskPanel* panel_;
};

} // namespace corvane::app
