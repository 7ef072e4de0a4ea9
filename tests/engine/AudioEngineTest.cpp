/*
 * Checks the shared audio engine and the silent backend that stands in for real playback. The
 * shared engine is reached through getInstance() and swapped through setInstance(), which takes
 * ownership. The silent backend logs calls as events with a type, effect id, loop flag and volume,
 * and the tests read that log back along with its current state. Apart from the swap test, each
 * test uses an engine of its own, so no state passes between them.
 */
#include "engine/audio/AudioEngine.h"

#include <gtest/gtest.h>

#include "engine/audio/SilentAudioEngine.h"

namespace engine {
namespace {

using Type = SilentAudioEngine::EventType;

TEST(AudioEngineTest, DefaultBackendIsSilentAndReplaceable) {
    auto* silent = dynamic_cast<SilentAudioEngine*>(&AudioEngine::getInstance());
    ASSERT_NE(silent, nullptr);

    auto replacement = std::make_unique<SilentAudioEngine>();
    // The raw pointer is taken before the move, since the unique_ptr is empty afterwards.
    SilentAudioEngine* raw = replacement.get();
    AudioEngine::setInstance(std::move(replacement));
    EXPECT_EQ(&AudioEngine::getInstance(), raw);
    // Passing null brings back a silent default, so later users of the shared engine still find
    // one.
    AudioEngine::setInstance(nullptr);
    EXPECT_NE(dynamic_cast<SilentAudioEngine*>(&AudioEngine::getInstance()), nullptr);
}

TEST(AudioEngineTest, SilentBackendRecordsEffectsInOrder) {
    SilentAudioEngine audio;
    audio.preloadEffect("move.ogg");
    const unsigned first = audio.playEffect("move.ogg");
    const unsigned second = audio.playEffect("merge.ogg", true);
    audio.stopEffect(first);
    audio.stopAllEffects();

    EXPECT_NE(first, 0u);
    EXPECT_NE(first, second);
    // This list holds the plays only, while the event log also has the preload and the stops:
    // preload, two plays, stop, stop all.
    EXPECT_EQ(audio.playedEffects(), (std::vector<std::string>{"move.ogg", "merge.ogg"}));
    const auto& events = audio.getEvents();
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].type, Type::PreloadEffect);
    EXPECT_EQ(events[2].effectId, second);
    EXPECT_TRUE(events[2].loop);
    EXPECT_EQ(events[3].type, Type::StopEffect);
    EXPECT_EQ(events[3].effectId, first);
    EXPECT_EQ(events[4].type, Type::StopAllEffects);
}

TEST(AudioEngineTest, MusicStateFollowsPlayPauseResumeStop) {
    SilentAudioEngine audio;
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.resumeBackgroundMusic();  // nothing paused: stays silent
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.playBackgroundMusic("theme.ogg", true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(audio.getCurrentMusic(), "theme.ogg");
    // Paused and stopped music both report as not playing. Only resuming tells them apart, so both
    // are tried.
    audio.pauseBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.resumeBackgroundMusic();
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.stopBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.resumeBackgroundMusic();  // a stopped track does not come back
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
}

TEST(AudioEngineTest, VolumesAreClamped) {
    SilentAudioEngine audio;
    const struct { float in, out; } cases[] = {{0.5f, 0.5f}, {-1.f, 0.f}, {3.f, 1.f}, {0.f, 0.f}, {1.f, 1.f}};
    for (const auto& c : cases) {
        audio.setEffectsVolume(c.in);
        audio.setBackgroundMusicVolume(c.in);
        EXPECT_FLOAT_EQ(audio.getEffectsVolume(), c.out) << c.in;
        EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), c.out) << c.in;
    }
    // The last call of the loop set the music volume to 1, so the newest event carries that value.
    EXPECT_FLOAT_EQ(audio.getEvents().back().volume, 1.f);
}

}  // namespace
}  // namespace engine
