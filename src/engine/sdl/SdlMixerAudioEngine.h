#pragma once
// Real sound through SDL_mixer: effects on mixer channels (several at once), one music track.
// Effects that play together are turned down as far as their summed peaks need (EffectHeadroom),
// so the effect mix never clips. File names resolve through FileUtils. A file that cannot be loaded
// is logged once and then plays as silence; the game never stops for a sound. The audio device (and
// SDL's audio thread) opens at the first sound or music, not at start: a game that plays nothing
// holds no device and wakes no thread for it. It closes again once nothing has played for
// kQuietBeforeClose of frame time (no effect channel busy, music stopped or finished; paused music
// keeps it, to resume where it was) and reopens within the next play call, so the sound starts
// in the same frame. SDL 2 keeps a paused device's thread running (it plays silence), so closing
// is what lets that thread go. The quiet is checked by a timer on the frame clock's scheduler.

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioEngine.h"

struct Mix_Chunk;

namespace engine {

class MixerLibrary;
class Scheduler;

class SdlMixerAudioEngine final : public AudioEngine {
public:
    // Silence kept before the device closes: longer than the device's own buffers, so the end
    // of the last sound is heard. While something plays, the check looks again every kBusyRecheck.
    static constexpr float kQuietBeforeClose = 0.25f;
    static constexpr float kBusyRecheck = 1.f;

    // The engine, with no device open yet; a device that cannot open at the first sound is logged
    // once and everything plays silently. `error` is left empty. `scheduler` (weak; it must
    // outlive the engine) times the closing; null = the director's, when there is one.
    static std::unique_ptr<SdlMixerAudioEngine> create(std::string& error, Scheduler* scheduler = nullptr);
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

    // Closes the device now if nothing plays: for when no frames will come to time the quiet
    // (the app went to the background and its animation stopped).
    void closeIfQuiet();
    // Once open, the device stays open through every quiet: SDL's page audio may still run its
    // callback after a close, on a stream the close freed. Off by default.
    void setKeepsDeviceOpen(bool keep) { m_keepsDeviceOpen = keep; }
    // The device is open now (from a play until the quiet after it).
    bool isDeviceOpen() const { return m_open; }
    // How many times the device was opened.
    unsigned getDeviceOpenCount() const { return m_openCount; }

private:
    static constexpr int kChannels = 16;
    explicit SdlMixerAudioEngine(Scheduler* scheduler);
    Mix_Chunk* chunkFor(const std::string& path);
    // Opens SDL's audio subsystem and the mixer on first use, and the device whenever it is
    // closed; false when they cannot open.
    bool ensureOpen();
    void closeDevice();
    // No effect channel busy and no music playing or paused.
    bool isQuiet() const;
    // Looks for quiet `seconds` of frame time from now (replacing an earlier look).
    void checkQuietIn(float seconds);
    void checkQuiet();
    Scheduler* scheduler() const;
    // Seconds `chunk` plays for in the device's format.
    float secondsOf(const Mix_Chunk& chunk) const;
    void freeChunks();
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
    Scheduler* m_scheduler = nullptr;     // weak; null = the director's
    bool m_started = false;               // SDL's audio subsystem and the mixer are up (to the end)
    bool m_open = false;                  // the device is open (from a play to the quiet after it)
    bool m_keepsDeviceOpen = false;       // see setKeepsDeviceOpen
    bool m_openFailed = false;            // it could not open: silent from then on, tried once
    // The device's format at the first open; loaded chunks are in it (reloaded if a reopened
    // device differs). 0 until then.
    int m_frequency = 0;
    std::uint16_t m_format = 0;
    int m_channels = 0;
    // A busy check saw sound: the next quiet check waits kQuietBeforeClose more before closing.
    bool m_confirmQuiet = false;
    unsigned m_openCount = 0;
    unsigned m_nextEffectId = 1;
    float m_effectsVolume = 1.f;
    float m_musicVolume = 1.f;
};

}  // namespace engine
