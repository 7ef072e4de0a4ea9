/*
 * Collects pictures one by one and lays them out as a single pack: header, table, names, then
 * data. Each picture is checked, reduced to alpha if its colour is white throughout, and
 * compressed as it is added, so building only has to place finished bytes and compute offsets. The
 * order of adding becomes the order of the table.
 */
#include "engine/platform/TexturePackWriter.h"

#include <lz4hc.h>

#include <algorithm>

#include "engine/platform/TexturePack.h"

namespace engine {

namespace {

// Writes the low 32 bits, lowest byte first, over bytes that must already exist in `out`. Higher
// bits are dropped, so an 8-byte field takes two calls.
void put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint64_t value) {
    for (int i = 0; i < 4; ++i)
        out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

bool TexturePackWriter::add(const std::string& name, int width, int height,
                            const std::vector<std::uint8_t>& rgba) {
    if (name.empty() || width <= 0 || height <= 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u)
        return false;
    // TexturePack refuses a whole pack over one repeated name, so duplicates are stopped here.
    if (std::any_of(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.name == name; }))
        return false;
    Entry entry;
    entry.name = name;
    entry.width = width;
    entry.height = height;
    bool white = true;
    // Stops at the first pixel that is not white. Invisible pixels count as well: a single 0, 0,
    // 0, 0 keeps the picture in RGBA.
    for (std::size_t i = 0; white && i < rgba.size(); i += 4)
        white = rgba[i] == 255 && rgba[i + 1] == 255 && rgba[i + 2] == 255;
    std::vector<std::uint8_t> pixels;
    if (white) {
        entry.format = static_cast<std::uint32_t>(TexturePack::Format::WhiteAlpha);
        pixels.reserve(rgba.size() / 4);
        for (std::size_t i = 3; i < rgba.size(); i += 4)
            pixels.push_back(rgba[i]);
    } else {
        entry.format = static_cast<std::uint32_t>(TexturePack::Format::Rgba);
        pixels = rgba;
    }
    entry.pixelBytes = static_cast<std::uint32_t>(pixels.size());
    // The bound is LZ4's worst case for this input; the buffer is cut to the real length after
    // compression.
    entry.packed.resize(static_cast<std::size_t>(LZ4_compressBound(static_cast<int>(pixels.size()))));
    const int packed = LZ4_compress_HC(
        reinterpret_cast<const char*>(pixels.data()), reinterpret_cast<char*>(entry.packed.data()),
        static_cast<int>(pixels.size()), static_cast<int>(entry.packed.size()), LZ4HC_CLEVEL_DEFAULT);
    if (packed <= 0)
        return false;
    entry.packed.resize(static_cast<std::size_t>(packed));
    m_entries.push_back(std::move(entry));
    return true;
}

std::vector<std::uint8_t> TexturePackWriter::build() const {
    const std::size_t tableEnd = TexturePack::kHeaderBytes + m_entries.size() * TexturePack::kEntryBytes;
    // Header and table are reserved as zeros and filled in once the offsets are known. With two
    // pictures the names start at 16 + 2 * 40 = 96; a first name of 5 bytes puts the second at
    // 101.
    std::vector<std::uint8_t> out(tableEnd, 0);
    std::copy(std::begin(TexturePack::kMagic), std::end(TexturePack::kMagic), out.begin());
    put32(out, 4, TexturePack::kVersion);
    put32(out, 8, m_entries.size());
    std::vector<std::size_t> nameOffsets;
    for (const Entry& entry : m_entries) {
        nameOffsets.push_back(out.size());
        out.insert(out.end(), entry.name.begin(), entry.name.end());
    }
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const Entry& entry = m_entries[i];
        const std::size_t dataOffset = out.size();
        out.insert(out.end(), entry.packed.begin(), entry.packed.end());
        const std::size_t row = TexturePack::kHeaderBytes + i * TexturePack::kEntryBytes;
        put32(out, row, nameOffsets[i]);
        put32(out, row + 4, entry.name.size());
        put32(out, row + 8, static_cast<std::uint32_t>(entry.width));
        put32(out, row + 12, static_cast<std::uint32_t>(entry.height));
        put32(out, row + 16, entry.format);
        // Low half of the 8-byte offset; the next call writes the high half.
        put32(out, row + 20, dataOffset);
        put32(out, row + 24, static_cast<std::uint64_t>(dataOffset) >> 32);
        put32(out, row + 28, entry.packed.size());
        put32(out, row + 32, entry.pixelBytes);
    }
    return out;
}

}  // namespace engine
