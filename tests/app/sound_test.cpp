// The sound thread: a missing file or a system without a sound device
// gives the desktop's beep in place of the sound, and says why.
#include "platform/gui/shell.h"
#include "platform/gui/sound.h"
#include "support/testsupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <vector>

namespace corvane::test {
namespace {

using platform::CPlaySoundThread;
using platform::SoundResult;

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::SetBeepHandler([this] { ++beeps; });
        sound.onResult = [this](SoundResult r) { results.push_back(r); };
    }
    void TearDown() override
    {
        sound.Stop(true);
        platform::SetBeepHandler({});
    }
    // The report of a played sound comes through the event loop.
    void WaitForResult(size_t count)
    {
        QElapsedTimer t;
        t.start();
        while (results.size() < count && t.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    CPlaySoundThread sound;
    std::vector<SoundResult> results;
    int beeps = 0;
    TempDir dir;
};

TEST_F(SoundTest, MissingFileBeepsAndSaysSo)
{
    for (const char* name : {"no-such-sound.wav", "", "/nonexistent/folder/alert.wav"}) {
        results.clear();
        beeps = 0;
        sound.Stop(true);
        sound.SetFile(name);
        EXPECT_EQ(sound.File(), name);
        sound.Start();
        // Reported at once, before Start returns.
        EXPECT_EQ(results, std::vector<SoundResult> {SoundResult::FileMissing}) << name;
        EXPECT_EQ(beeps, 1) << name;
    }
    // A folder of that name is no sound file either.
    sound.Stop(true);
    sound.SetFile(dir.path().string());
    results.clear();
    sound.Start();
    EXPECT_EQ(results, std::vector<SoundResult> {SoundResult::FileMissing});
}

TEST_F(SoundTest, AnotherStartWaitsForStop)
{
    sound.SetFile("no-such-sound.wav");
    EXPECT_TRUE(sound.Start());
    // A thread is still held: the second Start does nothing.
    EXPECT_FALSE(sound.Start());
    EXPECT_EQ(results.size(), 1u);
    sound.Stop(true);
    sound.Stop(true); // stopping an idle player does nothing
    EXPECT_TRUE(sound.Start());
    EXPECT_EQ(results.size(), 2u);
    EXPECT_EQ(beeps, 2);
}

TEST_F(SoundTest, FileBesideTheProgramIsFoundByItsName)
{
    EXPECT_EQ(platform::FindSoundFile("no-such-sound.wav"), "");
    const std::string path = platform::ProgramFolder() + "/corvane-sound-test.wav";
    std::ofstream(path) << "RIFF";
    EXPECT_EQ(platform::FindSoundFile("corvane-sound-test.wav"), path);
    EXPECT_EQ(platform::FindSoundFile(path), path);
    std::remove(path.c_str());
}

// Without a sound device (as on a build machine) a file that exists is not
// played either: the beep again, and the reason. With a device, a file
// that is no wave fails in the player and beeps too.
TEST_F(SoundTest, NoDeviceOrBadFileBeeps)
{
    const std::string path = dir.file("broken.wav");
    std::ofstream(path) << "not a wave file";
    sound.SetFile(path);
    sound.Start();
    WaitForResult(1);
    ASSERT_EQ(results.size(), 1u);
    if (!platform::HasSoundOutput())
        EXPECT_EQ(results[0], SoundResult::NoDevice);
    else
        EXPECT_EQ(results[0], SoundResult::Failed);
    EXPECT_EQ(beeps, 1);
}

} // namespace
} // namespace corvane::test
