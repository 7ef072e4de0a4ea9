// The SDL_mixer engine on SDL's dummy audio driver: nothing opens SDL's audio (or starts its audio
// thread) until the first sound or music, which then plays; a sound the device never heard of
// plays as silence. Frame by frame on a scheduler of the test's own (with real time passing, as
// the dummy device plays in real time), the device closes, and its thread ends, once nothing has
// played for a while, and opens again within the next play call.

#include "engine/sdl/SdlMixerAudioEngine.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>

#include "engine/base/Scheduler.h"
#include "engine/platform/FileUtils.h"

namespace engine {
namespace {

class SdlMixerAudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        m_savedRoot = FileUtils::getInstance().getResourceRoot();
        FileUtils::getInstance().setResourceRoot(std::string(QUADRIM_BUILD_DIR) + "/assets/");
    }
    void TearDown() override { FileUtils::getInstance().setResourceRoot(m_savedRoot); }
    std::string m_savedRoot;
};

TEST_F(SdlMixerAudioEngineTest, OpensTheDeviceAtTheFirstSoundOrMusicOnly) {
    struct Case {
        const char* name;
        void (*play)(SdlMixerAudioEngine&);
    };
    const Case cases[] = {
        {"a sound",
         [](SdlMixerAudioEngine& audio) { EXPECT_NE(audio.playEffect("audio/menuSound.ogg"), 0u); }},
        {"music",
         [](SdlMixerAudioEngine& audio) {
             audio.playBackgroundMusic("audio/backgroundMusic.ogg");
             EXPECT_TRUE(audio.isBackgroundMusicPlaying());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
        std::string error;
        auto audio = SdlMixerAudioEngine::create(error);
        ASSERT_NE(audio, nullptr);
        EXPECT_TRUE(error.empty());
        // Settings and silence touch no device.
        audio->setEffectsVolume(0.5f);
        audio->setBackgroundMusicVolume(0.5f);
        audio->preloadEffect("audio/moveSound.ogg");
        audio->stopAllEffects();
        audio->stopBackgroundMusic();
        audio->pauseBackgroundMusic();
        EXPECT_FALSE(audio->isBackgroundMusicPlaying());
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
        c.play(*audio);
        EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
        EXPECT_EQ(audio->playEffect("audio/noSuchSound.ogg"), 0u);
        audio.reset();
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);  // closed with the engine
    }
}

// Threads of this process now.
// The process's threads by id: the audio thread is told apart from others of the suite (a whole
// shuffled run) that start or end meanwhile.
std::set<std::string> threadIds() {
    std::set<std::string> ids;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
        ids.insert(task.path().filename().string());
    return ids;
}

// How many of `ids` still run.
std::size_t stillRunning(const std::set<std::string>& ids) {
    const std::set<std::string> now = threadIds();
    return static_cast<std::size_t>(
        std::count_if(ids.begin(), ids.end(), [&now](const std::string& id) { return now.count(id) != 0; }));
}

TEST_F(SdlMixerAudioEngineTest, TheDeviceClosesOnceQuietAndOpensAgainForTheNextSound) {
    constexpr float kFrame = 1.f / 60.f;
    Scheduler scheduler;
    auto frames = [&scheduler](float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) {
            scheduler.beginFrame();
            scheduler.update(kFrame);
            std::this_thread::sleep_for(std::chrono::microseconds(16667));
        }
    };
    // Frames until the device closes (at most `limit` seconds' worth).
    auto framesUntilClosed = [&](SdlMixerAudioEngine& audio, float limit) {
        int count = 0;
        while (audio.isDeviceOpen() && count < static_cast<int>(limit / kFrame)) {
            frames(kFrame);
            ++count;
        }
        return count * kFrame;
    };
    const float quiet = SdlMixerAudioEngine::kQuietBeforeClose;
    const float recheck = SdlMixerAudioEngine::kBusyRecheck;
    struct Case {
        const char* name;
        // Starts the sound and returns how long, at least, it must keep the device open.
        std::function<float(SdlMixerAudioEngine&)> play;
        std::function<void(SdlMixerAudioEngine&)> stop;  // null: it ends by itself
    };
    unsigned loopId = 0;
    const Case cases[] = {
        {"a click that ends by itself",
         [](SdlMixerAudioEngine& audio) {
             EXPECT_NE(audio.playEffect("audio/menuSound.ogg"), 0u);
             return 0.09f;  // its length
         },
         nullptr},
        {"a looping effect until stopped",
         [&](SdlMixerAudioEngine& audio) {
             loopId = audio.playEffect("audio/moveSound.ogg", true);
             EXPECT_NE(loopId, 0u);
             return 1.5f;
         },
         [&](SdlMixerAudioEngine& audio) { audio.stopEffect(loopId); }},
        {"music, paused for a while, then stopped",
         [&](SdlMixerAudioEngine& audio) {
             audio.playBackgroundMusic("audio/backgroundMusic.ogg");
             frames(1.2f);
             audio.pauseBackgroundMusic();  // paused music keeps its place, and the device
             return 1.2f;
         },
         [](SdlMixerAudioEngine& audio) {
             audio.resumeBackgroundMusic();
             EXPECT_TRUE(audio.isBackgroundMusicPlaying());
             audio.stopBackgroundMusic();
         }},
    };
    // The first device a process opens may leave helpers of the sound system running for good;
    // one opened and closed first, so that the thread each case watches is the device's own.
    {
        std::string error;
        auto first = SdlMixerAudioEngine::create(error, &scheduler);
        first->playEffect("audio/menuSound.ogg");
        framesUntilClosed(*first, 5.f);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        auto audio = SdlMixerAudioEngine::create(error, &scheduler);
        const std::set<std::string> threadsBefore = threadIds();
        const float held = c.play(*audio);
        ASSERT_TRUE(audio->isDeviceOpen());
        std::set<std::string> started;
        for (const std::string& id : threadIds())
            if (threadsBefore.count(id) == 0)
                started.insert(id);
        EXPECT_FALSE(started.empty()) << "SDL's audio thread runs while the sound plays";
        frames(held);
        EXPECT_TRUE(audio->isDeviceOpen()) << "closed while the sound still played";
        if (c.stop)
            c.stop(*audio);
        const float closedAfter = framesUntilClosed(*audio, 5.f);
        EXPECT_FALSE(audio->isDeviceOpen());
        // The end of the sound is heard (a quiet spell first), and the device does not linger.
        EXPECT_GE(closedAfter + kFrame, quiet);
        EXPECT_LE(closedAfter, quiet + recheck + quiet + 0.2f);
        // Other threads of the process (a suite run whole) may take a moment to end themselves,
        // seconds under the thread sanitizer on a busy machine.
        for (int wait = 0; wait < 500 && stillRunning(started) != 0; ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(stillRunning(started), 0u) << "the audio thread ended with the device";
        EXPECT_FALSE(scheduler.isScheduled("audio.quiet", audio.get())) << "and no timer is left";

        // The next sound opens it again within the call, so it starts in this frame.
        EXPECT_NE(audio->playEffect("audio/menuSound.ogg"), 0u);
        EXPECT_TRUE(audio->isDeviceOpen());
        EXPECT_EQ(audio->getDeviceOpenCount(), 2u);
        audio.reset();
        EXPECT_FALSE(scheduler.isScheduled("audio.quiet", nullptr));
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    }
}

TEST_F(SdlMixerAudioEngineTest, GoingToTheBackgroundClosesAQuietDeviceAtOnce) {
    Scheduler scheduler;  // never updated: the animation stopped
    std::string error;
    auto audio = SdlMixerAudioEngine::create(error, &scheduler);
    audio->playBackgroundMusic("audio/backgroundMusic.ogg");
    audio->closeIfQuiet();
    EXPECT_TRUE(audio->isDeviceOpen()) << "music still played";
    audio->stopBackgroundMusic();
    audio->closeIfQuiet();
    EXPECT_FALSE(audio->isDeviceOpen());
    EXPECT_FALSE(scheduler.isScheduled("audio.quiet", audio.get()));
    // A click that has not finished yet is not cut.
    EXPECT_NE(audio->playEffect("audio/clockSound.ogg"), 0u);
    audio->closeIfQuiet();
    EXPECT_TRUE(audio->isDeviceOpen());
}

// The page's audio: once open the device never closes in a quiet, neither timed nor at once.
TEST_F(SdlMixerAudioEngineTest, AnEngineThatKeepsTheDeviceOpenNeverClosesItInAQuiet) {
    Scheduler scheduler;
    std::string error;
    auto audio = SdlMixerAudioEngine::create(error, &scheduler);
    audio->setKeepsDeviceOpen(true);
    EXPECT_NE(audio->playEffect("audio/menuSound.ogg"), 0u);
    EXPECT_FALSE(scheduler.isScheduled("audio.quiet", audio.get())) << "no quiet is looked for";
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the click has ended
    for (int i = 0; i < 60; ++i) {
        scheduler.beginFrame();
        scheduler.update(1.f / 60.f);
    }
    audio->closeIfQuiet();
    EXPECT_TRUE(audio->isDeviceOpen());
    EXPECT_EQ(audio->getDeviceOpenCount(), 1u);
}

}  // namespace
}  // namespace engine
