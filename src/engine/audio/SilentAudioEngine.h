#pragma once
// An audio backend that plays nothing but remembers every call, so tests (and headless runs) can
// check which sounds the game asked for and in which order.

#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"

namespace engine {

class SilentAudioEngine final : public AudioEngine {
public:
    enum class EventType {
        PreloadEffect,
        UnloadEffect,
        PlayEffect,
        StopEffect,
        StopAllEffects,
        PlayMusic,
        StopMusic,
        PauseMusic,
        ResumeMusic,
        SetEffectsVolume,
        SetMusicVolume,
    };
    struct Event {
        EventType type;
        std::string path;       // the file, for preload / unload / play; empty otherwise
        unsigned effectId = 0;  // for PlayEffect (the id returned) and StopEffect
        bool loop = false;      // for PlayEffect and PlayMusic
        float volume = 0.f;     // for the two volume setters, after clamping
    };

    void preloadEffect(const std::string& path) override;
    void unloadEffect(const std::string& path) override;
    unsigned playEffect(const std::string& path, bool loop = false) override;
    void stopEffect(unsigned effectId) override;
    void stopAllEffects() override;

    void playBackgroundMusic(const std::string& path, bool loop = true) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override { return m_musicPlaying; }

    void setEffectsVolume(float volume) override;
    float getEffectsVolume() const override { return m_effectsVolume; }
    void setBackgroundMusicVolume(float volume) override;
    float getBackgroundMusicVolume() const override { return m_musicVolume; }

    const std::vector<Event>& getEvents() const { return m_events; }
    void clearEvents() { m_events.clear(); }
    // The files of the PlayEffect events, in order.
    std::vector<std::string> playedEffects() const;
    // The track last started; empty before any.
    const std::string& getCurrentMusic() const { return m_currentMusic; }

private:
    std::vector<Event> m_events;
    unsigned m_nextEffectId = 1;
    std::string m_currentMusic;
    bool m_musicPlaying = false;  // started and neither paused nor stopped
    bool m_musicPaused = false;
    float m_effectsVolume = 1.f;
    float m_musicVolume = 1.f;
};

}  // namespace engine
