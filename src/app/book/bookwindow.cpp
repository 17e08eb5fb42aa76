#include "app/book/bookwindow.h"

#include "app/book/corvaneframe.h"
#include "platform/gui/qtext.h"

namespace corvane::app {

CBookWindow::CBookWindow(std::unique_ptr<CCorvaneDoc> doc, QWidget* parent) : QWidget(parent), doc_(std::move(doc)) {}

CBookWindow::~CBookWindow()
{
    // Waits a little for a copy in progress; one that takes longer finishes
    // on its own copy of the parameters.
    if (backup_)
        backup_->Stop(true);
}

bool CBookWindow::OnCommand(int /*id*/)
{
    return false;
}

bool CBookWindow::UpdateCommand(int /*id*/, CommandState& /*state*/) const
{
    return false;
}

bool CBookWindow::CancelEditing()
{
    return false;
}

bool CBookWindow::QueryClose()
{
    return true;
}
QString BookCaption(const CCorvaneDoc& doc)
{
    return ToQ(doc.Title()) + (doc.IsModified() ? QStringLiteral("*") : QString());
}

CBookWindow* CreateBookWindow(BookContext& context, std::unique_ptr<CCorvaneDoc> doc)
{
    return new CCorvaneFrame(context, std::move(doc));
}

} // namespace corvane::app
