#include "engine/sdl/SdlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"

namespace engine {

namespace {
// Tinted copies kept per texture: enough for a picture shown in a few colours at once (one picture
// tinted several ways, a label that fades); beyond that the least recently used copy is repainted.
constexpr std::size_t kServedTints = 4;
// Tinted copies are made of pictures up to this many pixels (256 x 256). A larger one (a font's
// page, a board's background) is tinted for a few glyphs or drawn once into a kept still part: a
// copy per colour would hold megabytes of a big window's memory to save little time.
constexpr long long kMaxTintedPixels = 256 * 256;
}  // namespace

// A texture's copies on one renderer: the picture itself and a few tinted versions of it.
struct SdlRenderer::Uploaded {
    struct Tint {
        SdlRectQuad::Rgba color;
        SDL_Texture* texture = nullptr;  // null = slot unused
        int lastFrame = -1;              // the frame that last drew with it
    };
    static constexpr std::size_t kMaxTints = kServedTints;

    SDL_Texture* texture = nullptr;
    std::array<Tint, kMaxTints> tints;
    // Stretched copies (scaledCopy), each of a source rectangle, size and tint.
    struct Scaled {
        SDL_Rect source{};
        int w = 0;
        int h = 0;
        SdlRectQuad::Rgba tint;
        SDL_Texture* texture = nullptr;  // null = slot unused
        int lastFrame = -1;
    };
    static constexpr std::size_t kMaxScaled = 8;
    std::array<Scaled, kMaxScaled> scaled;
    // The last requests no copy served (lastFrame: the frame each came in), oldest replaced first:
    // a copy is made when one comes again in a later frame. Several, as tiles of one picture
    // sliding at fractional places ask for two sizes a pixel apart, in turns.
    std::array<Scaled, kMaxScaled> asked;
    // The first colours quads of this texture showed in the frame colorsFrame (-1 until one did):
    // only these are served by tinted copies, so which way a quad is drawn depends on the frame
    // alone, never on what earlier frames left in the copies.
    std::array<SdlRectQuad::Rgba, kMaxTints> frameColors;
    std::size_t frameColorCount = 0;
    int colorsFrame = -1;
    std::weak_ptr<int> renderer;
    ~Uploaded() {
        if (renderer.expired())
            return;
        SDL_DestroyTexture(texture);
        for (const Tint& tint : tints) {
            if (tint.texture != nullptr)
                SDL_DestroyTexture(tint.texture);
        }
        for (const Scaled& copy : scaled) {
            if (copy.texture != nullptr)
                SDL_DestroyTexture(copy.texture);
        }
    }
};

namespace {

using Rgba = SdlRectQuad::Rgba;

bool isWhite(Rgba c) {
    return c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255;
}

bool sameColor(Rgba a, Rgba b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// RGBA bytes to ARGB8888 texels, each channel multiplied by the tint as SDL's modulating blitters
// multiply it (truncated ÷ 255), so the tinted copy blends like the modulated original.
void tintTexels(const std::vector<std::uint8_t>& rgba, Rgba tint, std::vector<std::uint32_t>& out) {
    const std::size_t count = rgba.size() / 4;
    out.resize(count);
    const std::uint32_t mr = tint.r;
    const std::uint32_t mg = tint.g;
    const std::uint32_t mb = tint.b;
    const std::uint32_t ma = tint.a;
    const std::uint8_t* p = rgba.data();
    for (std::size_t i = 0; i < count; ++i, p += 4) {
        const std::uint32_t r = p[0] * mr / 255;
        const std::uint32_t g = p[1] * mg / 255;
        const std::uint32_t b = p[2] * mb / 255;
        const std::uint32_t a = p[3] * ma / 255;
        out[i] = (a << 24) | (r << 16) | (g << 8) | b;
    }
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, bool present) : m_renderer(renderer), m_present(present) {
    if (m_renderer != nullptr)
        setDrawBlend(SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info{};
    m_software = m_renderer != nullptr && SDL_GetRendererInfo(m_renderer, &info) == 0 &&
                 (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

SdlRenderer::~SdlRenderer() {
    m_token.reset();
    if (m_renderer != nullptr)
        SDL_DestroyRenderer(m_renderer);
}

SdlRenderer::Uploaded* SdlRenderer::uploadFor(const Texture2D& texture) {
    if (auto* uploaded = static_cast<Uploaded*>(texture.getBackendData(this))) {
        if (uploaded->renderer.lock() == m_token)
            return uploaded;
    }
    SDL_Texture* sdlTexture =
        SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                          texture.getPixelsWide(), texture.getPixelsHigh());
    if (sdlTexture == nullptr) {
        Log::warning("renderer",
                     "texture " + texture.getPath() + " (" + std::to_string(texture.getPixelsWide()) + "x" +
                         std::to_string(texture.getPixelsHigh()) + ") not uploaded: " + SDL_GetError());
        return nullptr;
    }
    tintTexels(texture.getPixels(), Rgba{}, m_texels);
    SDL_UpdateTexture(sdlTexture, nullptr, m_texels.data(), texture.getPixelsWide() * 4);
    const_cast<Texture2D&>(texture).releasePixels();  // SDL holds them now; remade for a new tint
    // Kept for the next upload or tint up to the size of a tinted copy; a font page's texels would
    // otherwise stay beside SDL's copy of them.
    if (m_texels.size() > static_cast<std::size_t>(kMaxTintedPixels))
        std::vector<std::uint32_t>().swap(m_texels);
    SDL_SetTextureBlendMode(sdlTexture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(sdlTexture, SDL_ScaleModeLinear);
    auto uploaded = std::make_shared<Uploaded>();
    uploaded->texture = sdlTexture;
    uploaded->renderer = m_token;
    Uploaded* result = uploaded.get();
    // The texture is logically const: the backend copy is a cache of its pixels.
    const_cast<Texture2D&>(texture).setBackendData(this, std::move(uploaded));
    ++m_uploads;
    return result;
}

void SdlRenderer::noteColor(Uploaded& uploaded, Rgba color) const {
    if (uploaded.colorsFrame != m_framesDrawn) {
        uploaded.colorsFrame = m_framesDrawn;
        uploaded.frameColorCount = 0;
    }
    for (std::size_t i = 0; i < uploaded.frameColorCount; ++i) {
        if (sameColor(uploaded.frameColors[i], color))
            return;
    }
    if (uploaded.frameColorCount < Uploaded::kMaxTints)
        uploaded.frameColors[uploaded.frameColorCount++] = color;
}

SDL_Texture* SdlRenderer::tintedTexture(Uploaded& uploaded, const Texture2D& texture, Rgba color) {
    bool served = false;
    for (std::size_t i = 0; uploaded.colorsFrame == m_framesDrawn && i < uploaded.frameColorCount; ++i)
        served = served || sameColor(uploaded.frameColors[i], color);
    if (!served)
        return nullptr;  // a later colour of a texture shown in many: SDL modulates it
    if (static_cast<long long>(texture.getPixelsWide()) * texture.getPixelsHigh() > kMaxTintedPixels)
        return nullptr;
    Uploaded::Tint* slot = nullptr;
    for (Uploaded::Tint& tint : uploaded.tints) {
        if (tint.texture != nullptr && sameColor(tint.color, color)) {
            tint.lastFrame = m_framesDrawn;
            return tint.texture;
        }
        if (slot == nullptr || tint.lastFrame < slot->lastFrame)
            slot = &tint;  // unused slots have the oldest frame of all
    }
    // Every copy already serves this frame: repainting one per quad would cost more than the
    // modulating blit it saves.
    if (slot->lastFrame == m_framesDrawn)
        return nullptr;
    if (slot->texture == nullptr) {
        slot->texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                          texture.getPixelsWide(), texture.getPixelsHigh());
        if (slot->texture == nullptr)
            return nullptr;
        SDL_SetTextureBlendMode(slot->texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(slot->texture, SDL_ScaleModeLinear);
    }
    tintTexels(texture.getPixels(), color, m_texels);
    SDL_UpdateTexture(slot->texture, nullptr, m_texels.data(), texture.getPixelsWide() * 4);
    const_cast<Texture2D&>(texture).releasePixels();
    slot->color = color;
    slot->lastFrame = m_framesDrawn;
    ++m_tints;
    return slot->texture;
}

SDL_Texture* SdlRenderer::scaledCopy(Uploaded& uploaded, const Texture2D& texture, Rgba tint,
                                     const SdlRectQuad::PixelRect& from, int w, int h) {
    const SDL_Rect source{from.x, from.y, from.w, from.h};
    const auto same = [&](const Uploaded::Scaled& copy) {
        return copy.w == w && copy.h == h && copy.source.x == source.x && copy.source.y == source.y &&
               copy.source.w == source.w && copy.source.h == source.h && sameColor(copy.tint, tint);
    };
    Uploaded::Scaled* slot = nullptr;
    for (Uploaded::Scaled& copy : uploaded.scaled) {
        if (copy.texture != nullptr && same(copy)) {
            copy.lastFrame = m_framesDrawn;
            return copy.texture;
        }
        if (slot == nullptr || copy.lastFrame < slot->lastFrame)
            slot = &copy;
    }
    // A size seen once (a tile growing as it pops) is left to SDL: a copy pays off only when the
    // picture is drawn at that size again in a later frame.
    bool again = false;
    Uploaded::Scaled* note = nullptr;
    for (Uploaded::Scaled& asked : uploaded.asked) {
        if (asked.lastFrame >= 0 && same(asked)) {
            again = asked.lastFrame < m_framesDrawn;
            note = &asked;
            break;
        }
        if (note == nullptr || asked.lastFrame < note->lastFrame)
            note = &asked;
    }
    if (!again && note->lastFrame != m_framesDrawn)
        *note = Uploaded::Scaled{source, w, h, tint, nullptr, m_framesDrawn};
    // The copy is made from the whole texture's texels: a font page's would cost more than the
    // stretches it saves.
    if (!again || slot->lastFrame == m_framesDrawn ||
        static_cast<long long>(texture.getPixelsWide()) * texture.getPixelsHigh() > kMaxTintedPixels ||
        static_cast<long long>(w) * h > kMaxTintedPixels)
        return nullptr;
    // The stretch SDL's software renderer makes of the texture's own texels (as uploadFor or
    // tintedTexture made them), into a surface of the drawn size.
    tintTexels(texture.getPixels(), tint, m_texels);
    const_cast<Texture2D&>(texture).releasePixels();
    SDL_Surface* texels =
        SDL_CreateRGBSurfaceWithFormatFrom(m_texels.data(), texture.getPixelsWide(), texture.getPixelsHigh(),
                                           32, texture.getPixelsWide() * 4, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* to = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    bool made =
        texels != nullptr && to != nullptr && SDL_SoftStretchLinear(texels, &source, to, nullptr) == 0;
    if (made && slot->texture != nullptr && (slot->w != w || slot->h != h)) {
        SDL_DestroyTexture(slot->texture);
        slot->texture = nullptr;
    }
    if (made && slot->texture == nullptr) {
        slot->texture =
            SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
        made = slot->texture != nullptr;
        if (made)
            SDL_SetTextureBlendMode(slot->texture, SDL_BLENDMODE_BLEND);
    }
    made = made && SDL_UpdateTexture(slot->texture, nullptr, to->pixels, to->pitch) == 0;
    SDL_FreeSurface(texels);
    SDL_FreeSurface(to);
    if (m_texels.size() > static_cast<std::size_t>(kMaxTintedPixels))
        std::vector<std::uint32_t>().swap(m_texels);
    if (!made)
        return nullptr;
    *slot = Uploaded::Scaled{source, w, h, tint, slot->texture, m_framesDrawn};
    ++m_scaledCopies;
    return slot->texture;
}

void SdlRenderer::flushClear() {
    if (!m_clearPending)
        return;
    m_clearPending = false;
    SDL_SetRenderDrawColor(m_renderer, m_clearColor.r, m_clearColor.g, m_clearColor.b, 255);
    SDL_RenderClear(m_renderer);
}

void SdlRenderer::setDrawBlend(int mode) {
    if (mode == m_drawBlend)
        return;
    SDL_SetRenderDrawBlendMode(m_renderer, static_cast<SDL_BlendMode>(mode));
    m_drawBlend = mode;
}

void SdlRenderer::applyClip(const Rect* worldClip, const Size& view, float scale) {
    if (worldClip == nullptr) {
        SDL_RenderSetClipRect(m_renderer, nullptr);
        return;
    }
    const int x0 = static_cast<int>(std::lround(worldClip->getMinX() * scale));
    const int x1 = static_cast<int>(std::lround(worldClip->getMaxX() * scale));
    const int y0 = static_cast<int>(std::lround((view.height - worldClip->getMaxY()) * scale));
    const int y1 = static_cast<int>(std::lround((view.height - worldClip->getMinY()) * scale));
    const SDL_Rect rect{x0, y0, x1 - x0, y1 - y0};
    SDL_RenderSetClipRect(m_renderer, &rect);
}

void SdlRenderer::drawFrame(const RenderQueue& queue, const Size& viewSizeInPoints, float pointsToPixels) {
    if (!m_drawingEnabled)
        return;
    draw(queue, viewSizeInPoints, pointsToPixels, m_present);
}

void SdlRenderer::drawFrameWithoutPresent(const RenderQueue& queue, const Size& viewSizeInPoints,
                                          float pointsToPixels) {
    draw(queue, viewSizeInPoints, pointsToPixels, false);
}

void SdlRenderer::draw(const RenderQueue& queue, const Size& viewSizeInPoints, float pointsToPixels,
                       bool present) {
    if (m_renderer == nullptr)
        return;
    drawRange(queue, viewSizeInPoints, pointsToPixels, 0, SIZE_MAX, true);
    finishFrame(present);
}

void SdlRenderer::drawItems(const RenderQueue& queue, const Size& viewSizeInPoints, float pointsToPixels,
                            std::size_t first, std::size_t last, bool clear, bool endsFrame) {
    if (m_renderer == nullptr || !m_drawingEnabled)
        return;
    drawRange(queue, viewSizeInPoints, pointsToPixels, first, last, clear);
    if (endsFrame) {
        finishFrame(m_present);
    } else {
        flushClear();
        SDL_RenderSetClipRect(m_renderer, nullptr);
        SDL_RenderFlush(m_renderer);
    }
}

namespace {

// Items of a triangle command: its quads, then one for leftover triangles.
std::size_t unitsOf(const RenderCommand& command) {
    return command.indexCount / 6 + (command.indexCount % 6 != 0 ? 1 : 0);
}

// Folds whole fields (FNV-1a's step on a word instead of a byte, with the high half folded back):
// each step is invertible, so two items that differ in one field never share a digest, and a
// frame's thousands of vertices cost one multiply per field instead of one per byte.
struct Digest {
    std::uint64_t value = 14695981039346656037ull;
    template <typename T>
    void add(const T& field) {
        static_assert(sizeof(T) <= sizeof(std::uint64_t) && std::is_trivially_copyable_v<T>);
        std::uint64_t word = 0;
        std::memcpy(&word, &field, sizeof(T));
        value = (value ^ word) * 1099511628211ull;
        value ^= value >> 32;
    }
};

// 1 when a quad of one tinted colour is past the first few colours its texture shows in the frame
// (drawn by SDL's modulation, not from a tinted copy), else 0.
int tintRoute(const Texture2D* texture, std::uint32_t begin, std::uint32_t end, const RenderQueue& queue,
              bool clippedAway, std::vector<std::pair<const Texture2D*, std::vector<Color4B>>>& shown) {
    const auto& indices = queue.indices();
    const auto& vertices = queue.vertices();
    if (texture == nullptr || texture->isEmpty() || clippedAway || end - begin != 6 || end > indices.size())
        return 0;
    for (std::uint32_t i = begin; i < end; ++i) {
        if (indices[i] >= vertices.size())
            return 0;
    }
    const Color4B c = vertices[indices[begin]].color;
    for (std::uint32_t i = begin + 1; i < end; ++i) {
        const Color4B o = vertices[indices[i]].color;
        if (o.r != c.r || o.g != c.g || o.b != c.b || o.a != c.a)
            return 0;
    }
    if (c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255)
        return 0;
    auto it =
        std::find_if(shown.begin(), shown.end(), [&](const auto& entry) { return entry.first == texture; });
    if (it == shown.end()) {
        shown.emplace_back(texture, std::vector<Color4B>{});
        it = shown.end() - 1;
    }
    std::vector<Color4B>& colors = it->second;
    for (const Color4B& seen : colors) {
        if (seen.r == c.r && seen.g == c.g && seen.b == c.b && seen.a == c.a)
            return 0;
    }
    if (colors.size() < kServedTints) {
        colors.push_back(c);
        return 0;
    }
    return 1;
}

}  // namespace

void SdlRenderer::describeItems(const RenderQueue& queue, std::vector<std::uint64_t>& items,
                                std::vector<bool>& cuts, std::vector<Rect>* bounds) {
    items.clear();
    cuts.clear();
    if (bounds != nullptr)
        bounds->clear();
    int depth = 0;
    // The clips in force: an item drawn under another clip draws other pixels.
    std::vector<Rect> clips;
    // Per texture, the first colours its quads show (as the renderer serves them from tinted
    // copies): a quad's place among them decides how it is drawn.
    std::vector<std::pair<const Texture2D*, std::vector<Color4B>>> shown;
    const auto& vertices = queue.vertices();
    const auto& indices = queue.indices();
    for (const RenderCommand& command : queue.commands()) {
        if (command.type != RenderCommand::Type::Triangles) {
            if (command.type == RenderCommand::Type::PushClip)
                clips.push_back(command.clipRect);
            else if (!clips.empty())
                clips.pop_back();
            Digest digest;
            digest.add(static_cast<int>(command.type));
            if (command.type == RenderCommand::Type::PushClip) {
                digest.add(command.clipRect.origin.x);
                digest.add(command.clipRect.origin.y);
                digest.add(command.clipRect.size.width);
                digest.add(command.clipRect.size.height);
            }
            cuts.push_back(depth == 0);
            items.push_back(digest.value);
            if (bounds != nullptr)
                bounds->emplace_back();
            depth += command.type == RenderCommand::Type::PushClip ? 1 : -1;
            depth = std::max(depth, 0);
            continue;
        }
        const std::uint32_t end = command.firstIndex + command.indexCount;
        for (std::uint32_t begin = command.firstIndex; begin < end; begin += 6) {
            Digest digest;
            digest.add(command.texture);
            digest.add(command.texture != nullptr ? command.texture->getId() : 0u);
            if (!clips.empty()) {
                digest.add(clips.back().origin.x);
                digest.add(clips.back().origin.y);
                digest.add(clips.back().size.width);
                digest.add(clips.back().size.height);
            }
            digest.add(tintRoute(command.texture, begin, std::min(end, begin + 6), queue,
                                 !clips.empty() && clips.back().isEmpty(), shown));
            const std::uint32_t unitEnd = std::min(end, begin + 6);
            const std::uint32_t base = begin < indices.size() ? indices[begin] : 0u;
            float minX = 0.f, minY = 0.f, maxX = 0.f, maxY = 0.f;
            bool any = false;
            for (std::uint32_t i = begin; i < unitEnd && i < indices.size(); ++i) {
                digest.add(indices[i] - base);
                if (indices[i] >= vertices.size())
                    continue;
                const Vertex& v = vertices[indices[i]];
                minX = any ? std::min(minX, v.position.x) : v.position.x;
                minY = any ? std::min(minY, v.position.y) : v.position.y;
                maxX = any ? std::max(maxX, v.position.x) : v.position.x;
                maxY = any ? std::max(maxY, v.position.y) : v.position.y;
                any = true;
                digest.add(v.position.x);
                digest.add(v.position.y);
                digest.add(v.u);
                digest.add(v.v);
                digest.add(v.color);
            }
            cuts.push_back(depth == 0);
            items.push_back(digest.value);
            if (bounds != nullptr)
                bounds->emplace_back(minX, minY, maxX - minX, maxY - minY);
        }
    }
}

void SdlRenderer::drawMarkedItems(const RenderQueue& queue, const Size& viewSizeInPoints,
                                  float pointsToPixels, const std::vector<bool>& marked) {
    if (m_renderer == nullptr || !m_drawingEnabled)
        return;
    drawRange(queue, viewSizeInPoints, pointsToPixels, 0, SIZE_MAX, false, &marked);
    finishFrame(m_present);
}

void SdlRenderer::drawRange(const RenderQueue& queue, const Size& viewSizeInPoints, float pointsToPixels,
                            std::size_t first, std::size_t last, bool clear,
                            const std::vector<bool>* marked) {
    SDL_RenderSetClipRect(m_renderer, nullptr);
    // The clear waits for the first drawing: an opaque fill of the whole target makes it needless.
    m_clearPending = clear;
    SDL_GetRendererOutputSize(m_renderer, &m_outputW, &m_outputH);

    m_clips.clear();
    // The clip stack is rebuilt from the commands: a pop restores whatever clip the matching push
    // found in force, including an empty one (which hides everything).
    bool clippedAway = false;
    std::size_t item = 0;
    std::vector<Rect> skippedClips;  // the clips in force among the items not drawn
    for (const RenderCommand& command : queue.commands()) {
        if (item >= last)
            break;
        switch (command.type) {
            case RenderCommand::Type::PushClip:
                if (item++ < first) {
                    skippedClips.push_back(command.clipRect);
                    break;
                }
                flushClear();
                m_clips.push_back(command.clipRect);
                clippedAway = command.clipRect.isEmpty();
                applyClip(&m_clips.back(), viewSizeInPoints, pointsToPixels);
                break;
            case RenderCommand::Type::PopClip:
                if (item++ < first) {
                    if (!skippedClips.empty())
                        skippedClips.pop_back();
                    break;
                }
                if (!m_clips.empty())
                    m_clips.pop_back();
                clippedAway = !m_clips.empty() && m_clips.back().isEmpty();
                applyClip(m_clips.empty() ? nullptr : &m_clips.back(), viewSizeInPoints, pointsToPixels);
                break;
            case RenderCommand::Type::Triangles: {
                const std::size_t units = unitsOf(command);
                if (marked != nullptr) {
                    drawMarkedUnits(command, queue, viewSizeInPoints, pointsToPixels, *marked, item,
                                    clippedAway);
                    item += units;
                    break;
                }
                const std::size_t from = first > item ? first - item : 0;
                const std::size_t to = std::min(units, last - item);
                if (from > 0 && command.indexCount != 0 &&
                    (skippedClips.empty() || !skippedClips.back().isEmpty())) {
                    // Not drawn now (the target holds it already), but it takes its tinted copies.
                    RenderCommand before = command;
                    before.indexCount =
                        std::min(command.indexCount, static_cast<std::uint32_t>(std::min(from, units) * 6));
                    drawTriangles(before, queue, viewSizeInPoints, pointsToPixels, true);
                }
                item += units;
                if (from >= to || clippedAway || command.indexCount == 0)
                    break;
                if (from == 0 && to == units) {
                    drawTriangles(command, queue, viewSizeInPoints, pointsToPixels);
                    break;
                }
                // Part of the command: whole quads, so the pairs of triangles stay as they were.
                RenderCommand part = command;
                part.firstIndex = command.firstIndex + static_cast<std::uint32_t>(from * 6);
                part.indexCount = std::min(command.indexCount, static_cast<std::uint32_t>(to * 6)) -
                                  static_cast<std::uint32_t>(from * 6);
                drawTriangles(part, queue, viewSizeInPoints, pointsToPixels);
                break;
            }
        }
    }
}

void SdlRenderer::drawMarkedUnits(const RenderCommand& command, const RenderQueue& queue, const Size& view,
                                  float scale, const std::vector<bool>& marked, std::size_t firstItem,
                                  bool clippedAway) {
    if (clippedAway || command.indexCount == 0)
        return;  // a full draw passes over it too
    const std::size_t units = unitsOf(command);
    const auto isMarked = [&](std::size_t unit) {
        return firstItem + unit < marked.size() && marked[firstItem + unit];
    };
    // Runs of marked and unmarked quads in order: the unmarked ones take their tinted copies as a
    // full draw would, so every quad goes the route it goes there.
    for (std::size_t from = 0; from < units;) {
        const bool draw = isMarked(from);
        std::size_t to = from + 1;
        while (to < units && isMarked(to) == draw)
            ++to;
        RenderCommand part = command;
        part.firstIndex = command.firstIndex + static_cast<std::uint32_t>(from * 6);
        part.indexCount = std::min(command.indexCount, static_cast<std::uint32_t>(to * 6)) -
                          static_cast<std::uint32_t>(from * 6);
        drawTriangles(part, queue, view, scale, !draw);
        from = to;
    }
}

void SdlRenderer::finishFrame(bool present) {
    flushClear();
    setDrawBlend(SDL_BLENDMODE_BLEND);
    SDL_RenderSetClipRect(m_renderer, nullptr);
    if (present) {
        SDL_RenderPresent(m_renderer);
    } else {
        SDL_RenderFlush(m_renderer);
    }
    ++m_framesDrawn;
}

void SdlRenderer::drawTriangles(const RenderCommand& command, const RenderQueue& queue, const Size& view,
                                float scale, bool touchOnly) {
    const auto& vertices = queue.vertices();
    const auto& indices = queue.indices();
    Uploaded* uploaded = nullptr;
    if (command.texture != nullptr) {
        if (command.texture->isEmpty())
            return;
        uploaded = uploadFor(*command.texture);
        if (uploaded == nullptr)
            return;
    }
    // Only the vertices this command uses are converted, re-indexed from zero.
    std::uint32_t lo = UINT32_MAX;
    std::uint32_t hi = 0;
    const std::uint32_t end = command.firstIndex + command.indexCount;
    if (end > indices.size())
        return;
    for (std::uint32_t i = command.firstIndex; i < end; ++i) {
        lo = std::min(lo, indices[i]);
        hi = std::max(hi, indices[i]);
    }
    if (hi >= vertices.size())
        return;
    m_vertices.resize(hi - lo + 1);
    for (std::uint32_t i = lo; i <= hi; ++i) {
        const Vertex& v = vertices[i];
        SDL_Vertex& out = m_vertices[i - lo];
        out.position.x = v.position.x * scale;
        out.position.y = (view.height - v.position.y) * scale;
        out.color = SDL_Color{v.color.r, v.color.g, v.color.b, v.color.a};
        out.tex_coord.x = v.u;
        out.tex_coord.y = v.v;
    }
    m_indices.resize(command.indexCount);
    for (std::uint32_t i = 0; i < command.indexCount; ++i)
        m_indices[i] = static_cast<int>(indices[command.firstIndex + i] - lo);

    SDL_Texture* texture = uploaded != nullptr ? uploaded->texture : nullptr;
    m_pending.clear();
    if (!m_fastPaths && touchOnly)
        return;
    if (!m_fastPaths) {
        m_pending = m_indices;
        flushGeometry(texture);
        return;
    }
    const int textureW = command.texture != nullptr ? command.texture->getPixelsWide() : 0;
    const int textureH = command.texture != nullptr ? command.texture->getPixelsHigh() : 0;
    // Quads come as six indices (two triangles sharing an edge), as SDL pairs them up too.
    const std::size_t count = m_indices.size();
    std::size_t i = 0;
    for (; i + 6 <= count; i += 6) {
        const int* pair = m_indices.data() + i;
        if (uploaded != nullptr) {
            const SDL_Color c = m_vertices[static_cast<std::size_t>(pair[0])].color;
            bool uniform = true;
            for (int k = 1; k < 6; ++k) {
                const SDL_Color o = m_vertices[static_cast<std::size_t>(pair[k])].color;
                uniform = uniform && o.r == c.r && o.g == c.g && o.b == c.b && o.a == c.a;
            }
            const Rgba color{c.r, c.g, c.b, c.a};
            if (uniform && !isWhite(color))
                noteColor(*uploaded, color);
        }
        SdlRectQuad quad;
        if (touchOnly) {
            // As drawRect takes them: pictures with a source, tinted.
            if (SdlRectQuad::find(m_vertices.data(), pair, pair + 3, textureW, textureH, quad) &&
                command.texture != nullptr && quad.source.w != 0 && quad.source.h != 0 &&
                !isWhite(quad.color))
                tintedTexture(*uploaded, *command.texture, quad.color);
            continue;
        }
        if (SdlRectQuad::find(m_vertices.data(), pair, pair + 3, textureW, textureH, quad)) {
            // What came before is drawn first, so overlapping quads keep their order.
            flushGeometry(texture);
            if (drawRect(command.texture, uploaded, quad))
                continue;
        }
        m_pending.insert(m_pending.end(), pair, pair + 6);
    }
    if (touchOnly)
        return;
    m_pending.insert(m_pending.end(), m_indices.begin() + static_cast<std::ptrdiff_t>(i), m_indices.end());
    flushGeometry(texture);
}

bool SdlRenderer::drawRect(const Texture2D* texture, Uploaded* uploaded, const SdlRectQuad& quad) {
    const SDL_FRect d{quad.destination.x, quad.destination.y, quad.destination.w, quad.destination.h};
    if (texture == nullptr) {
        if (d.w == 0.f || d.h == 0.f)
            return true;  // SDL draws nothing for it either
        if (quad.color.a == 255 && m_clearPending && m_clips.empty() && d.x <= 0.f && d.y <= 0.f &&
            d.x + d.w >= static_cast<float>(m_outputW) && d.y + d.h >= static_cast<float>(m_outputH)) {
            m_clearPending = false;  // this fill covers every pixel the clear would have set
        }
        flushClear();
        // Blending an opaque colour gives exactly the colour: skip the blending pass.
        setDrawBlend(quad.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(m_renderer, quad.color.r, quad.color.g, quad.color.b, quad.color.a);
        SDL_RenderFillRectF(m_renderer, &d);
        return true;
    }
    SDL_Rect s{quad.source.x, quad.source.y, quad.source.w, quad.source.h};
    if (s.w == 0 || s.h == 0)
        return false;
    flushClear();
    // SDL's software renderer draws at the whole pixels it truncates the rectangle to; a picture
    // stretched there blends from a kept stretched copy instead (the same pixels), unless a clip
    // would cut the stretch itself.
    const int w = static_cast<int>(d.w);
    const int h = static_cast<int>(d.h);
    const bool stretched = m_software && m_fastPaths && s.w > 0 && s.h > 0 && w > 0 && h > 0 &&
                           (w != s.w || h != s.h) && !SDL_RenderIsClipEnabled(m_renderer);
    const auto drawCopy = [&](Rgba tint, Rgba modulate) {
        SDL_Texture* copy = scaledCopy(*uploaded, *texture, tint, quad.source, w, h);
        if (copy == nullptr)
            return false;
        SDL_SetTextureColorMod(copy, modulate.r, modulate.g, modulate.b);
        SDL_SetTextureAlphaMod(copy, modulate.a);
        SDL_RenderCopyF(m_renderer, copy, nullptr, &d);
        return true;
    };
    SDL_Texture* sdlTexture = uploaded->texture;
    if (isWhite(quad.color)) {
        // SDL's own rectangles leave their tint on the texture.
        SDL_SetTextureColorMod(sdlTexture, 255, 255, 255);
        SDL_SetTextureAlphaMod(sdlTexture, 255);
    } else {
        sdlTexture = tintedTexture(*uploaded, *texture, quad.color);
        if (sdlTexture == nullptr) {
            // SDL_RenderGeometry would draw it as a rectangle of the plain texture modulated by its
            // colour: the stretched copy of the plain texture, modulated alike, draws the same.
            return stretched && drawCopy(Rgba{}, quad.color);
        }
    }
    if (s.w > 0 && s.h > 0) {
        if (stretched && drawCopy(isWhite(quad.color) ? Rgba{} : quad.color, Rgba{}))
            return true;
        SDL_RenderCopyF(m_renderer, sdlTexture, &s, &d);
        return true;
    }
    int flip = SDL_FLIP_NONE;
    if (s.w < 0) {
        flip |= SDL_FLIP_HORIZONTAL;
        s.w = -s.w;
        s.x -= s.w;
    }
    if (s.h < 0) {
        flip |= SDL_FLIP_VERTICAL;
        s.h = -s.h;
        s.y -= s.h;
    }
    SDL_RenderCopyExF(m_renderer, sdlTexture, &s, &d, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
    return true;
}

void SdlRenderer::flushGeometry(SDL_Texture* texture) {
    if (m_pending.empty())
        return;
    flushClear();
    // Solid triangles blend with the renderer's draw blend mode.
    setDrawBlend(SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(m_renderer, texture, m_vertices.data(), static_cast<int>(m_vertices.size()),
                       m_pending.data(), static_cast<int>(m_pending.size()));
    m_pending.clear();
}

}  // namespace engine
