#pragma once
// Apple XML property lists <-> value maps. Reads dict, array, string, integer, real, true and
// false; date and data elements are kept as their text (data with its whitespace removed, not
// decoded). Anything malformed makes the whole document count as unreadable.

#include <cstddef>
#include <optional>
#include <string>

#include "engine/platform/Value.h"

namespace engine {

class PropertyList final {
public:
    // The root dictionary, or nothing when the document is malformed: not XML, a root other than
    // a dict (bare or inside <plist>), a key without a value, a value without a key, an unknown
    // element, a number that is not a number, or nesting deeper than kMaxDepth.
    // Integers outside the 64-bit range are clamped to it.
    static std::optional<ValueMap> parse(const char* data, std::size_t size);
    // A complete document with the usual XML declaration and DOCTYPE.
    static std::string serialize(const ValueMap& map);

    // Deep nesting is refused rather than recursed into, so malicious files cannot exhaust the stack.
    static constexpr int kMaxDepth = 64;
};

}  // namespace engine
