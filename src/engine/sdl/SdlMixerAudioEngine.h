#pragma once
// Real sound through SDL_mixer: effects on mixer channels (several at once), one music track.
// Effects that play together are turned down as far as their summed peaks need (EffectHeadroom),
// so the effect mix never clips. File names resolve through FileUtils. A file that cannot be loaded
// is logged once and then plays as silence; the game never stops for a sound. The audio device (and
// SDL's audio thread) opens at the first sound or music, not at start: a game that plays nothing
// holds no device and wakes no thread for it.

#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioEngine.h"

struct Mix_Chunk;

namespace engine {

class MixerLibrary;

class SdlMixerAudioEngine final : public AudioEngine {
public:
    // The engine, with no device open yet; a device that cannot open at the first sound is logged
    // once and everything plays silently. `error` is left empty.
    static std::unique_ptr<SdlMixerAudioEngine> create(std::string& error);
    ~SdlMixerAudioEngine() override;

    void preloadEffect(const std::string& path) override;
    void unloadEffect(const std::string& path) override;
    unsigned playEffect(const std::string& path, bool loop = false) override;
    void stopEffect(unsigned effectId) override;
    void stopAllEffects() override;

    void playBackgroundMusic(const std::string& path, bool loop = true) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override;

    void setEffectsVolume(float volume) override;
    float getEffectsVolume() const override { return m_effectsVolume; }
    void setBackgroundMusicVolume(float volume) override;
    float getBackgroundMusicVolume() const override { return m_musicVolume; }

private:
    static constexpr int kChannels = 16;
    SdlMixerAudioEngine() = default;
    Mix_Chunk* chunkFor(const std::string& path);
    // Opens SDL's audio subsystem and the mixer on first use; false when they cannot open.
    bool ensureOpen();
    // Sets every playing channel to the effects volume, lowered for the peaks playing together.
    void balanceChannels();
    std::string resolve(const std::string& path);

    std::unordered_map<std::string, Mix_Chunk*> m_chunks;  // owned; null = failed to load
    std::vector<unsigned> m_channelEffect = std::vector<unsigned>(kChannels, 0);  // 0 = none
    std::unordered_map<const Mix_Chunk*, float> m_peaks;  // each loaded chunk's peak, 0..1
    std::set<std::string> m_reported;                     // files whose failure was logged
    // The track playing, or none; it lives in the .cpp file because SDL_mixer names its music
    // type only through a typedef, which cannot be declared ahead.
    struct Music;
    std::unique_ptr<Music> m_music;
    const MixerLibrary* m_mix = nullptr;  // weak, lives for the process; null until the first sound
    bool m_open = false;                  // the device is open (from the first sound to the end)
    bool m_openFailed = false;            // it could not open: silent from then on, tried once
    unsigned m_nextEffectId = 1;
    float m_effectsVolume = 1.f;
    float m_musicVolume = 1.f;
};

}  // namespace engine
