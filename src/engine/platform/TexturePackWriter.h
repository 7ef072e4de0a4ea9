#pragma once
// Builds a texture pack (see TexturePack) from decoded pictures: pages that are white with alpha
// are stored as alpha alone, everything is compressed with LZ4 HC.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class TexturePackWriter final {
public:
    // `rgba` holds width*height*4 bytes; false (and nothing added) for a wrong size or a name
    // added before.
    bool add(const std::string& name, int width, int height, const std::vector<std::uint8_t>& rgba);
    std::size_t entryCount() const { return m_entries.size(); }
    // The whole pack file.
    std::vector<std::uint8_t> build() const;

private:
    struct Entry {
        std::string name;
        int width = 0;
        int height = 0;
        std::uint32_t format = 0;
        std::uint32_t pixelBytes = 0;
        std::vector<std::uint8_t> packed;
    };
    std::vector<Entry> m_entries;
};

}  // namespace engine
