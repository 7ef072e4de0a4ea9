/*
 * Passes text to SDL's clipboard and turns its zero-for-success result into true.
 */
#include "engine/sdl/SdlClipboard.h"

#include <SDL.h>

namespace engine {

bool SdlClipboard::setText(const std::string& text) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return false;
    return SDL_SetClipboardText(text.c_str()) == 0;
}

}  // namespace engine
