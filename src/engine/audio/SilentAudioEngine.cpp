/*
 * Records the playback and volume calls as events and keeps just enough state to answer the
 * queries: the track, its playing and paused flags, and the volumes. Nothing is loaded or timed,
 * so paths are not checked and music counts as playing until it is paused or stopped.
 */
#include "engine/audio/SilentAudioEngine.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// NaN needs its own test, because std::clamp's comparisons with it are false and would let it
// through. Infinities clamp to 0 or 1.
float clampVolume(float volume) {
    return std::isnan(volume) ? 0.f : std::clamp(volume, 0.f, 1.f);
}
}  // namespace

void SilentAudioEngine::preloadEffect(const std::string& path) {
    m_events.push_back({EventType::PreloadEffect, path});
}

void SilentAudioEngine::unloadEffect(const std::string& path) {
    m_events.push_back({EventType::UnloadEffect, path});
}

unsigned SilentAudioEngine::playEffect(const std::string& path, bool loop) {
    // Ids count up from 1, and clearEvents does not restart them, so later ids stay distinct from
    // those handed out before.
    const unsigned id = m_nextEffectId++;
    m_events.push_back({EventType::PlayEffect, path, id, loop});
    return id;
}

void SilentAudioEngine::stopEffect(unsigned effectId) {
    m_events.push_back({EventType::StopEffect, {}, effectId});
}

void SilentAudioEngine::stopAllEffects() {
    m_events.push_back({EventType::StopAllEffects, {}});
}

void SilentAudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    m_events.push_back({EventType::PlayMusic, path, 0, loop});
    m_currentMusic = path;
    m_musicPlaying = true;
    m_musicPaused = false;
}

void SilentAudioEngine::stopBackgroundMusic() {
    m_events.push_back({EventType::StopMusic, {}});
    // m_currentMusic is kept, so getCurrentMusic still names the track after a stop.
    m_musicPlaying = false;
    m_musicPaused = false;
}

void SilentAudioEngine::pauseBackgroundMusic() {
    m_events.push_back({EventType::PauseMusic, {}});
    // The event is recorded in any case, but only playing music becomes paused; a resume after a
    // stop therefore starts nothing.
    if (m_musicPlaying) {
        m_musicPlaying = false;
        m_musicPaused = true;
    }
}

void SilentAudioEngine::resumeBackgroundMusic() {
    m_events.push_back({EventType::ResumeMusic, {}});
    if (m_musicPaused) {
        m_musicPlaying = true;
        m_musicPaused = false;
    }
}

void SilentAudioEngine::setEffectsVolume(float volume) {
    // Clamped before recording, so the event holds the volume in force: 1.5 is logged as 1.
    m_effectsVolume = clampVolume(volume);
    m_events.push_back({EventType::SetEffectsVolume, {}, 0, false, m_effectsVolume});
}

void SilentAudioEngine::setBackgroundMusicVolume(float volume) {
    m_musicVolume = clampVolume(volume);
    m_events.push_back({EventType::SetMusicVolume, {}, 0, false, m_musicVolume});
}

std::vector<std::string> SilentAudioEngine::playedEffects() const {
    std::vector<std::string> files;
    for (const Event& event : m_events) {
        if (event.type == EventType::PlayEffect)
            files.push_back(event.path);
    }
    return files;
}

}  // namespace engine
