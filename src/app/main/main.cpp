// The program: the application object runs the start-up sequence, then the
// event loop until the user ends the program.
#include "app/main/corvaneapp.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    // The built-in browser's engine shares the windows' drawing contexts;
    // it is loaded later, but this must be said before the application.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    corvane::app::CCorvaneApp app(argc, argv);
    if (!app.InitInstance())
        return app.ExitInstance();
    const int code = corvane::app::CCorvaneApp::exec();
    app.ExitInstance();
    return code;
}
