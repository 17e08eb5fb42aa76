#include "app/common/help.h"

#include "app/common/messages.h"
#include "app/common/testhooks.h"
#include "base/strings.h"
#include "platform/gui/qtext.h"
#include "platform/gui/shell.h"

#include <QFileInfo>

namespace corvane::app {

namespace {

std::function<void(const std::string&)>& Viewer()
{
    static std::function<void(const std::string&)> viewer;
    return viewer;
}

} // namespace

std::string HelpPagePath(const std::string& topic)
{
    return platform::ProgramFolder() + "/help/" + (topic.empty() ? std::string("index.htm") : topic);
}

void SetHelpViewer(std::function<void(const std::string& pagePath)> viewer)
{
    Viewer() = std::move(viewer);
}

void ShowHelp(const std::string& topic)
{
    if (Hooks().help) {
        Hooks().help(topic);
        return;
    }
    const std::string page = HelpPagePath(topic);
    if (!QFileInfo(PathToQ(page)).isFile()) {
        ShowMessage(IDS_HELP_MISSING, MsgButtons::Ok, MsgIcon::Error);
        return;
    }
    if (Viewer())
        Viewer()(page);
    else
        platform::OpenLink(page);
}

} // namespace corvane::app
