// The program: the application object runs the start-up sequence, then the
// event loop until the user ends the program.
#include "app/main/corvaneapp.h"

int main(int argc, char** argv)
{
    corvane::app::CCorvaneApp app(argc, argv);
    if (!app.InitInstance())
        return app.ExitInstance();
    const int code = corvane::app::CCorvaneApp::exec();
    app.ExitInstance();
    return code;
}
