#pragma once
// SDL_mixer loaded when the first sound or music plays, not at start: the mixer and the decoders
// and sound servers it needs (FluidSynth, GLib, JACK, PulseAudio, FLAC, MP3, Opus, ...) would
// otherwise be mapped into every start of the program. A system without SDL_mixer gets a clear
// log line and plays silently.

#include <SDL_mixer.h>

#include <string>

namespace engine {

class MixerLibrary final {
public:
    // The loaded library, or null (logged once) when it cannot load. Loaded once for the process
    // and never unloaded; called on the game thread.
    static const MixerLibrary* get();

    int (*Init)(int flags) = nullptr;
    void (*Quit)() = nullptr;
    int (*OpenAudio)(int frequency, Uint16 format, int channels, int chunkSize) = nullptr;
    void (*CloseAudio)() = nullptr;
    int (*AllocateChannels)(int channels) = nullptr;
    Mix_Chunk* (*LoadWAV)(const char* file) = nullptr;
    void (*FreeChunk)(Mix_Chunk* chunk) = nullptr;
    Mix_Chunk* (*GetChunk)(int channel) = nullptr;
    int (*PlayChannel)(int channel, Mix_Chunk* chunk, int loops) = nullptr;
    int (*HaltChannel)(int channel) = nullptr;
    int (*Volume)(int channel, int volume) = nullptr;
    int (*Playing)(int channel) = nullptr;
    int (*QuerySpec)(int* frequency, Uint16* format, int* channels) = nullptr;
    Mix_Music* (*LoadMUS)(const char* file) = nullptr;
    void (*FreeMusic)(Mix_Music* music) = nullptr;
    int (*PlayMusic)(Mix_Music* music, int loops) = nullptr;
    int (*HaltMusic)() = nullptr;
    void (*PauseMusic)() = nullptr;
    void (*ResumeMusic)() = nullptr;
    int (*PlayingMusic)() = nullptr;
    int (*PausedMusic)() = nullptr;
    int (*VolumeMusic)(int volume) = nullptr;

    // The file names tried, in order.
    static constexpr const char* kFiles[] = {"libSDL2_mixer-2.0.so.0", "libSDL2_mixer.so"};

private:
    MixerLibrary() = default;
    // Opens the first of kFiles that has every function; false with the reason.
    bool load(std::string& error);
};

}  // namespace engine
