/*
 * Fills a table of function pointers from SDL_mixer at run time, so the program has no link-time
 * need for it. get() runs load() on its first call and keeps the outcome, and callers reach the
 * mixer through the members of the returned object.
 */
#include "engine/sdl/MixerLibrary.h"

#include "engine/base/Log.h"
#include "engine/platform/SharedLibrary.h"

namespace engine {

const MixerLibrary* MixerLibrary::get() {
    // A static initialiser runs once, so a failure is remembered too: later calls return null
    // without another attempt or log line.
    static const MixerLibrary* const loaded = [] {
        static MixerLibrary library;
        std::string error;
        if (!library.load(error)) {
            Log::warning("audio", "no sound: SDL_mixer could not be loaded (" + error +
                                      "); install libsdl2-mixer-2.0-0 for sound and music");
            return static_cast<const MixerLibrary*>(nullptr);
        }
        return static_cast<const MixerLibrary*>(&library);
    }();
    return loaded;
}

bool MixerLibrary::load(std::string& error) {
    return SharedLibrary::loadFirst(
        kFiles,
        [this](SharedLibrary& library) {
            // The chain stops at the first missing function and rejects that file. Pointers
            // already set may remain, but get() never hands out a table whose load failed. A
            // member added to the header needs its lookup here, or it stays null.
            return library.lookUp("Mix_Init", Init) && library.lookUp("Mix_Quit", Quit) &&
                   library.lookUp("Mix_OpenAudio", OpenAudio) &&
                   library.lookUp("Mix_CloseAudio", CloseAudio) &&
                   library.lookUp("Mix_AllocateChannels", AllocateChannels) &&
                   library.lookUp("Mix_LoadWAV", LoadWAV) && library.lookUp("Mix_FreeChunk", FreeChunk) &&
                   library.lookUp("Mix_GetChunk", GetChunk) &&
                   library.lookUp("Mix_PlayChannel", PlayChannel) &&
                   library.lookUp("Mix_HaltChannel", HaltChannel) && library.lookUp("Mix_Volume", Volume) &&
                   library.lookUp("Mix_Playing", Playing) && library.lookUp("Mix_QuerySpec", QuerySpec) &&
                   library.lookUp("Mix_LoadMUS", LoadMUS) && library.lookUp("Mix_FreeMusic", FreeMusic) &&
                   library.lookUp("Mix_PlayMusic", PlayMusic) && library.lookUp("Mix_HaltMusic", HaltMusic) &&
                   library.lookUp("Mix_PauseMusic", PauseMusic) &&
                   library.lookUp("Mix_ResumeMusic", ResumeMusic) &&
                   library.lookUp("Mix_PlayingMusic", PlayingMusic) &&
                   library.lookUp("Mix_PausedMusic", PausedMusic) &&
                   library.lookUp("Mix_VolumeMusic", VolumeMusic);
        },
        error);
}

}  // namespace engine
