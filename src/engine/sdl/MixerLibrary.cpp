#include "engine/sdl/MixerLibrary.h"

#include <dlfcn.h>

#include "engine/base/Log.h"

namespace engine {

namespace {

template <typename F>
bool lookUp(void* library, const char* name, F& function) {
    function = reinterpret_cast<F>(dlsym(library, name));
    return function != nullptr;
}

}  // namespace

const MixerLibrary* MixerLibrary::get() {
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
    for (const char* file : kFiles) {
        void* library = dlopen(file, RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            const char* reason = dlerror();
            error = reason != nullptr ? reason : file;
            continue;
        }
        const bool all =
            lookUp(library, "Mix_Init", Init) && lookUp(library, "Mix_Quit", Quit) &&
            lookUp(library, "Mix_OpenAudio", OpenAudio) && lookUp(library, "Mix_CloseAudio", CloseAudio) &&
            lookUp(library, "Mix_AllocateChannels", AllocateChannels) &&
            lookUp(library, "Mix_LoadWAV", LoadWAV) && lookUp(library, "Mix_FreeChunk", FreeChunk) &&
            lookUp(library, "Mix_GetChunk", GetChunk) && lookUp(library, "Mix_PlayChannel", PlayChannel) &&
            lookUp(library, "Mix_HaltChannel", HaltChannel) && lookUp(library, "Mix_Volume", Volume) &&
            lookUp(library, "Mix_Playing", Playing) && lookUp(library, "Mix_QuerySpec", QuerySpec) &&
            lookUp(library, "Mix_LoadMUS", LoadMUS) && lookUp(library, "Mix_FreeMusic", FreeMusic) &&
            lookUp(library, "Mix_PlayMusic", PlayMusic) && lookUp(library, "Mix_HaltMusic", HaltMusic) &&
            lookUp(library, "Mix_PauseMusic", PauseMusic) &&
            lookUp(library, "Mix_ResumeMusic", ResumeMusic) &&
            lookUp(library, "Mix_PlayingMusic", PlayingMusic) &&
            lookUp(library, "Mix_PausedMusic", PausedMusic) &&
            lookUp(library, "Mix_VolumeMusic", VolumeMusic);
        if (all)
            return true;  // kept loaded: never closed
        error = std::string(file) + " lacks a function the audio engine needs";
        dlclose(library);
    }
    return false;
}

}  // namespace engine
