// The SDL_mixer engine on SDL's dummy audio driver: nothing opens SDL's audio (or starts its audio
// thread) until the first sound or music, which then plays; a sound the device never heard of
// plays as silence.

#include "engine/sdl/SdlMixerAudioEngine.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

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

}  // namespace
}  // namespace engine
