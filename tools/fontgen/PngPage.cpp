/*
 * Turns a page of coverage bytes into a PNG file. The constructor fixes the buffer at one byte per
 * pixel, so write can index it without range checks. write opens the file, sets up libpng, then
 * expands one row at a time into white RGBA. libpng reports errors by jumping back to the setjmp
 * point, so cleanup after the setup stage happens there.
 */
#include "PngPage.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <utility>

namespace fontgen {

PngPage::PngPage(int width, int height, std::vector<std::uint8_t> alpha)
    : m_width(width), m_height(height), m_alpha(std::move(alpha)) {
    // Short input is padded with transparent pixels and long input is cut. Both sizes must be
    // non-negative.
    m_alpha.resize(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
}

bool PngPage::write(const std::string& path, std::string& error) const {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file) {
        error = "cannot open " + path + " for writing";
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, nullptr);
        error = "libpng could not start";
        return false;
    }
    // Declared before setjmp, so it is still alive after a jump back and is freed on return.
    std::vector<std::uint8_t> row(static_cast<size_t>(m_width) * 4);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        error = "libpng failed writing " + path;
        return false;
    }
    png_init_io(png, file.get());
    png_set_compression_level(png, 6);
    png_set_IHDR(png, info, static_cast<png_uint_32>(m_width), static_cast<png_uint_32>(m_height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            std::uint8_t* px = &row[static_cast<size_t>(x) * 4];
            px[0] = px[1] = px[2] = 255;
            // With width 4, pixel x=1, y=2 reads byte 2*4+1 = 9.
            px[3] = m_alpha[static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)];
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may reach the disk only here, so a full disk can first show up at this point.
    if (std::fflush(file.get()) != 0) {
        error = "cannot flush " + path;
        return false;
    }
    return true;
}

}  // namespace fontgen
