// The music switch of the settings drives the audio manager through the settings' music hooks,
// wired the way start-up wires them.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/SilentAudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "persistence/GlobalSettings.h"
#include "persistence/SaveController.h"
#include "style/AudioManager.h"
#include "support/TempFolder.h"

namespace {

using Type = engine::SilentAudioEngine::EventType;

// Members are destroyed in reverse order of declaration, so the fixture lets go of settings before
// store, to which settings was given a raw pointer, and of store before the folder it was opened
// on.
class AudioSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::getInstance().setWritablePath(folder.path());
        // Purged after the writable path has changed, so that user defaults fetched from here on
        // do not carry over an earlier test's instance.
        engine::UserDefault::purgeSharedUserDefault();
        auto backend = std::make_unique<engine::SilentAudioEngine>();
        audio = backend.get();
        engine::AudioEngine::setInstance(std::move(backend));
        store = std::make_unique<SaveController>(folder.path());
        store->init();
        store->loadData();
        settings = GlobalSettings::create(store.get(), {640.f, 1136.f});
        ASSERT_NE(settings, nullptr);
        AudioManager::connectMusicSwitch(*settings);
        // Drops whatever the wiring above recorded, so the counts in the tests cover their own
        // switch changes only.
        audio->clearEvents();
    }
    void TearDown() override {
        engine::AudioEngine::setInstance(nullptr);
        engine::UserDefault::purgeSharedUserDefault();
    }
    // Counts events of one type and ignores the rest, so an assertion on starts or stops does not
    // depend on what else was recorded.
    long count(Type type) const {
        const auto& events = audio->getEvents();
        return std::count_if(events.begin(), events.end(), [type](const auto& e) { return e.type == type; });
    }

    engine::AutoreleasePool pool;
    test_support::TempFolder folder;
    engine::SilentAudioEngine* audio = nullptr;  // owned by the audio engine
    std::unique_ptr<SaveController> store;
    std::shared_ptr<GlobalSettings> settings;
};

TEST_F(AudioSettingsTest, MusicSwitchStartsOnceAndStops) {
    ASSERT_FALSE(settings->isMusicEnabled());  // first start: music off
    settings->setMusicEnabled(true);
    settings->setMusicEnabled(true);  // already playing: not restarted
    EXPECT_EQ(count(Type::PlayMusic), 1);
    EXPECT_EQ(audio->getCurrentMusic(), "audio/backgroundMusic.ogg");
    EXPECT_TRUE(AudioManager::getInstance()->isMusicPlaying());

    settings->setMusicEnabled(false);
    settings->setMusicEnabled(false);  // nothing playing: nothing to stop
    EXPECT_EQ(count(Type::StopMusic), 1);
    EXPECT_FALSE(AudioManager::getInstance()->isMusicPlaying());
}

TEST_F(AudioSettingsTest, SoundSwitchLeavesTheMusicAlone) {
    settings->setMusicEnabled(true);
    // The start of the music is itself an event; with it cleared, the empty list below proves that
    // neither sound switch reached the engine.
    audio->clearEvents();
    settings->setSoundsEnabeld(false);
    settings->setSoundsEnabeld(true);
    EXPECT_TRUE(audio->getEvents().empty());
    EXPECT_TRUE(AudioManager::getInstance()->isMusicPlaying());
}

}  // namespace
