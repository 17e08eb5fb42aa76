/*
 * Builds the links of a book window's navigation pane and shows them in a task panel.
 * NavigationLinks chooses the tasks from the group's kind (root, trash, RTF note or other) and
 * lists the book's shortcuts. Refill turns the two lists into two panel groups, and a clicked link
 * comes out of the view's command signal with the link's command id.
 */
#include "app/book/navigateview.h"

#include "app/main/commands.h"
#include "platform/gui/qtext.h"
#include "base/text.h"

#include <QStyle>
#include <QVBoxLayout>

namespace corvane::app {

// The save-as link comes first for every group. The root check runs before the trash check, so
// exactly one branch adds its links. The catalogue and records links go only to groups that are
// not the root, the trash or an RTF note.
NavGroups NavigationLinks(const CCorvaneDoc& doc, const BookGroup& group)
{
    NavGroups g;
    auto task = [&g](const char* text, int id) { g.tasks.push_back({Cp(text), id}); };
    task("Сохранить как", ID_FILE_SAVE_AS);
    const bool root = group.parent == nullptr;
    const bool trash = group.type == GroupType::Trash;
    const bool rtf = group.type == GroupType::RtfNote;
    if (root) {
        task("Защита файла", ID_PROTECT);
    } else if (trash) {
        task("Очистить", ID_EMPTY_TRASH);
    } else {
        task("Преобразовать", ID_FILTER_EXPORT_HTML);
        task("Экспорт в файл", ID_EXPORT_GROUP);
        task("Печать", ID_FILE_PRINT);
    }
    if (!root && !rtf && !trash) {
        task("Создать каталог", ID_FILE_CATALOGUE);
        task("Управление записями", ID_RECORDS);
    }
    task("Планировщик", ID_CALENDAR);
    task("Задания на сегодня", ID_TODAY);
    task("Поиск в группе", ID_SEARCH_IN_GROUP);
    task("Свойства", ID_GROUP_PROPERTIES);

    g.shortcuts.push_back({Cp("Управление"), ID_MANAGE_SHORTCUTS});
    // A link's id is ID_SHORTCUT_FIRST plus its position in doc.shortcuts. Deleted entries
    // therefore leave gaps without shifting later ids. Positions past ID_SHORTCUT_LAST -
    // ID_SHORTCUT_FIRST get no link: with a range of 10 ids, i stops at 9.
    for (size_t i = 0; i < doc.shortcuts.size() && i <= size_t(ID_SHORTCUT_LAST - ID_SHORTCUT_FIRST); ++i)
        if (!doc.shortcuts[i].deleted)
            g.shortcuts.push_back({doc.shortcuts[i].name, ID_SHORTCUT_FIRST + int(i)});
    return g;
}

CNavigateView::CNavigateView(QWidget* parent) : QWidget(parent), panel_(new controls::CTaskPanel(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel_);
    // StrongFocus lets the pane take focus by Tab or click, which is what reaches focusInEvent.
    setFocusPolicy(Qt::StrongFocus);
    connect(panel_, &controls::CTaskPanel::linkClicked, this, &CNavigateView::command);
}

void CNavigateView::Refill(const CCorvaneDoc& doc, const BookGroup& group)
{
    const NavGroups links = NavigationLinks(doc, group);
    panel_->Clear();
    const int tasks = panel_->AddGroup(ToQ(Cp("Задачи")));
    const QIcon taskIcon = style()->standardIcon(QStyle::SP_ArrowRight);
    for (const NavLink& l : links.tasks)
        panel_->AddLink(tasks, ToQ(l.text), l.command, taskIcon);
    const int shortcuts = panel_->AddGroup(ToQ(Cp("Ярлыки")));
    // Index 0 is the manage link, which NavigationLinks always pushes first, so only it gets an
    // icon.
    for (size_t i = 0; i < links.shortcuts.size(); ++i)
        panel_->AddLink(shortcuts, ToQ(links.shortcuts[i].text), links.shortcuts[i].command,
                        i == 0 ? style()->standardIcon(QStyle::SP_FileDialogDetailedView) : QIcon());
}

void CNavigateView::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // Every focus gain of the pane is reported as focusToTree, after the base handling.
    emit focusToTree();
}

} // namespace corvane::app
