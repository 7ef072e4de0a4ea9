#pragma once
// Reads a file the program saved itself, without trusting it: only a regular file is read (a FIFO
// or device would hang or never end), its size and its XML nesting are limited before any tree is
// built, and text that is not UTF-8 is repaired so it can never be written back.

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

class SaveFileReader final {
public:
    enum class Status {
        Missing,     // nothing at the path
        Ok,          // `text` holds the file (possibly with repaired UTF-8)
        NotRegular,  // a directory, FIFO, socket or device stands in the file's place
        TooLarge,    // more than the size limit; not read
        TooDeep,     // elements nested deeper than the limit; `text` is dropped
        Unreadable,  // a regular file that could not be opened or read (permissions)
    };

    struct Result {
        Status status = Status::Missing;
        std::string text;           // empty unless status is Ok
        bool repairedUtf8 = false;  // malformed UTF-8 bytes were replaced by U+FFFD
    };

    // Far above anything the program writes (a long practice game is some hundred kilobytes) and
    // small enough to parse in a few milliseconds.
    static constexpr std::size_t kMaxBytes = 16u << 20;
    // The deepest file the program writes nests five elements.
    static constexpr int kMaxDepth = 64;

    static Result read(const std::string& path, std::size_t maxBytes = kMaxBytes, int maxDepth = kMaxDepth);

    // The deepest element nesting of an XML text, counted without building a tree; stops counting
    // once it passes `stopAbove`. Comments, CDATA, declarations and quoted attribute values are
    // skipped, so a '<' inside them does not count.
    static int nestingDepth(std::string_view xml, int stopAbove = kMaxDepth);

    // Replaces every malformed UTF-8 byte by U+FFFD; true when something was replaced.
    static bool repairUtf8(std::string& text);

    // A short name of a status for logs and reports ("not a regular file").
    static const char* describe(Status status);
};

}  // namespace engine
