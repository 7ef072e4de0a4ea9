#include "persistence/SavePointJournal.h"

#include <charconv>

namespace {

// "quadrim-save-point 1\n", then per file "NAME\nLENGTH\n" and LENGTH bytes and "\n", then "end\n".
constexpr const char* kHeader = "quadrim-save-point 1\n";
constexpr const char* kEnd = "end\n";

bool isPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos && name != "end";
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

std::string SavePointJournal::encode(const std::vector<Entry>& files) {
    std::string text;
    encodeInto(files, text);
    return text;
}

void SavePointJournal::encodeInto(const std::vector<Entry>& files, std::string& text) {
    // Sized once: the journal holds every file of a save point, so growing it would copy them again.
    std::size_t size = std::char_traits<char>::length(kHeader) + std::char_traits<char>::length(kEnd);
    for (const auto& [name, bytes] : files)
        size += name.size() + bytes.size() + 24;  // two "\n", the length's digits, the closing "\n"
    text.clear();
    text.reserve(size);
    text += kHeader;
    for (const auto& [name, bytes] : files) {
        text += name;
        text += '\n';
        text += std::to_string(bytes.size());
        text += '\n';
        text += bytes;
        text += '\n';
    }
    text += kEnd;
}

std::optional<std::vector<SavePointJournal::Entry>> SavePointJournal::decode(const std::string& text) {
    const std::string header = kHeader;
    if (text.compare(0, header.size(), header) != 0)
        return std::nullopt;
    std::vector<Entry> files;
    std::size_t pos = header.size();
    for (;;) {
        if (text.compare(pos, std::string::npos, kEnd) == 0)
            return files;
        std::string name;
        std::string length;
        if (!takeLine(text, pos, name) || !isPlainName(name) || !takeLine(text, pos, length))
            return std::nullopt;
        std::size_t size = 0;
        const auto [end, error] = std::from_chars(length.data(), length.data() + length.size(), size);
        if (error != std::errc() || end != length.data() + length.size() || length.empty())
            return std::nullopt;
        if (size > text.size() - pos || text.size() - pos - size < 1 || text[pos + size] != '\n')
            return std::nullopt;
        files.emplace_back(std::move(name), text.substr(pos, size));
        pos += size + 1;
    }
}
