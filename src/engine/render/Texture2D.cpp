/*
 * Makes textures from pixels at hand, from a source that makes them later, or with no pixels at
 * all. init checks the size against the bytes and gives the texture its id; a pixel source is
 * attached only afterwards. getPixels fills the buffer when it is empty and releasePixels empties
 * it again, so the two can alternate for as long as a source is set.
 */
#include "engine/render/Texture2D.h"

#include <atomic>
#include <utility>

namespace engine {

namespace {
std::atomic<std::uint64_t> g_nextTextureId{1};
}

Texture2D* Texture2D::createWithPixels(int width, int height, std::vector<std::uint8_t> rgba,
                                       float contentScale, std::string path) {
    return makeAutoreleased<Texture2D>(width, height, std::move(rgba), contentScale, std::move(path));
}

Texture2D* Texture2D::createWithPixelSource(int width, int height,
                                            std::function<std::vector<std::uint8_t>()> source,
                                            float contentScale, std::string path) {
    if (!source || width <= 0 || height <= 0)
        return nullptr;
    // init demands a byte count that matches the size, so the texture starts as 0 by 0 without
    // bytes and gets its real size below.
    Texture2D* texture =
        makeAutoreleased<Texture2D>(0, 0, std::vector<std::uint8_t>{}, contentScale, std::move(path));
    if (texture == nullptr)
        return nullptr;
    texture->m_width = width;
    texture->m_height = height;
    texture->m_contentSize =
        Size(static_cast<float>(width) / contentScale, static_cast<float>(height) / contentScale);
    texture->m_pixelSource = std::move(source);
    return texture;
}

Texture2D* Texture2D::createEmpty(std::string path) {
    return makeAutoreleased<Texture2D>(0, 0, std::vector<std::uint8_t>{}, 1.f, std::move(path));
}

bool Texture2D::init(int width, int height, std::vector<std::uint8_t> rgba, float contentScale,
                     std::string path) {
    if (width < 0 || height < 0 || contentScale <= 0.f)
        return false;
    // Widening each factor first keeps the product from overflowing int. 2 by 3 pixels need 24
    // bytes; 0 by 0 passes with none.
    if (rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u) {
        return false;
    }
    m_width = width;
    m_height = height;
    m_contentSize = Size(static_cast<float>(width) / contentScale, static_cast<float>(height) / contentScale);
    m_pixels = std::move(rgba);
    m_path = std::move(path);
    m_id = g_nextTextureId++;
    return true;
}

const std::vector<std::uint8_t>& Texture2D::getPixels() const {
    if (m_pixels.empty() && !isEmpty() && (m_pixelSource || m_pixelsComing)) {
        std::vector<std::uint8_t> made;
        // The taker is cleared before it is called, so it gets one try even if it throws.
        const PixelTaker coming = std::exchange(m_pixelsComing, nullptr);
        if ((!coming || !coming(made)) && m_pixelSource)
            made = m_pixelSource();
        // A source that cannot make them any more (a file gone) gives a clear picture of the size.
        if (made.size() != static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height) * 4u)
            made.assign(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height) * 4u, 0);
        m_pixels = std::move(made);
    }
    return m_pixels;
}

// Swapping with a temporary gives the memory back, which clear() need not do. A reference from
// getPixels then sees an empty vector.
void Texture2D::releasePixels() {
    if (m_pixelSource)
        std::vector<std::uint8_t>().swap(m_pixels);
}

// There is one slot: data from a second owner replaces the first, whose lookups then return null.
void Texture2D::setBackendData(const void* owner, std::shared_ptr<void> data) {
    m_backendOwner = owner;
    m_backendData = std::move(data);
}

void* Texture2D::getBackendData(const void* owner) const {
    return owner == m_backendOwner ? m_backendData.get() : nullptr;
}

}  // namespace engine
