/*
 * Loads a file in stages and stops at the first one that fails, reporting the outcome as a status.
 * read checks the file's type and size, collects its bytes, lets nestingDepth measure the raw text
 * and passes it to repairUtf8. The text moves into the result only after all of these, so an early
 * return leaves it empty. The two helpers keep no state and can also be called on their own.
 */
#include "engine/platform/SaveFileReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "engine/base/Utf8.h"

namespace engine {

namespace {

// Moves `pos` past the first occurrence of `end` (or to the end of the text).
void skipPast(std::string_view xml, std::size_t& pos, std::string_view end) {
    // A section that is not closed moves pos to the end of the text, which ends the scan in
    // nestingDepth.
    const std::size_t found = xml.find(end, pos);
    pos = found == std::string_view::npos ? xml.size() : found + end.size();
}

}  // namespace

SaveFileReader::Result SaveFileReader::read(const std::string& path, std::size_t maxBytes, int maxDepth) {
    Result result;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        // ENOTDIR means that a parent in the path is not a directory, so there can be no file
        // below it. Other errors, such as a denied search permission, do not show that the file is
        // absent.
        result.status = errno == ENOENT || errno == ENOTDIR ? Status::Missing : Status::Unreadable;
        return result;
    }
    if (!S_ISREG(info.st_mode)) {
        result.status = Status::NotRegular;
        return result;
    }
    // Non-blocking, so a FIFO swapped in after the check above cannot hang the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        result.status = Status::Unreadable;
        return result;
    }
    // The descriptor is checked again because the path may have come to name something else since
    // the first check; the size tested below then belongs to the file that is actually read.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        result.status = Status::NotRegular;
        return result;
    }
    if (static_cast<std::size_t>(info.st_size) > maxBytes) {
        ::close(fd);
        result.status = Status::TooLarge;
        return result;
    }
    std::string text;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A signal interrupted the call before it delivered data, so the read is repeated.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            result.status = Status::Unreadable;
            return result;
        }
        if (n == 0)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
        // The file may grow while it is read; the limit holds all the same.
        if (text.size() > maxBytes) {
            ::close(fd);
            result.status = Status::TooLarge;
            return result;
        }
    }
    ::close(fd);
    // Counting stops at maxDepth + 1, which is enough to see that the limit is passed.
    if (nestingDepth(text, maxDepth) > maxDepth) {
        result.status = Status::TooDeep;
        return result;
    }
    result.repairedUtf8 = repairUtf8(text);
    result.text = std::move(text);
    result.status = Status::Ok;
    return result;
}

int SaveFileReader::nestingDepth(std::string_view xml, int stopAbove) {
    int depth = 0;
    int deepest = 0;
    std::size_t pos = 0;
    while (pos < xml.size() && deepest <= stopAbove) {
        const std::size_t open = xml.find('<', pos);
        if (open == std::string_view::npos)
            break;
        pos = open + 1;
        const std::string_view rest = xml.substr(pos);
        // rfind with position 0 can match only at the start, so these tests check a prefix without
        // searching the rest of the text.
        if (rest.rfind("!--", 0) == 0) {
            skipPast(xml, pos, "-->");
            continue;
        }
        if (rest.rfind("![CDATA[", 0) == 0) {
            skipPast(xml, pos, "]]>");
            continue;
        }
        if (rest.rfind('?', 0) == 0) {
            skipPast(xml, pos, "?>");
            continue;
        }
        if (rest.rfind('!', 0) == 0) {
            skipPast(xml, pos, ">");
            continue;
        }
        const bool closing = rest.rfind('/', 0) == 0;
        // Find the end of the tag, stepping over quoted attribute values.
        char quote = 0;
        // The character just before the closing bracket shows whether the tag closes itself. A
        // slash at the end of a quoted value does not count, because the quote mark after it
        // becomes the previous character.
        char previous = 0;
        while (pos < xml.size()) {
            const char c = xml[pos];
            if (quote != 0) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                break;
            }
            previous = c;
            ++pos;
        }
        // A tag cut off by the end of the text still opens an element for the parser.
        const bool selfClosing = pos < xml.size() && previous == '/';
        ++pos;
        if (closing) {
            // A stray closing tag at depth 0 is ignored; a negative depth would hide as many
            // levels of later nesting.
            if (depth > 0)
                --depth;
        } else {
            // A self-closing element is a level of its own but holds nothing, so it raises deepest
            // and not depth. With one element a around an empty b, deepest becomes 2 while depth
            // stays 1.
            deepest = std::max(deepest, depth + 1);
            if (!selfClosing)
                ++depth;
        }
    }
    return deepest;
}

bool SaveFileReader::repairUtf8(std::string& text) {
    std::string repaired;
    bool changed = false;
    std::size_t pos = 0;
    // Everything before this index is already in repaired. Valid text is copied in whole runs,
    // when the next malformed place or the end is reached, and not at all if nothing is malformed.
    std::size_t copiedUpTo = 0;
    char32_t c = 0;
    while (pos < text.size()) {
        const std::size_t start = pos;
        // The loop relies on decodeUtf8 moving pos forward even when it returns false; otherwise
        // it would not end.
        if (decodeUtf8(text, pos, c))
            continue;
        if (!changed)
            repaired.reserve(text.size() + 16);
        changed = true;
        repaired.append(text, copiedUpTo, start - copiedUpTo);
        repaired += "\xEF\xBF\xBD";
        copiedUpTo = pos;
    }
    if (!changed)
        return false;
    repaired.append(text, copiedUpTo, std::string::npos);
    text = std::move(repaired);
    return true;
}

const char* SaveFileReader::describe(Status status) {
    switch (status) {
        case Status::Missing:
            return "missing";
        case Status::Ok:
            return "ok";
        case Status::NotRegular:
            return "not a regular file";
        case Status::TooLarge:
            return "too large";
        case Status::TooDeep:
            return "nested too deeply";
        case Status::Unreadable:
            return "unreadable";
    }
    return "";
}

}  // namespace engine
