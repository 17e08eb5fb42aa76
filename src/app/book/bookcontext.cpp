/*
 * Builds the shared context around either the program's settings or a default set it owns itself,
 * and forwards status and progress to their hooks when these are set.
 */
#include "app/book/bookcontext.h"

namespace corvane::app {

BookContext::BookContext() : BookContext(std::make_unique<AppSettings>(DefaultSettings({}))) {}

// settings is declared before own_, so it binds to *own before own_ takes the pointer.
BookContext::BookContext(std::unique_ptr<AppSettings> own) : settings(*own), own_(std::move(own)) {}

BookContext::BookContext(AppSettings& programSettings) : settings(programSettings) {}

void BookContext::ShowStatus(const QString& text) const
{
    if (statusText)
        statusText(text);
}

void BookContext::ShowProgress(int percent) const
{
    if (progress)
        progress(percent);
}

DeleteSettings BookContext::CurrentDeleteSettings() const
{
    return DeleteSettings {settings.useTrash != 0, settings.remGroup != 0};
}

} // namespace corvane::app
