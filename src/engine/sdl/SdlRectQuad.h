#pragma once
// Recognises the quads that SDL's software renderer would draw as rectangles rather than as two
// triangles, with the same rules it applies inside SDL_RenderGeometry: two triangles sharing two
// corners that make an upright rectangle, one colour on all four corners, u within 0..1. The source
// and destination rectangles come out exactly as SDL computes them, so a quad drawn from them
// shows the same pixels as the geometry call would, only without its per-call detour.

#include <SDL.h>

namespace engine {

struct SdlRectQuad final {
    // Texture pixels, as SDL truncates them; a negative width or height means a flipped picture.
    SDL_Rect source{0, 0, 0, 0};
    SDL_FRect destination{0.f, 0.f, 0.f, 0.f};
    SDL_Color color{255, 255, 255, 255};

    // `first` (three indices) and `second` (the next three) into `vertices`; textureW/H are 0 for
    // solid quads. False when SDL would draw the pair as triangles.
    static bool find(const SDL_Vertex* vertices, const int* first, const int* second, int textureW,
                     int textureH, SdlRectQuad& out);
};

}  // namespace engine
