/*
 * Gives access to compressed pictures in one block of bytes, either a file mapped here or memory
 * lent by the caller. Both ways of opening first close what was open, then have readTable() check
 * the whole table, and close again if it refuses. After that find() is a hash look-up and decode()
 * unpacks one picture at a time. Entry names and the index are views into the block, so they and
 * the pointers from find() are valid only until the pack is closed or reopened.
 */
#include "engine/platform/TexturePack.h"

#include <fcntl.h>
#include <lz4.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "engine/platform/Image.h"

namespace engine {

namespace {

// Built byte by byte, so neither the host's byte order nor the alignment of `at` matters: 01 02 00
// 00 gives 1 + 2 * 256 = 513. The casts come before the shifts because a byte promoted to int
// could be shifted into the sign bit.
std::uint32_t read32(const std::uint8_t* at) {
    return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
           static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

std::uint64_t read64(const std::uint8_t* at) {
    return static_cast<std::uint64_t>(read32(at)) | static_cast<std::uint64_t>(read32(at + 4)) << 32;
}

// [offset, offset + length) lies inside a file of `size` bytes (no overflow).
bool inside(std::uint64_t offset, std::uint64_t length, std::size_t size) {
    // The first test keeps the subtraction from wrapping. With size 100, offset 90 and length 20,
    // 20 is more than the 10 bytes left, so the range is refused.
    return offset <= size && length <= size - offset;
}

}  // namespace

TexturePack::~TexturePack() {
    close();
}

void TexturePack::close() {
    // Memory given to openMemory() belongs to the caller and is not unmapped. This needs m_size,
    // so it precedes the resets.
    if (m_mapped && m_data != nullptr)
        munmap(const_cast<std::uint8_t*>(m_data), m_size);
    m_data = nullptr;
    m_size = 0;
    m_mapped = false;
    m_path.clear();
    m_entries.clear();
    m_byName.clear();
}

bool TexturePack::open(const std::string& path, std::string& error) {
    close();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open it: " + std::string(std::strerror(errno));
        return false;
    }
    struct stat info {};
    // An empty file is turned away here because mmap refuses a length of zero.
    if (fstat(fd, &info) != 0 || info.st_size <= 0) {
        ::close(fd);
        error = "it is empty";
        return false;
    }
    const auto size = static_cast<std::size_t>(info.st_size);
    void* mapping = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);  // the mapping stays valid without the descriptor
    if (mapping == MAP_FAILED) {
        error = "cannot map it: " + std::string(std::strerror(errno));
        return false;
    }
    m_data = static_cast<const std::uint8_t*>(mapping);
    m_size = size;
    m_mapped = true;
    m_path = path;
    if (!readTable(error)) {
        close();
        return false;
    }
    return true;
}

// m_mapped stays false after close(), which keeps both munmap and the madvise in decode() away
// from the caller's memory.
bool TexturePack::openMemory(const std::uint8_t* data, std::size_t size, std::string& error) {
    close();
    if (data == nullptr || size == 0) {
        error = "it is empty";
        return false;
    }
    m_data = data;
    m_size = size;
    if (!readTable(error)) {
        close();
        return false;
    }
    return true;
}

bool TexturePack::readTable(std::string& error) {
    // The length test comes first so that the magic and the header fields are read inside the
    // data.
    if (m_size < kHeaderBytes || std::memcmp(m_data, kMagic, sizeof kMagic) != 0) {
        error = "it is not a texture pack";
        return false;
    }
    if (read32(m_data + 4) != kVersion) {
        error = "it has version " + std::to_string(read32(m_data + 4)) + ", not " + std::to_string(kVersion);
        return false;
    }
    // Held in 64 bits so that the product with the row size cannot overflow. Checking it before
    // the reserve keeps a damaged count from asking for a huge allocation: 1000 bytes have room
    // for 24 rows (16 + 24 * 40 = 976), so a count of 25 is refused.
    const std::uint64_t count = read32(m_data + 8);
    if (!inside(kHeaderBytes, count * kEntryBytes, m_size)) {
        error = "it is truncated (its table of " + std::to_string(count) + " pictures is cut off)";
        return false;
    }
    m_entries.reserve(static_cast<std::size_t>(count));
    for (std::uint64_t i = 0; i < count; ++i) {
        // The fields take up the first 36 of the row's 40 bytes; the last four are not read.
        const std::uint8_t* row = m_data + kHeaderBytes + i * kEntryBytes;
        const std::uint32_t nameOffset = read32(row);
        const std::uint32_t nameLength = read32(row + 4);
        const std::uint32_t width = read32(row + 8);
        const std::uint32_t height = read32(row + 12);
        const std::uint32_t format = read32(row + 16);
        const std::uint64_t dataOffset = read64(row + 20);
        const std::uint32_t packedSize = read32(row + 28);
        const std::uint32_t pixelBytes = read32(row + 32);
        const std::string where = "picture " + std::to_string(i);
        if (nameLength == 0 || !inside(nameOffset, nameLength, m_size)) {
            error = where + " has its name outside the file";
            return false;
        }
        // LZ4 takes its sizes as int, so a packed size above that range is refused here rather
        // than cut by the cast in decode().
        if (!inside(dataOffset, packedSize, m_size) || packedSize == 0 ||
            packedSize > static_cast<std::uint32_t>(std::numeric_limits<int>::max())) {
            error = where + " has its data outside the file (truncated?)";
            return false;
        }
        if (width == 0 || height == 0 || width > static_cast<std::uint32_t>(Image::kMaxSide) ||
            height > static_cast<std::uint32_t>(Image::kMaxSide)) {
            error = where + " has a size of " + std::to_string(width) + "x" + std::to_string(height);
            return false;
        }
        // An unknown format yields 0, which the next test refuses. A 100x50 picture must state
        // 20000 bytes as RGBA or 5000 as alpha alone.
        const std::uint64_t bytesPerPixel = format == static_cast<std::uint32_t>(Format::Rgba)         ? 4
                                            : format == static_cast<std::uint32_t>(Format::WhiteAlpha) ? 1
                                                                                                       : 0;
        if (bytesPerPixel == 0 || pixelBytes != static_cast<std::uint64_t>(width) * height * bytesPerPixel) {
            error = where + " has an unknown format or a wrong pixel count";
            return false;
        }
        Entry entry;
        entry.name = std::string_view(reinterpret_cast<const char*>(m_data + nameOffset), nameLength);
        entry.width = static_cast<int>(width);
        entry.height = static_cast<int>(height);
        entry.format = static_cast<Format>(format);
        entry.dataOffset = static_cast<std::size_t>(dataOffset);
        entry.packedSize = packedSize;
        entry.pixelBytes = pixelBytes;
        // The index is the position the entry takes in the push_back below, so the two must stay
        // paired. A repeated name refuses the whole pack, as a look-up could reach just one of the
        // two.
        if (!m_byName.emplace(entry.name, m_entries.size()).second) {
            error = where + " repeats the name of another";
            return false;
        }
        m_entries.push_back(entry);
    }
    return true;
}

const TexturePack::Entry* TexturePack::find(std::string_view name) const {
    auto found = m_byName.find(name);
    return found == m_byName.end() ? nullptr : &m_entries[found->second];
}

bool TexturePack::decode(const Entry& entry, std::vector<std::uint8_t>& rgba, std::string& error) const {
    rgba.clear();
    // Checked again although readTable() did so, because the caller may have kept a copy of an
    // entry from before a close().
    if (m_data == nullptr || !inside(entry.dataOffset, entry.packedSize, m_size)) {
        error = "the pack is closed";
        return false;
    }
    // One buffer of the decoded size: an alpha-only entry is unpacked into its last quarter and
    // spread over the whole in place (pixel i's four bytes end at or before alpha i + 1 is read),
    // so no second picture-sized buffer is allocated, filled and freed.
    const std::size_t pixelCount = static_cast<std::size_t>(std::max(entry.width, 0)) *
                                   static_cast<std::size_t>(std::max(entry.height, 0));
    // For 10 alpha-only pixels the buffer has 40 bytes and unpacking starts at 30, leaving exactly
    // the 10 bytes the entry must have. For RGBA it starts at 0 and needs all 40.
    const std::size_t unpackAt = entry.format == Format::Rgba ? 0 : pixelCount * 3;
    if (entry.pixelBytes != pixelCount * 4 - unpackAt) {
        error = "its pixel count does not match its size";
        return false;
    }
    std::vector<std::uint8_t> pixels(pixelCount * 4);
    // LZ4 is told the capacity left from unpackAt, so damaged data cannot write past the buffer;
    // it returns a negative number for malformed input.
    const int unpacked =
        LZ4_decompress_safe(reinterpret_cast<const char*>(m_data + entry.dataOffset),
                            reinterpret_cast<char*>(pixels.data() + unpackAt),
                            static_cast<int>(entry.packedSize), static_cast<int>(entry.pixelBytes));
    if (m_mapped) {
        // The packed bytes are read once per texture: their pages leave this process's memory
        // (the file keeps them; a later read maps them again).
        const auto pageSize = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        // The start is rounded up and the end down, so pages shared with neighbouring entries are
        // left alone. With 4096-byte pages, offset 5000 and size 10000 give 8192 to 12288, one
        // page; an entry that covers no whole page releases nothing.
        const std::size_t first = (entry.dataOffset + pageSize - 1) / pageSize * pageSize;
        const std::size_t end = (entry.dataOffset + entry.packedSize) / pageSize * pageSize;
        if (end > first)
            madvise(const_cast<std::uint8_t*>(m_data) + first, end - first, MADV_DONTNEED);
    }
    // Data that unpacks cleanly but to fewer bytes is refused as well.
    if (unpacked < 0 || static_cast<std::size_t>(unpacked) != entry.pixelBytes) {
        error = "its data is damaged";
        return false;
    }
    if (entry.format == Format::WhiteAlpha) {
        std::uint8_t* out = pixels.data();
        const std::uint8_t* alpha = out + unpackAt;
        // Has to run forward. Of 10 pixels the alphas lie at 30 to 39, and pixel 8 writes 32 to
        // 35, over alphas 2 to 5 that were already used. Backward, pixel 9 would overwrite alphas
        // 6 to 8 before they were read.
        for (std::size_t i = 0; i < pixelCount; ++i) {
            const std::uint8_t a = alpha[i];
            out[i * 4] = 255;
            out[i * 4 + 1] = 255;
            out[i * 4 + 2] = 255;
            out[i * 4 + 3] = a;
        }
    }
    // Handed over only on success; after a failure `rgba` stays empty from the clear above.
    rgba = std::move(pixels);
    return true;
}

}  // namespace engine
