/*
 * Shows titled link groups in a scroll area whose body holds a vertical layout ending in a
 * stretch. Each AddGroup inserts a framed box before that stretch and appends to three parallel
 * vectors, boxes_, buttons_ and groups_, which share the group index. Within a group,
 * buttons_[g][l] and groups_[g].links[l] describe the same link. UpdateEnabled keeps each Link's
 * enabled flag and its button in step, and Click uses that flag without touching the widgets.
 */
#include "controls/taskpanel.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvane::controls {

// layout_ is built on body_, which relies on body_ being declared before layout_.
CTaskPanel::CTaskPanel(QWidget* parent) : QScrollArea(parent), body_(new QWidget), layout_(new QVBoxLayout(body_))
{
    // The body is resized to the viewport's width, and horizontal scrolling is turned off.
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout_->setContentsMargins(8, 8, 8, 8);
    layout_->setSpacing(10);
    // The stretch always stays last, keeping the groups packed at the top.
    layout_->addStretch(1);
    body_->setObjectName("taskPanelBody");
    // The object-name selector confines the background to the body itself rather than its child
    // widgets.
    body_->setStyleSheet("#taskPanelBody { background: palette(base); }");
    setWidget(body_);
}

void CTaskPanel::Clear()
{
    // Deleting a box also deletes its heading and link buttons, which are its children; the
    // stretch stays in place for the next groups.
    for (QWidget* w : boxes_)
        delete w;
    boxes_.clear();
    buttons_.clear();
    groups_.clear();
}

int CTaskPanel::AddGroup(const QString& title)
{
    auto* box = new QFrame(body_);
    box->setObjectName("taskGroup");
    box->setStyleSheet(
        "#taskGroup { border: 1px solid palette(mid); border-radius: 4px; background: palette(window); }");
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 6);
    v->setSpacing(0);
    auto* heading = new QLabel(title, box);
    heading->setStyleSheet(
        "QLabel { font-weight: bold; color: palette(highlighted-text); background: palette(highlight);"
        " padding: 4px 8px; border-top-left-radius: 4px; border-top-right-radius: 4px; }");
    v->addWidget(heading);
    // count() - 1 is the stretch's position, so each new group goes just above it.
    layout_->insertWidget(layout_->count() - 1, box);
    boxes_.push_back(box);
    buttons_.emplace_back();
    groups_.push_back({title, {}});
    // The returned index is the group's position in all three vectors.
    return int(groups_.size()) - 1;
}

void CTaskPanel::AddLink(int group, const QString& text, int command, const QIcon& icon)
{
    // An unknown group index is ignored silently.
    if (group < 0 || group >= int(groups_.size()))
        return;
    auto* button = new QPushButton(text, boxes_[size_t(group)]);
    button->setToolTip(text);
    button->setIcon(icon);
    button->setFlat(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setStyleSheet(
        QStringLiteral("QPushButton { text-align: left; padding: 3px 10px 3px %1px; color: palette(link);"
                       " border: none; background: transparent; }"
                       " QPushButton:hover:enabled { text-decoration: underline; }"
                       " QPushButton:disabled { color: palette(mid); }")
            .arg(icon.isNull() ? 30 : 10));
    connect(button, &QPushButton::clicked, this, [this, command] { emit linkClicked(command); });
    // The cast holds because AddGroup gave every box a QVBoxLayout.
    static_cast<QVBoxLayout*>(boxes_[size_t(group)]->layout())->addWidget(button);
    groups_[size_t(group)].links.push_back({text, command});
    // Pushing the link and its button in the same order keeps links[l] and buttons_[g][l] aligned.
    buttons_[size_t(group)].push_back(button);
}

void CTaskPanel::UpdateEnabled(const std::function<bool(int command)>& enabled)
{
    for (size_t g = 0; g < groups_.size(); ++g) {
        for (size_t l = 0; l < groups_[g].links.size(); ++l) {
            Link& link = groups_[g].links[l];
            const bool on = enabled(link.command);
            // A link is skipped only when both its flag and its button already match the rule, so
            // a button enabled or disabled elsewhere is brought back in line.
            if (on == link.enabled && buttons_[g][l]->isEnabled() == on)
                continue;
            link.enabled = on;
            QAbstractButton* button = buttons_[g][l];
            button->setEnabled(on);
            // The hand promises a click that does something.
            if (on)
                button->setCursor(Qt::PointingHandCursor);
            else
                button->unsetCursor();
        }
    }
}

bool CTaskPanel::Click(int group, int link)
{
    if (group < 0 || group >= int(groups_.size()) || link < 0 || link >= int(groups_[size_t(group)].links.size()))
        return false;
    // Click goes by the stored flag, so it follows the rule only as of the last UpdateEnabled
    // call.
    if (!groups_[size_t(group)].links[size_t(link)].enabled)
        return false;
    emit linkClicked(groups_[size_t(group)].links[size_t(link)].command);
    return true;
}

} // namespace corvane::controls
