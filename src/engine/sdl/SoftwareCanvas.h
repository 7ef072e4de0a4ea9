#pragma once
// An off-screen surface with a software SDL renderer on it: headless frames and screenshots with no
// display at all. Draws exactly what the window renderer draws. The surface is XRGB8888: the
// renderer's ARGB8888 textures blit onto it without converting, and as the frame starts with an
// opaque clear every pixel stays opaque (SDL's fast blenders would otherwise round its alpha down
// a step where translucent pictures overlap). readPixels gives RGBA bytes.
//
// The still part of a screen is kept: the longest run of items at the start of the frame that the
// previous frame drew alike (backgrounds, the board, empty cells) is drawn once into a second
// surface, and later frames that start with the same items copy it instead of drawing them again,
// then draw the rest. The pixels are those of a full draw.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/sdl/SdlRenderer.h"

struct SDL_Surface;

namespace engine {

class SoftwareCanvas final : public RenderBackend {
public:
    // Null (with the reason logged) when SDL cannot create the surface or renderer.
    static std::unique_ptr<SoftwareCanvas> create(int width, int height);
    ~SoftwareCanvas() override;
    SoftwareCanvas(const SoftwareCanvas&) = delete;
    SoftwareCanvas& operator=(const SoftwareCanvas&) = delete;

    // Draws at one pixel per point, resizing the surface to the view first when they differ.
    void drawFrame(const RenderQueue& queue, const Size& viewSizeInPoints, float pointsToPixels) override;

    int width() const;
    int height() const;
    // RGBA bytes, rows from the top.
    std::vector<std::uint8_t> readPixels() const;
    Color4B pixelAt(int x, int y) const;  // x, y in pixels from the top-left
    SdlRenderer& renderer() { return *m_renderer; }
    void setClearColor(Color3B color);
    // On by default; off draws every frame in full (the reference the kept part must match).
    void setKeepsStillPart(bool keep);
    // The debug view of what a frame drew: the bounds of the items it drew (not copied from the
    // kept part) are shaded magenta on the frame. Off by default.
    void setShowsRedrawnPart(bool show) { m_showsRedrawn = show; }
    // Frames that copied the kept part instead of drawing it; items drawn by the last frame.
    // The pixels the last frame drew in (x, y from the top-left); empty when it drew nothing.
    const Rect& getLastRedrawnPixels() const { return m_redrawn; }
    int getFramesFromKeptPart() const { return m_framesFromKept; }
    std::size_t getLastDrawnItems() const { return m_lastDrawnItems; }

private:
    SoftwareCanvas() = default;
    bool resize(int width, int height);

    void forgetStillPart();
    // Notes the pixels this frame drew, and shades them in the debug view.
    void markRedrawn(const Size& view, float scale);

    SDL_Surface* m_surface = nullptr;  // owned
    std::unique_ptr<SdlRenderer> m_renderer;
    Color3B m_clearColor = Color3B::black();
    bool m_keepsStillPart = true;
    SDL_Surface* m_still = nullptr;         // owned: the target after the kept items; null until kept
    std::vector<std::uint64_t> m_kept;      // the items drawn into m_still
    std::vector<std::uint64_t> m_items;     // this frame's items
    std::vector<std::uint64_t> m_previous;  // the last frame's items
    std::vector<bool> m_cuts;               // this frame's places a frame may be split
    Size m_keptView;                        // the view and scale m_still was drawn for
    float m_keptScale = 0.f;
    std::vector<Rect> m_bounds;  // this frame's item bounds, for the debug view
    bool m_showsRedrawn = false;
    Rect m_redrawn;  // see getLastRedrawnPixels
    int m_framesFromKept = 0;
    std::size_t m_lastDrawnItems = 0;
};

}  // namespace engine
