/*
 * Turns a sound or music role into a file path, a stem plus the extension, and hands it to the
 * engine, which does the playing and knows whether music is running. The manager is shared through
 * the engine's current context.
 */
#include "style/AudioManager.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/Context.h"
#include "persistence/GlobalSettings.h"

// Both tables must keep their UNUSED_ entry: the file lookups fall back to it and use the result
// without another check.
AudioManager::AudioManager()
    : m_sounds{{AUDIO::MOVE_SOUND, "audio/moveSound"},
               {AUDIO::CLOCK_SOUND, "audio/clockSound"},
               {AUDIO::CLICK_SOUND, "audio/menuSound"},
               {AUDIO::UNUSED_SOUND, "audio/menuSound"}},
      m_music{{AUDIO::BACKGROUND_MUSIC, "audio/backgroundMusic"}, {AUDIO::UNUSED_MUSIC, "audio/menuSound"}} {}

std::shared_ptr<AudioManager> AudioManager::getInstance() {
    return engine::Context::current().shared<AudioManager>([] { return std::make_shared<AudioManager>(); });
}

void AudioManager::connectMusicSwitch(GlobalSettings& settings) {
    GlobalSettings::MusicHooks music;
    // The hooks capture nothing and fetch the manager when they are called, so the settings never
    // hold a manager of their own.
    music.isPlaying = [] { return getInstance()->isMusicPlaying(); };
    music.playBackground = [] { getInstance()->playMusic(AUDIO::BACKGROUND_MUSIC); };
    music.stop = [] { getInstance()->stopMusic(); };
    settings.setMusicHooks(std::move(music));
}

std::string AudioManager::getSoundFile(AUDIO::Sounds sound) const {
    auto found = m_sounds.find(sound);
    // CLICK_SOUND gives "audio/menuSound.ogg"; a role outside the table gives the same path,
    // through the stem of UNUSED_SOUND.
    if (found == m_sounds.end())
        found = m_sounds.find(AUDIO::UNUSED_SOUND);
    return found->second + m_extension;
}

std::string AudioManager::getMusicFile(AUDIO::Music music) const {
    auto found = m_music.find(music);
    if (found == m_music.end())
        found = m_music.find(AUDIO::UNUSED_MUSIC);
    return found->second + m_extension;
}

void AudioManager::playSound(AUDIO::Sounds sound) {
    // The engine's effects play at pitch 1, pan 0 and the effects volume (gain 1) by default.
    engine::AudioEngine::getInstance().playEffect(getSoundFile(sound), false);
}

void AudioManager::preloadEffect(AUDIO::Sounds sound) {
    engine::AudioEngine::getInstance().preloadEffect(getSoundFile(sound));
}

void AudioManager::playMusic(AUDIO::Music music) {
    engine::AudioEngine::getInstance().playBackgroundMusic(getMusicFile(music), true);
}

void AudioManager::stopMusic() {
    engine::AudioEngine::getInstance().stopBackgroundMusic();
}

bool AudioManager::isMusicPlaying() const {
    return engine::AudioEngine::getInstance().isBackgroundMusicPlaying();
}
