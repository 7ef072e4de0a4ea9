#pragma once
// A decoded picture in memory: RGBA8 pixels with straight (not premultiplied) alpha. Fully
// transparent pixels carry the colour of their visible neighbours (bled at load), so linear
// filtering never darkens edges; every backend blends with ordinary alpha blending.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/math/Geometry.h"

namespace engine {

class Texture2D final : public Ref {
public:
    Texture2D() = default;

    // `rgba` holds width*height*4 bytes, rows from the top. Content size = pixels ÷ contentScale.
    static Texture2D* createWithPixels(int width, int height, std::vector<std::uint8_t> rgba,
                                       float contentScale = 1.f, std::string path = {});
    // A texture of known size whose pixels are made by `source` when first read (a picture of the
    // texture pack is decoded only once something draws it).
    static Texture2D* createWithPixelSource(int width, int height,
                                            std::function<std::vector<std::uint8_t>()> source,
                                            float contentScale = 1.f, std::string path = {});
    // An empty texture stands in for a missing file: zero size, draws nothing.
    static Texture2D* createEmpty(std::string path = {});
    bool init(int width, int height, std::vector<std::uint8_t> rgba, float contentScale, std::string path);

    int getPixelsWide() const { return m_width; }
    int getPixelsHigh() const { return m_height; }
    Size getContentSize() const { return m_contentSize; }
    // The pixels, made again from the pixel source when they were released.
    const std::vector<std::uint8_t>& getPixels() const;
    // Where the pixels can be made again (the texture pack or the picture's file): with one, a
    // backend that has its own copy may release the pixels kept here.
    using PixelSource = std::function<std::vector<std::uint8_t>()>;
    void setPixelSource(PixelSource source) { m_pixelSource = std::move(source); }
    // Frees the CPU copy when a pixel source can make it again; a texture without one keeps it.
    void releasePixels();
    // Pixels being made elsewhere (decoded ahead on another thread): the next getPixels takes them
    // from `taker`, and from the pixel source when `taker` has none to give (false).
    using PixelTaker = std::function<bool(std::vector<std::uint8_t>&)>;
    void setPixelsComing(PixelTaker taker) { m_pixelsComing = std::move(taker); }
    bool arePixelsComing() const { return static_cast<bool>(m_pixelsComing); }
    bool hasPixelsInMemory() const { return !m_pixels.empty() || isEmpty(); }
    bool isEmpty() const { return m_width == 0 || m_height == 0; }
    const std::string& getPath() const { return m_path; }
    // Unique for the process; backends key their own copies of the texture on it.
    std::uint64_t getId() const { return m_id; }

    // A backend keeps its uploaded copy here (an SDL texture, say); `owner` tells backends apart.
    void setBackendData(const void* owner, std::shared_ptr<void> data);
    void* getBackendData(const void* owner) const;

private:
    int m_width = 0;
    int m_height = 0;
    Size m_contentSize;
    mutable std::vector<std::uint8_t> m_pixels;  // empty while released (made again on demand)
    PixelSource m_pixelSource;                   // null: the pixels are never released
    mutable PixelTaker m_pixelsComing;           // null unless pixels are made ahead; taken once
    std::string m_path;
    std::uint64_t m_id = 0;
    const void* m_backendOwner = nullptr;
    std::shared_ptr<void> m_backendData;
};

}  // namespace engine
