#pragma once
// Recognises the quads that SDL's software renderer would draw as rectangles rather than as two
// triangles, with the same rules it applies inside SDL_RenderGeometry: two triangles sharing two
// corners that make an upright rectangle, one colour on all four corners, u within 0..1. The source
// and destination rectangles come out exactly as SDL computes them, so a quad drawn from them
// shows the same pixels as the geometry call would, only without its per-call detour.

#include <cstdint>

struct SDL_Vertex;

namespace engine {

struct SdlRectQuad final {
    // SDL_Rect's and SDL_FRect's fields, kept here in plain types so this header needs no SDL.
    struct PixelRect {
        int x = 0, y = 0, w = 0, h = 0;
    };
    struct FloatRect {
        float x = 0.f, y = 0.f, w = 0.f, h = 0.f;
    };
    struct Rgba {
        std::uint8_t r = 255, g = 255, b = 255, a = 255;
    };

    // Texture pixels, as SDL truncates them; a negative width or height means a flipped picture.
    PixelRect source;
    FloatRect destination;  // target pixels
    Rgba color;

    // `first` (three indices) and `second` (the next three) into `vertices`; textureW/H are 0 for
    // solid quads. False when SDL would draw the pair as triangles.
    static bool find(const SDL_Vertex* vertices, const int* first, const int* second, int textureW,
                     int textureH, SdlRectQuad& out);
};

}  // namespace engine
