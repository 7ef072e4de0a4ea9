#pragma once
// An off-screen surface with a software SDL renderer on it: headless frames and screenshots with no
// display at all. Draws exactly what the window renderer draws. The surface is XRGB8888: the
// renderer's ARGB8888 textures blit onto it without converting, and as the frame starts with an
// opaque clear every pixel stays opaque (SDL's fast blenders would otherwise round its alpha down
// a step where translucent pictures overlap). readPixels gives RGBA bytes.
//
// The still part of a screen is kept: the longest run of items at the start of the frame that the
// previous frame drew alike (backgrounds, the board, empty cells) is drawn once and kept (as runs of
// one colour, StillPixels), and later frames that start with the same items copy it instead of drawing them
// again, then draw the rest. The pixels are those of a full draw.
//
// Beyond that, only what changed is drawn again: the items of the frame are compared with those of
// the frame before (DirtyRegion), the changed region is grown until every item touching it lies
// wholly inside, its pixels are copied back from the still part and the items touching it are drawn
// again, unclipped. Scaled pictures are never clipped (SDL's clipped scaled blits differ from its
// unclipped ones), so the pixels are still those of a full draw; a frame that changed nothing draws
// nothing.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/DirtyRegion.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/sdl/StillPixels.h"

struct SDL_Surface;

namespace engine {

class SoftwareCanvas final : public RenderBackend {
public:
    // Null (with the reason logged) when SDL cannot create the surface or renderer.
    static std::unique_ptr<SoftwareCanvas> create(int width, int height);
    ~SoftwareCanvas() override;
    SoftwareCanvas(const SoftwareCanvas&) = delete;
    SoftwareCanvas& operator=(const SoftwareCanvas&) = delete;

    // Draws at one pixel per point, resizing the surface to the view first when they differ (a
    // surface given to drawOnto is then left for one of the canvas's own).
    void drawFrame(const RenderQueue& queue, const Size& viewSizeInPoints, float pointsToPixels) override;

    int width() const;
    int height() const;
    // Draws from now on straight into `target` (a window's pixels, XRGB8888), which stays the
    // caller's and must stay until drawOnto or drawOnOwnSurface leaves it; what it holds counts as
    // unknown, so the next frame is drawn whole. False, with the canvas unchanged, when its format
    // is another or no renderer can be made on it.
    bool drawOnto(SDL_Surface* target);
    // Leaves the surface given to drawOnto (which may be gone already: it is not read) for a new
    // one of the canvas's own; false when none can be made.
    bool drawOnOwnSurface(int width, int height);
    bool drawsOnOwnSurface() const { return m_ownsSurface; }
    // The surface drawn in (the canvas's own or the one given to drawOnto).
    SDL_Surface* getSurface() const { return m_surface; }
    // RGBA bytes, rows from the top.
    std::vector<std::uint8_t> readPixels() const;
    Color4B pixelAt(int x, int y) const;  // x, y in pixels from the top-left
    // The surface's XRGB8888 rows (getPitch bytes apart), for uploading to a window.
    const void* getPixelData() const;
    int getPitch() const;
    SdlRenderer& renderer() { return *m_renderer; }
    void setClearColor(Color3B color);
    // On by default; off draws every frame in full (the reference the kept part must match).
    void setKeepsStillPart(bool keep);
    // On by default (with the kept part); off redraws everything after the kept part each frame.
    void setRedrawsChangedRegionOnly(bool only);
    // The debug view of what a frame drew: the bounds of the items it drew (not copied from the
    // kept part) are shaded magenta on the frame. Off by default.
    void setShowsRedrawnPart(bool show) { m_showsRedrawn = show; }
    // Frames that copied the kept part instead of drawing it; items drawn by the last frame.
    // The pixels the last frame drew in (x, y from the top-left); empty when it drew nothing.
    const Rect& getLastRedrawnPixels() const { return m_redrawn; }
    int getFramesFromKeptPart() const { return m_framesFromKept; }
    std::size_t getLastDrawnItems() const { return m_lastDrawnItems; }
    // The pixel boxes the last frame may have changed (a window uploads only these); empty when it
    // changed nothing. The debug view's shade is in them, and so is the shade it wiped.
    const std::vector<DirtyRegion::Box>& getLastChangedBoxes() const { return m_changed; }
    // Frames drawn as their changed region only.
    int getFramesFromChangedRegion() const { return m_framesFromRegion; }

private:
    SoftwareCanvas() = default;
    bool resize(int width, int height);
    // Draws in `surface` from now on, everything kept from the last one forgotten; `owned` = freed
    // by the canvas. False (and nothing changed, `surface` freed if owned) when no renderer can be
    // made on it.
    bool adopt(SDL_Surface* surface, bool owned);

    void forgetStillPart();
    // How many items at the start of this frame the last one drew alike, ending at a cut (and
    // short of the last item).
    std::size_t alikeWithPrevious() const;
    // Notes this frame's alike start; gives the start every one of the last m_growAfter frames
    // drew alike (0 until that many frames were drawn).
    std::size_t noteSteadyPrefix(std::size_t alike);
    // The items as DirtyRegion takes them: digests and the pixels each may touch.
    void boxItems(const Size& view, float scale);
    // Grows the kept part to items [0, steady) by drawing the items it grows by over the kept part
    // in their bounds alone and taking just those pixels in; the frame is then drawn as its changed
    // region with those bounds added (m_grownBox). False, with nothing changed, when it cannot.
    bool growKeptPart(const RenderQueue& queue, const Size& view, float scale, std::size_t steady);
    // Draws the changed region only; false when the whole frame after the kept part must be drawn.
    bool drawChangedRegion(const RenderQueue& queue, const Size& view, float scale);
    // Puts back the pixels the debug view shaded last frame.
    void wipeShade();
    void shade(const DirtyRegion::Box& box);
    DirtyRegion::Box wholeFrame() const;
    // Notes the pixels this frame drew, and shades them in the debug view.
    void markRedrawn(const Size& view, float scale);

    SDL_Surface* m_surface = nullptr;  // owned when m_ownsSurface, else the drawOnto caller's
    bool m_ownsSurface = true;
    std::unique_ptr<SdlRenderer> m_renderer;
    Color3B m_clearColor = Color3B::black();
    bool m_keepsStillPart = true;
    StillPixels m_still;                // the target after the kept items; empty until kept
    std::vector<std::uint64_t> m_kept;  // the items drawn into m_still
    // The kept part before it last grew (a start of it), used again when what it grew by changes;
    // empty when it has not grown since it was made.
    StillPixels m_shorterStill;
    std::vector<std::uint64_t> m_shorterKept;
    std::vector<std::uint64_t> m_items;           // this frame's items
    std::vector<std::uint64_t> m_previous;        // the last frame's items
    std::vector<bool> m_cuts;                     // this frame's places a frame may be split
    std::array<std::size_t, 64> m_recentAlike{};  // the last frames' alike starts, a ring
    std::size_t m_recentNext = 0;                 // where the next one goes in the ring
    std::size_t m_recentCount = 0;                // how many the ring holds
    // Frames a start must be drawn alike before the kept part grows by it: doubled each time what
    // it grew by changed again (a tile that stood still for a few frames), up to the ring's size.
    std::size_t m_growAfter = 4;
    Size m_keptView;  // the view and scale m_still was drawn for
    float m_keptScale = 0.f;
    std::vector<Rect> m_bounds;  // this frame's item bounds, for the debug view
    bool m_showsRedrawn = false;
    Rect m_redrawn;  // see getLastRedrawnPixels
    int m_framesFromKept = 0;
    bool m_regionOnly = true;
    // The surface holds a full draw of m_previousBoxed (false after a resize or a frame drawn
    // without describing its items).
    bool m_holdsPrevious = false;
    std::vector<DirtyRegion::Item> m_boxed;          // this frame's items
    std::vector<DirtyRegion::Item> m_previousBoxed;  // the last frame's
    DirtyRegion m_region;
    // Pixels the kept part just grew over, redrawn whatever changed; empty but for that frame.
    std::vector<DirtyRegion::Box> m_grownBox;
    std::vector<DirtyRegion::Box> m_changed;  // see getLastChangedBoxes
    SDL_Surface* m_underShade = nullptr;      // owned: the pixels under the debug shade; null until shaded
    std::vector<DirtyRegion::Box> m_shaded;   // where the debug shade lies now
    int m_framesFromRegion = 0;
    std::size_t m_lastDrawnItems = 0;
};

}  // namespace engine
