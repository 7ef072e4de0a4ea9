#pragma once
// Pictures decoded and edge-bled at build time, read from one file mapped into memory: each entry
// holds its pixels compressed with LZ4, as RGBA or, for white font pages, as alpha alone. The file
// is outside input like any asset: a truncated or damaged pack is refused whole when it opens, and
// an entry whose data does not decompress to its size is refused on its own, never read past.
//
// Layout (little-endian): "QTPK", version, entry count, 0; then per entry name offset and length,
// width, height, format, data offset (8 bytes), packed size, pixel bytes; then names and data.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class TexturePack final {
public:
    enum class Format : std::uint32_t { Rgba = 1, WhiteAlpha = 2 };  // WhiteAlpha: RGB all 255
    struct Entry {
        std::string_view name;  // path under the resource root, '/' separated
        int width = 0;
        int height = 0;
        Format format = Format::Rgba;
        std::size_t dataOffset = 0;
        std::size_t packedSize = 0;
        std::size_t pixelBytes = 0;  // width * height * (4 or 1)
    };
    static constexpr char kMagic[4] = {'Q', 'T', 'P', 'K'};
    static constexpr std::uint32_t kVersion = 1;
    static constexpr std::size_t kHeaderBytes = 16;
    static constexpr std::size_t kEntryBytes = 40;

    TexturePack() = default;
    ~TexturePack();
    TexturePack(const TexturePack&) = delete;
    TexturePack& operator=(const TexturePack&) = delete;

    // Maps the file and checks its table; false with the reason in `error` (the pack is then empty).
    bool open(const std::string& path, std::string& error);
    // Reads a pack in memory the caller keeps alive while this pack is used (tests, the fuzzer).
    bool openMemory(const std::uint8_t* data, std::size_t size, std::string& error);
    void close();
    bool isOpen() const { return m_data != nullptr; }
    const std::string& getPath() const { return m_path; }

    // Null for a name the pack does not hold.
    const Entry* find(std::string_view name) const;
    std::size_t entryCount() const { return m_entries.size(); }
    const std::vector<Entry>& entries() const { return m_entries; }
    // RGBA8 pixels (straight alpha, rows from the top) of an entry; false with the reason when its
    // data does not decompress to exactly its size.
    bool decode(const Entry& entry, std::vector<std::uint8_t>& rgba, std::string& error) const;

private:
    bool readTable(std::string& error);

    const std::uint8_t* m_data = nullptr;  // the mapping or the caller's bytes; null when closed
    std::size_t m_size = 0;
    bool m_mapped = false;  // m_data is our mapping, unmapped by close()
    std::string m_path;
    std::vector<Entry> m_entries;
    std::unordered_map<std::string_view, std::size_t> m_byName;  // views into m_data
};

}  // namespace engine
