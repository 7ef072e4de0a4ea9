// The browser's MixerLibrary: a page cannot load libraries at run time, so SDL_mixer is linked
// into the program and its table is filled with the functions themselves.

#include "engine/sdl/MixerLibrary.h"

namespace engine {

const MixerLibrary* MixerLibrary::get() {
    static const MixerLibrary* const loaded = [] {
        static MixerLibrary library;
        std::string error;
        library.load(error);
        return static_cast<const MixerLibrary*>(&library);
    }();
    return loaded;
}

bool MixerLibrary::load(std::string&) {
    Init = Mix_Init;
    Quit = Mix_Quit;
    OpenAudio = Mix_OpenAudio;
    CloseAudio = Mix_CloseAudio;
    AllocateChannels = Mix_AllocateChannels;
    LoadWAV = [](const char* file) { return Mix_LoadWAV(file); };  // a macro in SDL_mixer.h
    FreeChunk = Mix_FreeChunk;
    GetChunk = Mix_GetChunk;
    PlayChannel = [](int channel, Mix_Chunk* chunk, int loops) {
        return Mix_PlayChannel(channel, chunk, loops);
    };
    HaltChannel = Mix_HaltChannel;
    Volume = Mix_Volume;
    Playing = Mix_Playing;
    QuerySpec = Mix_QuerySpec;
    LoadMUS = Mix_LoadMUS;
    FreeMusic = Mix_FreeMusic;
    PlayMusic = Mix_PlayMusic;
    HaltMusic = Mix_HaltMusic;
    PauseMusic = Mix_PauseMusic;
    ResumeMusic = Mix_ResumeMusic;
    PlayingMusic = Mix_PlayingMusic;
    PausedMusic = Mix_PausedMusic;
    VolumeMusic = Mix_VolumeMusic;
    return true;
}

}  // namespace engine
