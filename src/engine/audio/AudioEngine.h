#pragma once
// The sound interface the game plays through: short effects (several at once, each with an id)
// and one background music track. The process has one current backend, silent until the desktop
// runtime installs the SDL_mixer one with setInstance().

#include <memory>
#include <string>

namespace engine {

class AudioEngine {
public:
    virtual ~AudioEngine() = default;

    // Loads an effect ahead of its first play so that play does not stall.
    virtual void preloadEffect(const std::string& path) = 0;
    virtual void unloadEffect(const std::string& path) = 0;
    // Starts an effect and returns its id (> 0), or 0 when it could not be played.
    virtual unsigned playEffect(const std::string& path, bool loop = false) = 0;
    virtual void stopEffect(unsigned effectId) = 0;
    virtual void stopAllEffects() = 0;

    // Playing a new track replaces the current one.
    virtual void playBackgroundMusic(const std::string& path, bool loop = true) = 0;
    virtual void stopBackgroundMusic() = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    // True while a track is playing (not when paused or stopped).
    virtual bool isBackgroundMusicPlaying() const = 0;

    // Volumes are 0..1; values outside are clamped.
    virtual void setEffectsVolume(float volume) = 0;
    virtual float getEffectsVolume() const = 0;
    virtual void setBackgroundMusicVolume(float volume) = 0;
    virtual float getBackgroundMusicVolume() const = 0;

    // The current backend; a SilentAudioEngine until setInstance() installs another.
    static AudioEngine& getInstance();
    // Replaces the current backend (the old one is destroyed); null restores a silent one.
    static void setInstance(std::unique_ptr<AudioEngine> engine);
};

}  // namespace engine
