#include "app/bookwindow.h"

#include "app/qtext.h"
#include "book/strings.h"

#include <QLabel>
#include <QVBoxLayout>

namespace corvane::app {

CBookWindow::CBookWindow(std::unique_ptr<CCorvaneDoc> doc, QWidget* parent) : QWidget(parent), doc_(std::move(doc))
{
}

CBookWindow::~CBookWindow() = default;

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

namespace {

// PLACEHOLDER BOOK WINDOW, to be replaced by the real book window (the
// navigation pane, the group tree and the records list side by side).
// Shows the book's title and how many groups and records it holds.
class CBookPlaceholderWindow : public CBookWindow {
public:
    explicit CBookPlaceholderWindow(std::unique_ptr<CCorvaneDoc> doc) : CBookWindow(std::move(doc))
    {
        size_t records = 0;
        doc_->ForEachGroup([&](BookGroup& group) { records += group.LiveRecordCount(); });
        auto* title = new QLabel(ToQ(doc_->Title()), this);
        title->setObjectName(QStringLiteral("title"));
        QFont font = title->font();
        font.setPointSize(font.pointSize() + 4);
        font.setBold(true);
        title->setFont(font);
        auto* counts = new QLabel(ToQ(Format(Str(IDS_BOOK_GROUPS), static_cast<long long>(doc_->ItemCount())))
                                      + QStringLiteral("    ")
                                      + ToQ(Format(Str(IDS_BOOK_RECORDS), static_cast<long long>(records))),
                                  this);
        counts->setObjectName(QStringLiteral("counts"));
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(title);
        layout->addWidget(counts);
        layout->addStretch(1);
    }
};

} // namespace

CBookWindow* CreateBookWindow(std::unique_ptr<CCorvaneDoc> doc)
{
    return new CBookPlaceholderWindow(std::move(doc));
}

} // namespace corvane::app
