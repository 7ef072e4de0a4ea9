// The start-up floor of bench_app: a program linked to SDL2 alone that does nothing but say it is
// ready, as the game says when its first frame is on screen. Whatever start costs on top of this
// is the game's own.
#include <SDL.h>

#include <cstdio>

int main(int, char**) {
    SDL_SetMainReady();
    std::fputs("floor: ready\n", stderr);
    std::fflush(stderr);
    return SDL_WasInit(0) == 0 ? 0 : 1;
}
