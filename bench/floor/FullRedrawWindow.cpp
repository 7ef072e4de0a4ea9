// The floor the window benches measure the game against: a program linked to SDL2 alone that opens
// a window as the game does (the game's hints, SDL's software renderer on the window's own
// surface), clears it and presents it whole, and says "floor: first frame presented" on its error
// stream. With --exit-after-first-frame it ends there (the floor of the window start). Otherwise it
// stays, and every key press draws ten whole frames at 60 Hz (a new clear colour, the whole window
// presented), as a game animates a move, reporting "floor: frames N" once a second, until closed.
//
// bench_window_floor WIDTHxHEIGHT [--exit-after-first-frame]
#include <SDL.h>

#include <cstdio>
#include <cstring>

namespace {

void fullFrame(SDL_Renderer* renderer, unsigned frame) {
    SDL_SetRenderDrawColor(renderer, static_cast<Uint8>(frame * 37), static_cast<Uint8>(frame * 11), 90, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
}

}  // namespace

int main(int argc, char** argv) {
    int width = 540;
    int height = 960;
    if (argc < 2 || std::sscanf(argv[1], "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0) {
        std::fputs("usage: bench_window_floor WIDTHxHEIGHT [--exit-after-first-frame]\n", stderr);
        return 2;
    }
    const bool exitAfterFirst = argc > 2 && std::strcmp(argv[2], "--exit-after-first-frame") == 0;
    SDL_SetMainReady();
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "floor: no display (%s)\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                          height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer =
        window != nullptr ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    if (renderer == nullptr) {
        std::fprintf(stderr, "floor: no window (%s)\n", SDL_GetError());
        return 1;
    }
    unsigned frames = 0;
    fullFrame(renderer, frames++);
    std::fputs("floor: first frame presented\n", stderr);
    std::fflush(stderr);
    int toDraw = 0;
    Uint32 nextFrame = 0;
    Uint32 nextReport = SDL_GetTicks() + 1000;
    bool quit = exitAfterFirst;
    while (!quit) {
        const Uint32 now = SDL_GetTicks();
        const Uint32 wake = toDraw > 0 ? nextFrame : nextReport;
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, SDL_TICKS_PASSED(now, wake) ? 0 : static_cast<int>(wake - now)) !=
            0) {
            if (event.type == SDL_QUIT)
                quit = true;
            else if (event.type == SDL_KEYDOWN)
                toDraw = 10;
        }
        const Uint32 after = SDL_GetTicks();
        if (toDraw > 0 && SDL_TICKS_PASSED(after, nextFrame)) {
            fullFrame(renderer, frames++);
            --toDraw;
            nextFrame = after + 16;
        }
        if (SDL_TICKS_PASSED(after, nextReport)) {
            std::fprintf(stderr, "floor: frames %u\n", frames);
            std::fflush(stderr);
            nextReport = after + 1000;
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
