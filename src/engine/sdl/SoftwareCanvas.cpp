/*
 * Turns each render queue into pixels of a 32-bit surface while drawing as little of it as
 * possible. drawFrame reduces the queue to item digests and pixel boxes, then compares them with
 * the items held in the kept part and with those of the last frame. From that it redraws only the
 * changed region, copies the kept part back and draws what follows it, or draws everything and
 * keeps the start that matched. The item lists are swapped into the previous ones at the end, so
 * each comparison must come before that. Replacing the surface goes through adopt, which drops
 * whatever was tied to the old one.
 */
#include "engine/sdl/SoftwareCanvas.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/base/Log.h"

namespace engine {

namespace {

// The pixels of one box, byte for byte, the unused fourth byte included: SDL's blitters may rewrite
// it, and blending later reads it.
void copyBox(SDL_Surface& from, SDL_Surface& to, const DirtyRegion::Box& box) {
    // A box reaching past either surface is skipped whole, not trimmed, so callers must clamp
    // theirs first.
    if (box.isEmpty() || box.x0 < 0 || box.y0 < 0 || box.x1 > from.w || box.x1 > to.w || box.y1 > from.h ||
        box.y1 > to.h)
        return;
    SDL_LockSurface(&from);
    SDL_LockSurface(&to);
    const auto rowBytes = static_cast<std::size_t>(box.x1 - box.x0) * 4;
    const auto left = static_cast<std::size_t>(box.x0) * 4;
    for (int y = box.y0; y < box.y1; ++y) {
        // The two surfaces may have different pitches, so each row's start is worked out
        // separately for each.
        std::memcpy(
            static_cast<std::uint8_t*>(to.pixels) + static_cast<std::size_t>(y) * to.pitch + left,
            static_cast<const std::uint8_t*>(from.pixels) + static_cast<std::size_t>(y) * from.pitch + left,
            rowBytes);
    }
    SDL_UnlockSurface(&to);
    SDL_UnlockSurface(&from);
}

// A pixel edge from a coordinate in pixels, kept within int range (NaN counts as far off).
int pixelEdge(float v) {
    constexpr float kFar = 1e6f;
    // The test is negated so that NaN, which fails any comparison, takes this branch. Converting
    // NaN or a float beyond int's range to int is undefined, and the limit of a million also
    // leaves room for the margin boxItems adds.
    if (!(v > -kFar))
        return -static_cast<int>(kFar);
    if (!(v < kFar))
        return static_cast<int>(kFar);
    return static_cast<int>(v);
}

}  // namespace

std::unique_ptr<SoftwareCanvas> SoftwareCanvas::create(int width, int height) {
    // The constructor is private, which std::make_unique could not call. Once resize has succeeded
    // m_surface is never null, and the other methods count on that.
    std::unique_ptr<SoftwareCanvas> canvas(new SoftwareCanvas());
    if (!canvas->resize(width, height))
        return nullptr;
    return canvas;
}

SoftwareCanvas::~SoftwareCanvas() {
    forgetStillPart();
    if (m_underShade != nullptr)
        SDL_FreeSurface(m_underShade);
    // The software renderer draws into the surface, so it must be destroyed first. A surface given
    // to drawOnto is left for its owner to free.
    m_renderer.reset();
    if (m_surface != nullptr && m_ownsSurface)
        SDL_FreeSurface(m_surface);
}

bool SoftwareCanvas::resize(int width, int height) {
    if (width <= 0 || height <= 0)
        return false;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
    if (surface == nullptr) {
        Log::error("renderer", "software surface " + std::to_string(width) + "x" + std::to_string(height) +
                                   ": " + SDL_GetError());
        return false;
    }
    // From here the surface belongs to adopt, which frees it itself on failure.
    return adopt(surface, true);
}

bool SoftwareCanvas::drawOnto(SDL_Surface* target) {
    // copyBox and pixelAt count on four bytes to a pixel, and the shade surface is made in this
    // same format.
    if (target == nullptr || target->format->format != SDL_PIXELFORMAT_RGB888)
        return false;
    return adopt(target, false);
}

bool SoftwareCanvas::drawOnOwnSurface(int width, int height) {
    return resize(width, height);
}

bool SoftwareCanvas::adopt(SDL_Surface* surface, bool owned) {
    // The new renderer is made before any member changes, so a failure leaves the canvas drawing
    // where it did.
    SDL_Renderer* sdlRenderer = SDL_CreateSoftwareRenderer(surface);
    if (sdlRenderer == nullptr) {
        Log::error("renderer", std::string("software renderer: ") + SDL_GetError());
        if (owned)
            SDL_FreeSurface(surface);
        return false;
    }
    // The kept runs, the shaded boxes and the pixels saved under them all describe the old
    // surface. The previous item digests stay, so the first frame on the new surface can already
    // find its alike start and keep it.
    forgetStillPart();
    m_holdsPrevious = false;
    m_shaded.clear();
    if (m_underShade != nullptr)
        SDL_FreeSurface(m_underShade);
    m_underShade = nullptr;
    // The old renderer goes before its surface (every frame ends flushed, so it draws nothing more
    // into a surface that may be gone).
    m_renderer = std::make_unique<SdlRenderer>(sdlRenderer, false);
    // A new renderer starts with a black clear, so the canvas's colour has to be handed over
    // again.
    m_renderer->setClearColor(m_clearColor);
    if (m_surface != nullptr && m_ownsSurface)
        SDL_FreeSurface(m_surface);
    m_surface = surface;
    m_ownsSurface = owned;
    return true;
}

int SoftwareCanvas::width() const {
    return m_surface->w;
}

int SoftwareCanvas::height() const {
    return m_surface->h;
}

// Pixels and digests are dropped together, since a digest list is only meaningful beside the
// pixels drawn from it. An empty m_still makes the next frame draw from its first item.
void SoftwareCanvas::forgetStillPart() {
    m_still.clear();
    m_kept.clear();
    m_shorterStill.clear();
    m_shorterKept.clear();
}

void SoftwareCanvas::setKeepsStillPart(bool keep) {
    m_keepsStillPart = keep;
    forgetStillPart();
}

void SoftwareCanvas::setRedrawsChangedRegionOnly(bool only) {
    m_regionOnly = only;
}

DirtyRegion::Box SoftwareCanvas::wholeFrame() const {
    return DirtyRegion::Box{0, 0, m_surface->w, m_surface->h};
}

void SoftwareCanvas::boxItems(const Size& view, float scale) {
    m_boxed.resize(m_items.size());
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        DirtyRegion::Item& item = m_boxed[i];
        item.digest = m_items[i];
        const Rect& r = m_bounds[i];
        if (r.size.width == 0.f && r.size.height == 0.f && r.origin.x == 0.f && r.origin.y == 0.f) {
            item.box = DirtyRegion::Box{};  // a clip change: no pixels of its own
            continue;
        }
        // A pixel of margin all round: SDL rounds rectangle edges and triangle spans its own way.
        item.box.x0 = pixelEdge(std::floor(r.getMinX() * scale)) - 1;
        item.box.x1 = pixelEdge(std::ceil(r.getMaxX() * scale)) + 1;
        item.box.y0 = pixelEdge(std::floor((view.height - r.getMaxY()) * scale)) - 1;
        item.box.y1 = pixelEdge(std::ceil((view.height - r.getMinY()) * scale)) + 1;
    }
}

// Must run before anything is drawn or copied, because the changed region is worked out as if the
// surface held the last frame without shade. The boxes go into m_changed so that a window uploads
// the restored pixels as well.
void SoftwareCanvas::wipeShade() {
    if (m_underShade != nullptr) {
        for (const DirtyRegion::Box& box : m_shaded) {
            copyBox(*m_underShade, *m_surface, box);
            m_changed.push_back(box);
        }
    }
    m_shaded.clear();
}

void SoftwareCanvas::shade(const DirtyRegion::Box& box) {
    if (box.isEmpty())
        return;
    if (m_underShade == nullptr) {
        m_underShade =
            SDL_CreateRGBSurfaceWithFormat(0, m_surface->w, m_surface->h, 32, m_surface->format->format);
        // Without a place to save the pixels the shade could not be wiped again, so none is drawn.
        if (m_underShade == nullptr)
            return;
    }
    // The pixels are saved before the fill, and only after the frame's items are drawn, so that
    // wipeShade brings back the finished frame.
    copyBox(*m_surface, *m_underShade, box);
    m_shaded.push_back(box);
    SDL_Renderer* renderer = m_renderer->getSdlRenderer();
    const SDL_Rect rect{box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0};
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, 255, 0, 255, 72);
    SDL_RenderFillRect(renderer, &rect);
    SDL_SetRenderDrawColor(renderer, 255, 0, 255, 255);
    SDL_RenderDrawRect(renderer, &rect);
    // SDL may queue draw calls, while the surface's pixels are read directly, so the shade has to
    // be flushed into them now.
    SDL_RenderFlush(renderer);
}

bool SoftwareCanvas::growKeptPart(const RenderQueue& queue, const Size& view, float scale,
                                  std::size_t steady) {
    // All conditions are tested before anything is touched, so a refusal leaves the surface and
    // the kept part as they were. The last frame must have begun with the same items, since the
    // region drawn afterwards is measured against it.
    if (!m_regionOnly || !m_holdsPrevious || m_still.width() != m_surface->w ||
        m_still.height() != m_surface->h || m_previous.size() < steady ||
        !std::equal(m_items.begin(), m_items.begin() + static_cast<std::ptrdiff_t>(steady),
                    m_previous.begin()))
        return false;
    DirtyRegion::Box grown;
    // The union of the boxes of the items joining the kept part. Clip changes have empty boxes and
    // add nothing.
    for (std::size_t i = m_kept.size(); i < steady; ++i) {
        const DirtyRegion::Box& box = m_boxed[i].box;
        if (box.isEmpty())
            continue;
        grown = grown.isEmpty() ? box
                                : DirtyRegion::Box{std::min(grown.x0, box.x0), std::min(grown.y0, box.y0),
                                                   std::max(grown.x1, box.x1), std::max(grown.y1, box.y1)};
    }
    grown = DirtyRegion::Box{std::max(grown.x0, 0), std::max(grown.y0, 0), std::min(grown.x1, m_surface->w),
                             std::min(grown.y1, m_surface->h)};
    m_grownBox.clear();
    if (!grown.isEmpty()) {
        // Within its bounds the surface holds the kept part with the grown items over it, as a
        // full draw of items [0, steady) would; outside them the grown items write nothing.
        m_still.restore(*m_surface, grown);
        m_renderer->drawItems(queue, view, scale, m_kept.size(), steady, false, false);
        m_grownBox.push_back(grown);
    }
    StillPixels longer;
    // Pixels inside the grown bounds are taken from the surface, the others from the old kept
    // part. The surface still shows the last frame's moving items out there, so capturing all of
    // it would keep them too.
    longer.capture(m_still, *m_surface, grown);
    // The shorter part is saved with its digests, so drawFrame can fall back on it if one of the
    // added items changes.
    m_shorterStill = std::move(m_still);
    m_still = std::move(longer);
    m_shorterKept = m_kept;
    m_kept.assign(m_items.begin(), m_items.begin() + static_cast<std::ptrdiff_t>(steady));
    return true;
}

bool SoftwareCanvas::drawChangedRegion(const RenderQueue& queue, const Size& view, float scale) {
    // The region is measured against the last frame, which started with the same kept part.
    if (m_previous.size() < m_kept.size() || !std::equal(m_kept.begin(), m_kept.end(), m_previous.begin())) {
        m_grownBox.clear();
        return false;
    }
    // The grown bounds go in as an extra region, because growKeptPart left them holding only the
    // kept items, without whatever is drawn above.
    m_region.compute(m_previousBoxed, m_boxed, m_kept.size(), m_surface->w, m_surface->h, m_grownBox);
    m_grownBox.clear();
    // No pixel has been restored by this method yet, so the caller can still copy back the whole
    // kept part and draw the rest.
    if (m_region.isWholeFrame())
        return false;
    ++m_framesFromRegion;
    ++m_framesFromKept;  // its pixels come from the kept part too
    const std::vector<DirtyRegion::Box>& boxes = m_region.boxes();
    m_changed.insert(m_changed.end(), boxes.begin(), boxes.end());
    const std::vector<bool>& redrawn = m_region.redrawn();
    m_lastDrawnItems = static_cast<std::size_t>(std::count(redrawn.begin(), redrawn.end(), true));
    m_redrawn = Rect();
    if (boxes.empty())
        return true;  // nothing changed: nothing is drawn
    DirtyRegion::Box all = boxes.front();
    for (const DirtyRegion::Box& box : boxes) {
        all = DirtyRegion::Box{std::min(all.x0, box.x0), std::min(all.y0, box.y0), std::max(all.x1, box.x1),
                               std::max(all.y1, box.y1)};
        // Every box is restored before any item is drawn. An item may touch more than one box, and
        // a later restore would erase part of it.
        m_still.restore(*m_surface, box);
    }
    // One rectangle around all the boxes, so it can include pixels between them that were not
    // redrawn.
    m_redrawn = Rect(static_cast<float>(all.x0), static_cast<float>(all.y0),
                     static_cast<float>(all.x1 - all.x0), static_cast<float>(all.y1 - all.y0));
    m_renderer->drawMarkedItems(queue, view, scale, redrawn);
    if (m_showsRedrawn) {
        for (const DirtyRegion::Box& box : boxes)
            shade(box);
    }
    return true;
}

void SoftwareCanvas::setClearColor(Color3B color) {
    forgetStillPart();  // the clear is part of what is kept
    // Remembered here as well as in the renderer, because adopt passes it to each new one.
    m_clearColor = color;
    m_renderer->setClearColor(color);
}

void SoftwareCanvas::drawFrame(const RenderQueue& queue, const Size& viewSizeInPoints, float pointsToPixels) {
    const int w = static_cast<int>(std::lround(viewSizeInPoints.width * pointsToPixels));
    const int h = static_cast<int>(std::lround(viewSizeInPoints.height * pointsToPixels));
    // Comes first because it may replace both the surface and the renderer used below. When it
    // fails the frame is dropped.
    if ((w != m_surface->w || h != m_surface->h) && !resize(w, h))
        return;
    // Emptied before the check for disabled drawing, so a frame that is not drawn reports no
    // changed boxes.
    m_changed.clear();
    if (!m_renderer->isDrawingEnabled())
        return;
    wipeShade();
    if (!m_keepsStillPart) {
        m_lastDrawnItems = 0;
        m_renderer->drawFrame(queue, viewSizeInPoints, pointsToPixels);
        m_redrawn = Rect(0.f, 0.f, static_cast<float>(m_surface->w), static_cast<float>(m_surface->h));
        m_changed.assign(1, wholeFrame());
        // m_previous was not updated for this frame, so it no longer describes the surface and
        // must not serve as a base for a changed region.
        m_holdsPrevious = false;
        return;
    }
    SdlRenderer::describeItems(queue, m_items, m_cuts, &m_bounds);
    boxItems(viewSizeInPoints, pointsToPixels);
    const std::size_t count = m_items.size();
    // Digests are made from the queue alone, without view or scale. Equal digests can therefore
    // land on other pixels once either changes, and the kept pixels would be wrong.
    if (!m_still.empty() && (!(m_keptView == viewSizeInPoints) || m_keptScale != pointsToPixels))
        forgetStillPart();
    const auto startsFrame = [&](const std::vector<std::uint64_t>& kept) {
        return kept.size() <= count && std::equal(kept.begin(), kept.end(), m_items.begin());
    };
    bool keptStillThere = !m_still.empty() && startsFrame(m_kept);
    if (!keptStillThere && !m_shorterStill.empty() && startsFrame(m_shorterKept)) {
        // What the kept part grew by changed again: the part it grew from serves.
        std::swap(m_still, m_shorterStill);
        m_kept.swap(m_shorterKept);
        m_shorterStill.clear();
        m_shorterKept.clear();
        keptStillThere = true;
        // Growing it took a frame drawn in full for nothing: the next growth waits longer.
        m_growAfter = std::min(m_growAfter * 2, m_recentAlike.size());
    }
    // Items after the kept part that every one of the last few frames drew alike join it (the
    // kept part was made while they still moved: a board sliding in, say).
    const std::size_t steady = noteSteadyPrefix(alikeWithPrevious());
    bool grows = keptStillThere && steady > m_kept.size();
    if (grows && growKeptPart(queue, viewSizeInPoints, pointsToPixels, steady))
        grows = false;  // grown already: the frame is drawn on the longer kept part
    // If growth is still pending here, the region route is passed over, so that the full route
    // below can draw and capture the longer part.
    if (keptStillThere && !grows && m_regionOnly && m_holdsPrevious &&
        drawChangedRegion(queue, viewSizeInPoints, pointsToPixels)) {
        m_holdsPrevious = true;
        m_previous.swap(m_items);
        m_previousBoxed.swap(m_boxed);
        return;
    }
    m_changed.assign(1, wholeFrame());
    if (keptStillThere) {
        m_still.restoreAll(*m_surface);
        ++m_framesFromKept;
        // Counted before the kept part grows, so it covers both draws below.
        m_lastDrawnItems = count - m_kept.size();
        if (grows) {
            m_renderer->drawItems(queue, viewSizeInPoints, pointsToPixels, m_kept.size(), steady, false,
                                  false);
            // The old kept part becomes the shorter one. What the swap puts into m_still is
            // replaced by the capture that follows.
            std::swap(m_still, m_shorterStill);
            m_shorterKept = m_kept;
            m_still.capture(*m_surface);
            m_kept.assign(m_items.begin(), m_items.begin() + static_cast<std::ptrdiff_t>(steady));
            // The capture had to happen between the two draws: the surface then holds the kept
            // items and nothing above them. Only this last draw ends the frame.
            m_renderer->drawItems(queue, viewSizeInPoints, pointsToPixels, steady, count, false, true);
        } else {
            m_renderer->drawItems(queue, viewSizeInPoints, pointsToPixels, m_kept.size(), count, false, true);
        }
    } else {
        // What the last frame drew alike at its start is taken to stay: drawn and kept now.
        const std::size_t alike = alikeWithPrevious();
        forgetStillPart();
        m_lastDrawnItems = count;
        // With no alike start, as on the very first frame, all is drawn at once and m_still stays
        // empty.
        if (alike == 0) {
            m_renderer->drawItems(queue, viewSizeInPoints, pointsToPixels, 0, count, true, true);
        } else {
            m_renderer->drawItems(queue, viewSizeInPoints, pointsToPixels, 0, alike, true, false);
            m_still.capture(*m_surface);
            m_kept.assign(m_items.begin(), m_items.begin() + static_cast<std::ptrdiff_t>(alike));
            // Stored only where a part is first kept. Growing needs no update, since a changed
            // view or scale has dropped the part before that point.
            m_keptView = viewSizeInPoints;
            m_keptScale = pointsToPixels;
            m_renderer->drawItems(queue, viewSizeInPoints, pointsToPixels, alike, count, false, true);
        }
    }
    // Needs this frame's items and m_lastDrawnItems, so it has to run before the swaps below.
    markRedrawn(viewSizeInPoints, pointsToPixels);
    // Drawn in full, yet over the last frame's full draw only what the changed region covers can
    // differ (a window then uploads that alone); not so with the debug shade, laid over all drawn.
    if (m_holdsPrevious && m_regionOnly && !m_showsRedrawn) {
        m_region.compute(m_previousBoxed, m_boxed, 0, m_surface->w, m_surface->h);
        if (!m_region.isWholeFrame())
            m_changed = m_region.boxes();
    }
    m_holdsPrevious = true;
    m_previous.swap(m_items);
    m_previousBoxed.swap(m_boxed);
}

std::size_t SoftwareCanvas::alikeWithPrevious() const {
    const std::size_t count = m_items.size();
    std::size_t alike = 0;
    while (alike < count && alike < m_previous.size() && m_items[alike] == m_previous[alike])
        ++alike;
    // Steps back to a place where no clip is in force, because drawItems can only start at one.
    // With 10 items all alike it leaves 10 for 9, and if a clip is in force before items 9 and 8
    // but not before 7, it ends at 7. Reaching 0 means nothing can be kept.
    while (alike > 0 && (alike == count || !m_cuts[alike]))
        --alike;
    return alike;
}

std::size_t SoftwareCanvas::noteSteadyPrefix(std::size_t alike) {
    m_recentAlike[m_recentNext] = alike;
    m_recentNext = (m_recentNext + 1) % m_recentAlike.size();
    m_recentCount = std::min(m_recentCount + 1, m_recentAlike.size());
    if (m_recentCount < m_growAfter)
        return 0;
    std::size_t steady = alike;
    // Reads backwards from the newest entry, wrapping round: with the next slot at 3 and a wait of
    // 4 it reads slots 2, 1, 0 and 63. The smallest value is the start they all share, so 12, 9,
    // 15 and 12 give 9.
    for (std::size_t i = 1; i <= m_growAfter; ++i)
        steady =
            std::min(steady, m_recentAlike[(m_recentNext + m_recentAlike.size() - i) % m_recentAlike.size()]);
    return steady;
}

void SoftwareCanvas::markRedrawn(const Size& view, float scale) {
    // The items drawn this frame: those after the kept part.
    const std::size_t first = m_items.size() - m_lastDrawnItems;
    float minX = 0.f, minY = 0.f, maxX = 0.f, maxY = 0.f;
    bool any = false;
    for (std::size_t i = first; i < m_bounds.size(); ++i) {
        const Rect& box = m_bounds[i];
        if (box.size.width <= 0.f && box.size.height <= 0.f)
            continue;
        minX = any ? std::min(minX, box.getMinX()) : box.getMinX();
        minY = any ? std::min(minY, box.getMinY()) : box.getMinY();
        maxX = any ? std::max(maxX, box.getMaxX()) : box.getMaxX();
        maxY = any ? std::max(maxY, box.getMaxY()) : box.getMaxY();
        any = true;
    }
    m_redrawn = Rect();
    if (!any)
        return;
    // Edges are rounded outwards and clamped to the surface, so an item partly outside counts only
    // with its visible part, and one wholly outside gives an empty rectangle.
    const float x0 = std::clamp(std::floor(minX * scale), 0.f, static_cast<float>(m_surface->w));
    const float x1 = std::clamp(std::ceil(maxX * scale), 0.f, static_cast<float>(m_surface->w));
    const float y0 =
        std::clamp(std::floor((view.height - maxY) * scale), 0.f, static_cast<float>(m_surface->h));
    const float y1 =
        std::clamp(std::ceil((view.height - minY) * scale), 0.f, static_cast<float>(m_surface->h));
    m_redrawn = Rect(x0, y0, x1 - x0, y1 - y0);
    if (!m_showsRedrawn || m_redrawn.size.width <= 0.f || m_redrawn.size.height <= 0.f)
        return;
    // Runs after the frame's last draw, so the shade lies over finished pixels and nothing is
    // drawn on top of it.
    shade(DirtyRegion::Box{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1),
                           static_cast<int>(y1)});
}

std::vector<std::uint8_t> SoftwareCanvas::readPixels() const {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(m_surface->w) * m_surface->h * 4);
    SDL_LockSurface(m_surface);
    // The surface's rows may be padded to its pitch, while the result is tightly packed at width
    // times 4 bytes a row.
    SDL_ConvertPixels(m_surface->w, m_surface->h, m_surface->format->format, m_surface->pixels,
                      m_surface->pitch, SDL_PIXELFORMAT_RGBA32, pixels.data(), m_surface->w * 4);
    SDL_UnlockSurface(m_surface);
    return pixels;
}

// The pointer holds only until the surface is replaced, which a drawFrame with another pixel size
// also does.
const void* SoftwareCanvas::getPixelData() const {
    return m_surface->pixels;
}

int SoftwareCanvas::getPitch() const {
    return m_surface->pitch;
}

Color4B SoftwareCanvas::pixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_surface->w || y >= m_surface->h)
        return Color4B(0, 0, 0, 0);
    const auto* row =
        static_cast<const std::uint8_t*>(m_surface->pixels) + static_cast<std::size_t>(y) * m_surface->pitch;
    std::uint32_t texel = 0;
    std::memcpy(&texel, row + static_cast<std::size_t>(x) * 4, sizeof texel);
    Color4B c;
    SDL_GetRGBA(texel, m_surface->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

}  // namespace engine
