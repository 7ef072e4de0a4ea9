#pragma once
// Maps the game's sound and music roles to their files and plays them through the engine's audio
// engine. It keeps no on/off state: callers ask the global settings whether sounds or music are on.
// Start-up connects the settings' music switch to it (connectMusicSwitch), since the settings sit
// below the styles and cannot call it themselves.

#include <map>
#include <memory>
#include <string>

namespace AUDIO {

enum Sounds : int {
    MOVE_SOUND = 0,    // every board move
    CLOCK_SOUND = 1,   // the board's blink when time or moves run out
    CLICK_SOUND = 2,   // menu pages, buttons, toggles, alerts
    UNUSED_SOUND = 3,  // not played; the fallback file of an unknown role
};

enum Music : int {
    BACKGROUND_MUSIC = 0,
    UNUSED_MUSIC = 1,  // not played; the fallback file of an unknown role
};

}  // namespace AUDIO

class GlobalSettings;

class AudioManager final {
public:
    AudioManager();

    static std::shared_ptr<AudioManager> getInstance();
    // The settings' music switch plays and stops the background music through this manager.
    static void connectMusicSwitch(GlobalSettings& settings);

    // Once, no loop, pitch 1, pan 0, gain 1.
    void playSound(AUDIO::Sounds sound);
    void preloadEffect(AUDIO::Sounds sound);
    // Looping background music; a new track replaces the current one.
    void playMusic(AUDIO::Music music);
    void stopMusic();
    bool isMusicPlaying() const;

    // The file of a role; a role missing from the table answers the file of the unused role.
    std::string getSoundFile(AUDIO::Sounds sound) const;
    std::string getMusicFile(AUDIO::Music music) const;

private:
    std::map<AUDIO::Sounds, std::string> m_sounds;  // role -> file stem
    std::map<AUDIO::Music, std::string> m_music;    // role -> file stem
    std::string m_extension = ".ogg";
};
