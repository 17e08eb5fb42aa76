// The application object exists once per process: it is made here, with
// its configuration, data folder and single-instance channel in a
// temporary folder, and shared by every test.
#include "app/main/corvaneapp.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    corvane::test::TempDir home;
    const std::string config = home.file("config");
    const std::string data = home.file("data");
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("CORVANE_INSTANCE_CHANNEL", ("corvane-app-tests-" + std::to_string(getpid())).c_str(), 1);
    unsetenv("CORVANE_OPENED_LOG");
    int result = 0;
    {
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); // as the program does
        corvane::app::CCorvaneApp app(argc, argv);
        result = RUN_ALL_TESTS();
    }
    return result;
}
