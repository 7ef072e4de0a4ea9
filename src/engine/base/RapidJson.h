#pragma once
// RapidJSON, included the one way the project does: Debian's 1.1 does pointer arithmetic on a
// null stack pointer (harmless, fixed upstream later) that the undefined-behaviour sanitizer
// stops on, so that one check is turned off for RapidJSON's own functions and nothing else.

#if defined(__clang__)
#pragma clang attribute push(__attribute__((no_sanitize("pointer-overflow"))), apply_to = function)
#endif
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#if defined(__clang__)
#pragma clang attribute pop
#endif
