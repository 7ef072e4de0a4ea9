#pragma once
// Strict UTF-8 decoding shared by everything that reads text from outside: only shortest forms of
// code points up to U+10FFFF that are not UTF-16 surrogates count as well formed.

#include <cstddef>
#include <string_view>

namespace engine {

// Decodes the sequence starting at `pos`. On success stores it in `codePoint`, moves `pos` past it
// and returns true; on a malformed, overlong, surrogate, out-of-range or cut-off sequence moves
// `pos` one byte on (so the caller can skip or replace that byte and resynchronise) and returns
// false. `pos` must be below `text.size()`.
bool decodeUtf8(std::string_view text, std::size_t& pos, char32_t& codePoint);

}  // namespace engine
