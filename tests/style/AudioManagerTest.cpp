/*
 * Checks that the manager turns sound and music roles into file paths and engine calls, using a
 * backend whose recorded events stand in for audible playback. The fixture installs that backend
 * in the engine and keeps a raw pointer to it; a test then calls the manager and reads the outcome
 * back through the pointer. Unknown roles are part of the contract: they resolve to a fallback
 * file.
 */
#include "style/AudioManager.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/SilentAudioEngine.h"

namespace {

using Type = engine::SilentAudioEngine::EventType;

class AudioManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto backend = std::make_unique<engine::SilentAudioEngine>();
        // Taken before the move below, which leaves the unique_ptr empty.
        audio = backend.get();
        engine::AudioEngine::setInstance(std::move(backend));
    }
    void TearDown() override { engine::AudioEngine::setInstance(nullptr); }

    engine::SilentAudioEngine* audio = nullptr;  // owned by the audio engine
    AudioManager manager;
};

TEST_F(AudioManagerTest, SoundRolesPlayTheirFilesOnce) {
    struct Case {
        AUDIO::Sounds sound;
        const char* file;
    };
    const Case cases[] = {
        {AUDIO::MOVE_SOUND, "audio/moveSound.ogg"},
        {AUDIO::CLOCK_SOUND, "audio/clockSound.ogg"},
        {AUDIO::CLICK_SOUND, "audio/menuSound.ogg"},
        {AUDIO::UNUSED_SOUND, "audio/menuSound.ogg"},
        {static_cast<AUDIO::Sounds>(42), "audio/menuSound.ogg"},  // unknown role: role 3's file
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Cleared per case, so a size of 1 means this one call made exactly one event; otherwise
        // the second case would already count two.
        audio->clearEvents();
        manager.playSound(c.sound);
        ASSERT_EQ(audio->getEvents().size(), 1u);
        EXPECT_EQ(audio->getEvents()[0].type, Type::PlayEffect);
        EXPECT_EQ(audio->getEvents()[0].path, c.file);
        EXPECT_FALSE(audio->getEvents()[0].loop);
    }
}

TEST_F(AudioManagerTest, PreloadAsksTheEngine) {
    manager.preloadEffect(AUDIO::MOVE_SOUND);
    ASSERT_EQ(audio->getEvents().size(), 1u);
    EXPECT_EQ(audio->getEvents()[0].type, Type::PreloadEffect);
    EXPECT_EQ(audio->getEvents()[0].path, "audio/moveSound.ogg");
}

TEST_F(AudioManagerTest, MusicLoopsStopsAndReportsPlaying) {
    EXPECT_FALSE(manager.isMusicPlaying());
    manager.playMusic(AUDIO::BACKGROUND_MUSIC);
    EXPECT_TRUE(manager.isMusicPlaying());
    EXPECT_EQ(audio->getCurrentMusic(), "audio/backgroundMusic.ogg");
    // Ends the test here if nothing was recorded, since back() needs a non-empty list.
    ASSERT_FALSE(audio->getEvents().empty());
    EXPECT_EQ(audio->getEvents().back().type, Type::PlayMusic);
    EXPECT_TRUE(audio->getEvents().back().loop);

    manager.stopMusic();
    EXPECT_FALSE(manager.isMusicPlaying());
    EXPECT_EQ(audio->getEvents().back().type, Type::StopMusic);
}

TEST_F(AudioManagerTest, UnknownMusicRoleFallsBackToRoleOne) {
    EXPECT_EQ(manager.getMusicFile(AUDIO::UNUSED_MUSIC), "audio/menuSound.ogg");
    // The same fallback is checked through playback, where the engine's current music shows which
    // path it was given.
    manager.playMusic(static_cast<AUDIO::Music>(7));
    EXPECT_EQ(audio->getCurrentMusic(), "audio/menuSound.ogg");
}

TEST_F(AudioManagerTest, SharedInstance) {
    EXPECT_EQ(AudioManager::getInstance(), AudioManager::getInstance());
}

}  // namespace
