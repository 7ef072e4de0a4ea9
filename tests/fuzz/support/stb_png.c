/* stb_image's PNG reader for the PNG fuzz target's coverage when libpng's source is absent (see
 * png_fuzz.cpp). Built without the undefined-behaviour sanitizer: stb passes empty chunks to memcpy
 * as a null pointer, which that sanitizer stops at though it reads nothing; the address sanitizer
 * still checks every access. */

#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_MAX_DIMENSIONS 4096
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
