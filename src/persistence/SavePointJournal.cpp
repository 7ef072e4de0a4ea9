#include "persistence/SavePointJournal.h"

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace {

// Version 2: "quadrim-save-point 2\n", then per file "NAME\nLENGTH\nCRC\n", LENGTH bytes and "\n",
// then "end CRC\n" where the last CRC covers every byte before "end". CRCs are CRC-32 in eight
// lowercase hex digits. Version 1 (no CRCs) is still read: a game updated while a save point was
// half written finishes it.
constexpr const char* kHeader = "quadrim-save-point 2\n";
constexpr const char* kOldHeader = "quadrim-save-point 1\n";
constexpr const char* kEnd = "end";

// zlib's CRC-32 (the same polynomial and bytes as PNG's): it reads several bytes a step, which
// matters here as every save point runs each file through it twice.
std::uint32_t crc32(const char* data, std::size_t size) {
    uLong crc = ::crc32(0L, Z_NULL, 0);
    while (size > 0) {
        const auto step = static_cast<uInt>(std::min<std::size_t>(size, 1u << 30));
        crc = ::crc32(crc, reinterpret_cast<const Bytef*>(data), step);
        data += step;
        size -= step;
    }
    return static_cast<std::uint32_t>(crc);
}

void appendHex(std::string& text, std::uint32_t value) {
    static constexpr char kDigits[] = "0123456789abcdef";
    for (int shift = 28; shift >= 0; shift -= 4)
        text += kDigits[(value >> shift) & 0xFu];
}

bool parseHex(const std::string& text, std::uint32_t& value) {
    if (text.size() != 8)
        return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    return error == std::errc() && end == text.data() + text.size() &&
           text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// The line starting at `pos` (without its "\n"); false when no "\n" follows.
bool takeLine(const std::string& text, std::size_t& pos, std::string& line) {
    const std::size_t end = text.find('\n', pos);
    if (end == std::string::npos)
        return false;
    line = text.substr(pos, end - pos);
    pos = end + 1;
    return true;
}

}  // namespace

bool SavePointJournal::isSavePointFile(const std::string& name) {
    // The settings and the boards ("<mode key>.xml"); never the engine's own settings file, the lock,
    // the services database or anything a journal could create.
    if (name == "settings.xml")
        return true;
    constexpr std::string_view kSuffix = ".xml";
    if (name.size() <= kSuffix.size() ||
        name.compare(name.size() - kSuffix.size(), kSuffix.size(), kSuffix) != 0 || name == "UserDefault.xml")
        return false;
    for (std::size_t i = 0; i + kSuffix.size() < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    }
    return true;
}

std::string SavePointJournal::encode(const std::vector<Entry>& files) {
    std::string text;
    encodeInto(files, text);
    return text;
}

void SavePointJournal::encodeInto(const std::vector<Entry>& files, std::string& text) {
    // Sized once: the journal holds every file of a save point, so growing it would copy them again.
    std::size_t size = std::char_traits<char>::length(kHeader) + 16;
    for (const auto& [name, bytes] : files)
        size +=
            name.size() + bytes.size() + 34;  // three "\n", the length's digits, the CRC, the closing "\n"
    text.clear();
    text.reserve(size);
    text += kHeader;
    for (const auto& [name, bytes] : files) {
        text += name;
        text += '\n';
        text += std::to_string(bytes.size());
        text += '\n';
        appendHex(text, crc32(bytes.data(), bytes.size()));
        text += '\n';
        text += bytes;
        text += '\n';
    }
    const std::uint32_t whole = crc32(text.data(), text.size());
    text += kEnd;
    text += ' ';
    appendHex(text, whole);
    text += '\n';
}

std::optional<std::vector<SavePointJournal::Entry>> SavePointJournal::decode(const std::string& text) {
    const bool checked = text.compare(0, std::char_traits<char>::length(kHeader), kHeader) == 0;
    if (!checked && text.compare(0, std::char_traits<char>::length(kOldHeader), kOldHeader) != 0)
        return std::nullopt;
    std::vector<Entry> files;
    std::size_t pos = std::char_traits<char>::length(kHeader);
    for (;;) {
        if (!checked && text.compare(pos, std::string::npos, "end\n") == 0)
            return files;
        if (checked && text.compare(pos, 4, "end ") == 0) {
            std::string line;
            std::uint32_t whole = 0;
            std::size_t at = pos + 4;
            if (!takeLine(text, at, line) || at != text.size() || !parseHex(line, whole) ||
                whole != crc32(text.data(), pos))
                return std::nullopt;
            return files;
        }
        std::string name;
        std::string length;
        std::string crcText;
        if (!takeLine(text, pos, name) || !isSavePointFile(name) || !takeLine(text, pos, length))
            return std::nullopt;
        std::uint32_t crc = 0;
        if (checked && (!takeLine(text, pos, crcText) || !parseHex(crcText, crc)))
            return std::nullopt;
        std::size_t size = 0;
        const auto [end, error] = std::from_chars(length.data(), length.data() + length.size(), size);
        if (error != std::errc() || end != length.data() + length.size() || length.empty())
            return std::nullopt;
        if (size > text.size() - pos || text.size() - pos - size < 1 || text[pos + size] != '\n')
            return std::nullopt;
        if (checked && crc32(text.data() + pos, size) != crc)
            return std::nullopt;
        files.emplace_back(std::move(name), text.substr(pos, size));
        pos += size + 1;
    }
}
