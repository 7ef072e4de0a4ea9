/*
 * Tests whether two index triples describe one axis-aligned, single-colour rectangle and, if so,
 * converts it to source, destination and colour. The second triangle supplies two opposite corners
 * and a third, and the first supplies the remaining one. The output is written after the last
 * test, so a false result leaves it untouched. Indices are used unchecked and must be valid for
 * the vertex array.
 */
#include "engine/sdl/SdlRectQuad.h"

#include <SDL.h>

#include <initializer_list>

namespace engine {

namespace {

bool sameColor(const SDL_Color& a, const SDL_Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// With a and b as opposite corners, c must take x from one and y from the other: for (0,0) and
// (10,5), only (0,5) or (10,0) pass. The comparison is exact, so a slight rotation fails.
bool isUpright(const SDL_FPoint& a, const SDL_FPoint& b, const SDL_FPoint& c) {
    return (a.x == c.x && b.y == c.y) || (a.y == c.y && b.x == c.x);
}

}  // namespace

bool SdlRectQuad::find(const SDL_Vertex* vertices, const int* first, const int* second, int textureW,
                       int textureH, SdlRectQuad& out) {
    int shared = 0;
    for (int j = 0; j < 3; ++j) {
        if (first[j] == second[0] || first[j] == second[1] || first[j] == second[2])
            ++shared;
    }
    if (shared != 2)
        return false;
    const int k0 = second[0];
    const int k1 = second[1];
    const int k2 = second[2];
    const SDL_FPoint& p0 = vertices[k0].position;
    const SDL_FPoint& p1 = vertices[k1].position;
    const SDL_FPoint& p2 = vertices[k2].position;
    // Top-left and bottom-right corners of the second triangle, picked as SDL picks them.
    int a = 0;
    if (p0.x <= p1.x && p0.y <= p1.y) {
        a = (p0.x <= p2.x && p0.y <= p2.y) ? k0 : k2;
    } else {
        a = (p1.x <= p2.x && p1.y <= p2.y) ? k1 : k2;
    }
    int b = 0;
    if (p0.x >= p1.x && p0.y >= p1.y) {
        b = (p0.x >= p2.x && p0.y >= p2.y) ? k0 : k2;
    } else {
        b = (p1.x >= p2.x && p1.y >= p2.y) ? k1 : k2;
    }
    const int c = (k0 != a && k0 != b) ? k0 : (k1 != a && k1 != b) ? k1 : k2;
    // The first triangle's corner off the diagonal. With corners 0 (0,0), 1 (10,0), 2 (0,5), 3
    // (10,5), the triples 0,1,3 and 0,3,2 give a=0, b=3, c=2, c2=1.
    const int c2 = (first[0] != a && first[0] != b)   ? first[0]
                   : (first[1] != a && first[1] != b) ? first[1]
                                                      : first[2];
    const SDL_Vertex& va = vertices[a];
    const SDL_Vertex& vb = vertices[b];
    if (!isUpright(va.position, vb.position, vertices[c].position) ||
        !isUpright(va.position, vb.position, vertices[c2].position)) {
        return false;
    }
    if (!sameColor(va.color, vb.color) || !sameColor(va.color, vertices[c].color) ||
        !sameColor(va.color, vertices[c2].color)) {
        return false;
    }
    const bool textured = textureW > 0 && textureH > 0;
    if (textured) {
        for (int k : {a, b, c, c2}) {
            const float u = vertices[k].tex_coord.x;
            // Written as a negation so that NaN is rejected too.
            if (!(u >= 0.f && u <= 1.f))
                return false;
        }
        const auto w = static_cast<float>(textureW);
        const auto h = static_cast<float>(textureH);
        out.source.x = static_cast<int>(va.tex_coord.x * w);
        out.source.y = static_cast<int>(va.tex_coord.y * h);
        // Measured from the already truncated x: width 64 with u from 0.1 to 0.5 gives x=6, w=26,
        // not 25.
        out.source.w = static_cast<int>(vb.tex_coord.x * w - static_cast<float>(out.source.x));
        out.source.h = static_cast<int>(vb.tex_coord.y * h - static_cast<float>(out.source.y));
    } else {
        out.source = PixelRect{};
    }
    out.destination =
        FloatRect{va.position.x, va.position.y, vb.position.x - va.position.x, vb.position.y - va.position.y};
    const SDL_Color& color = vertices[k0].color;
    out.color = Rgba{color.r, color.g, color.b, color.a};
    return true;
}

}  // namespace engine
