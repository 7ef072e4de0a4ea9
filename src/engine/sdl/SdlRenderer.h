#pragma once
// Draws render queues with an SDL renderer: the window's (hardware, vsync) or a software renderer
// on an SDL surface for headless screenshots, so both show the same pixels. Triangles go through
// SDL_RenderGeometry with straight alpha (SDL_BLENDMODE_BLEND) and linear filtering; clip
// rectangles through SDL_RenderSetClipRect. Textures are ARGB8888, the software surface's format, so
// blits need no conversion.
//
// Quads that SDL would turn into rectangles anyway (upright, one colour) are drawn here as the same
// rectangles, but by the fast routes: an opaque solid rectangle is a plain fill (no blending pass),
// and a tinted or faded picture is copied from a tinted copy of the texture, since SDL's modulating
// blitters cost several times its plain alpha blend. Every other triangle of a command goes to SDL
// in one SDL_RenderGeometry call.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Color.h"
#include "engine/render/RenderQueue.h"
#include "engine/sdl/SdlRectQuad.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;

namespace engine {

class SdlRenderer final : public RenderBackend {
public:
    // Takes ownership of `renderer`. `present` = call SDL_RenderPresent after each frame (windows);
    // otherwise the frame is only flushed into the target (surfaces).
    SdlRenderer(SDL_Renderer* renderer, bool present);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    void drawFrame(const RenderQueue& queue, const Size& viewSizeInPoints, float pointsToPixels) override;
    // Draws into the target and flushes, never presenting (screenshots of a window read it back).
    void drawFrameWithoutPresent(const RenderQueue& queue, const Size& viewSizeInPoints,
                                 float pointsToPixels);

    // The colour behind everything (opaque); black by default.
    void setClearColor(Color3B color) { m_clearColor = color; }
    // A hidden or minimised window draws nothing at all.
    void setDrawingEnabled(bool enabled) { m_drawingEnabled = enabled; }
    bool isDrawingEnabled() const { return m_drawingEnabled; }

    SDL_Renderer* getSdlRenderer() const { return m_renderer; }
    // Textures uploaded so far (each texture once per renderer).
    int getUploadCount() const { return m_uploads; }
    // Off = every triangle through SDL_RenderGeometry (the reference the fast routes must match).
    void setFastPathsEnabled(bool enabled) { m_fastPaths = enabled; }
    // Tinted texture copies made so far (a copy is remade only when its texture needs a new tint).
    int getTintCount() const { return m_tints; }
    // Stretched copies made so far (see scaledCopy).
    int getScaledCopyCount() const { return m_scaledCopies; }

    // The queue cut into items in draw order: each clip change, each quad (six indices) of a
    // command, a command's leftover triangles. Two items are equal (`items` holds a digest of each)
    // when they draw the same: the same texture, vertices, colours or clip, wherever they stand in
    // the queue. `cuts[i]` is true where no clip is in force before item i; `bounds` (when given)
    // gets each item's bounds in world points (empty for clip changes).
    static void describeItems(const RenderQueue& queue, std::vector<std::uint64_t>& items,
                              std::vector<bool>& cuts, std::vector<Rect>* bounds = nullptr);
    // Draws items [first, last) onto what the target holds (cleared first when `clear`) and
    // flushes; `first` must be a cut. The frame counts as drawn (and is presented, for windows)
    // with the part where `endsFrame` is set. Drawing a frame in parts gives the same pixels as
    // drawing it at once.
    void drawItems(const RenderQueue& queue, const Size& viewSizeInPoints, float pointsToPixels,
                   std::size_t first, std::size_t last, bool clear, bool endsFrame);

    // Draws, onto what the target holds, the items marked in `marked` (indexed as describeItems
    // numbers them), unclipped but by the queue's own clips, and ends the frame. Unmarked quads
    // are passed over as a full draw would pass them.
    void drawMarkedItems(const RenderQueue& queue, const Size& viewSizeInPoints, float pointsToPixels,
                         const std::vector<bool>& marked);

private:
    void draw(const RenderQueue& queue, const Size& view, float scale, bool present);
    // `marked` (when given): only the marked items of [first, last) are drawn.
    void drawRange(const RenderQueue& queue, const Size& view, float scale, std::size_t first,
                   std::size_t last, bool clear, const std::vector<bool>* marked = nullptr);
    void drawMarkedUnits(const RenderCommand& command, const RenderQueue& queue, const Size& view,
                         float scale, const std::vector<bool>& marked, std::size_t firstItem,
                         bool clippedAway);
    void finishFrame(bool present);
    struct Uploaded;
    Uploaded* uploadFor(const Texture2D& texture);
    // Notes a colour a quad of the texture shows this frame (see Uploaded::frameColors).
    void noteColor(Uploaded& uploaded, SdlRectQuad::Rgba color) const;
    SDL_Texture* tintedTexture(Uploaded& uploaded, const Texture2D& texture, SdlRectQuad::Rgba color);
    // A copy of `source` of `texture` (tinted by `tint`) stretched to w x h as SDL's software
    // renderer stretches it before blending, for a picture drawn at that size frame after frame
    // (a tile sliding): the blit then only blends. Null for a first request or no room.
    SDL_Texture* scaledCopy(Uploaded& uploaded, const Texture2D& texture, SdlRectQuad::Rgba tint,
                            const SdlRectQuad::PixelRect& source, int w, int h);
    void applyClip(const Rect* worldClip, const Size& view, float scale);
    // `touchOnly`: draws nothing, but takes the tinted copies the quads would take. Which route a
    // tinted quad goes depends on the copies the frame has taken before it, so a frame drawn in
    // parts passes over what it does not draw this way.
    void drawTriangles(const RenderCommand& command, const RenderQueue& queue, const Size& view, float scale,
                       bool touchOnly = false);
    // Draws one upright rectangle the fast way; false = leave it to SDL_RenderGeometry.
    bool drawRect(const Texture2D* texture, Uploaded* uploaded, const SdlRectQuad& quad);
    void flushGeometry(SDL_Texture* texture);
    void setDrawBlend(int mode);  // an SDL_BlendMode
    void flushClear();

    SDL_Renderer* m_renderer = nullptr;  // owned
    bool m_present = false;
    bool m_drawingEnabled = true;
    Color3B m_clearColor = Color3B::black();
    // Uploaded textures hold a weak reference to this token: once the renderer is gone (and SDL has
    // freed its textures with it) they no longer destroy theirs.
    std::shared_ptr<int> m_token = std::make_shared<int>(0);
    // Reused from frame to frame: the command's vertices in pixels, the indices of the triangles
    // still waiting for SDL_RenderGeometry, tinted texels being built. (A vector may name a type
    // declared ahead; SDL_Vertex is complete wherever the vector is used, in the .cpp file.)
    std::vector<SDL_Vertex> m_vertices;
    std::vector<int> m_indices;
    std::vector<int> m_pending;
    std::vector<std::uint32_t> m_texels;
    std::vector<Rect> m_clips;
    // The SDL_BlendMode last set on m_renderer as the draw blend mode; -1 until one is set.
    int m_drawBlend = -1;
    bool m_fastPaths = true;
    // The frame's clear, not yet drawn; skipped when an opaque fill covers the whole target first.
    bool m_clearPending = false;
    int m_outputW = 0;
    int m_outputH = 0;
    int m_framesDrawn = 0;
    int m_uploads = 0;
    int m_tints = 0;
    int m_scaledCopies = 0;
    // Software renderers stretch in a pass before blending, which scaledCopy can keep.
    bool m_software = false;
};

}  // namespace engine
