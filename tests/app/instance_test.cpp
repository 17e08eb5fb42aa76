// The single instance, end to end: the real program started twice, in two
// processes, offscreen, with their own configuration and channel. The
// program reports "<pid> shown" and "<pid> <book>" lines to the file named
// by CORVANE_OPENED_LOG.
#include "book/bookfile.h"
#include "support/testsupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QThread>

#include <gtest/gtest.h>

namespace corvane::test {
namespace {

class InstanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_CONFIG_HOME", QString::fromStdString(dir.file("config")));
        env.insert("XDG_DATA_HOME", QString::fromStdString(dir.file("data")));
        env.insert("CORVANE_INSTANCE_CHANNEL",
                   QStringLiteral("corvane-instance-test-%1").arg(QCoreApplication::applicationPid()));
        env.insert("CORVANE_OPENED_LOG", QString::fromStdString(log));
        // No book to open at start-up shows the open-book dialog; start
        // with a book so that nothing waits for an answer.
        MakeBook(first);
        MakeBook(second);
    }
    void TearDown() override
    {
        for (QProcess* p : {&a, &b}) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
        }
    }

    static void MakeBook(const std::string& path)
    {
        CCorvaneDoc doc;
        doc.InitNewBook();
        doc.CreateDefaultGroups();
        ASSERT_TRUE(SaveBook(doc, path).ok());
    }

    void WriteConfig(const char* name, int value)
    {
        const QString file = QString::fromStdString(dir.file("config")) + "/Halvorne/Corvane2.conf";
        QSettings s(file, QSettings::IniFormat);
        s.setValue(QStringLiteral("Settings/") + name, value);
    }

    void StartProgram(QProcess& p, const std::string& book)
    {
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(CORVANE_PROGRAM, {QString::fromStdString(book)});
        ASSERT_TRUE(p.waitForStarted(10000));
    }

    std::string Log() const
    {
        QFile f(QString::fromStdString(log));
        return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
    }

    // Waits until the log holds `line`.
    bool WaitForLine(const std::string& line, int ms = 15000) const
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < ms) {
            if (Log().find(line + "\n") != std::string::npos)
                return true;
            QThread::msleep(50);
        }
        return false;
    }

    static std::string Pid(const QProcess& p) { return std::to_string(p.processId()); }

    TempDir dir;
    std::string log = dir.file("opened.log");
    std::string first = dir.file("first book.cvb");
    std::string second = dir.file("second book.cvb");
    QProcessEnvironment env;
    QProcess a;
    QProcess b;
};

TEST_F(InstanceTest, SecondStartOpensItsBookInTheFirstAndEndsWithoutAWindow)
{
    StartProgram(a, first);
    ASSERT_TRUE(WaitForLine(Pid(a) + " " + first)) << Log();
    ASSERT_TRUE(WaitForLine(Pid(a) + " shown")) << Log();

    StartProgram(b, second);
    const std::string pidB = Pid(b);
    ASSERT_TRUE(b.waitForFinished(15000));
    EXPECT_EQ(b.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(b.exitCode(), 0);
    // The first instance opened the second start's book...
    EXPECT_TRUE(WaitForLine(Pid(a) + " " + second)) << Log();
    // ...and the second process never showed a window nor opened anything.
    EXPECT_EQ(Log().find(pidB + " "), std::string::npos) << Log();
    EXPECT_EQ(a.state(), QProcess::Running);
}

TEST_F(InstanceTest, WithOnlyOneAppOffTheSecondStartRunsOnItsOwn)
{
    WriteConfig("OnlyOneApp", 0);
    StartProgram(a, first);
    ASSERT_TRUE(WaitForLine(Pid(a) + " shown")) << Log();
    StartProgram(b, second);
    EXPECT_TRUE(WaitForLine(Pid(b) + " shown")) << Log();
    EXPECT_TRUE(WaitForLine(Pid(b) + " " + second)) << Log();
    QThread::msleep(300);
    EXPECT_EQ(Log().find(Pid(a) + " " + second), std::string::npos) << Log();
    EXPECT_EQ(b.state(), QProcess::Running);
}

} // namespace
} // namespace corvane::test

namespace corvane::test {
namespace {

// The program starts without the web engine: the engine is named only by
// the browser module beside the program, which is loaded on first use.
TEST(ProgramFile, NamesTheWebEngineOnlyInItsBrowserModule)
{
    const auto readAll = [](const QString& path) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        return f.readAll();
    };
    const QString program = QStringLiteral(CORVANE_PROGRAM);
    const QString module =
        program.left(program.lastIndexOf(QLatin1Char('/'))) + QStringLiteral("/libcorvane_browser.so");
    EXPECT_FALSE(readAll(program).contains("libQt6WebEngine"));
    EXPECT_TRUE(readAll(module).contains("libQt6WebEngineWidgets.so"));
}

} // namespace
} // namespace corvane::test
