// The kept still part held as runs: every box put back must be the captured pixels byte for byte
// (the unused fourth byte too), whatever mix of long runs and noise the rows hold, and a screen of
// flat backgrounds must take a small part of its raw size.

#include "engine/sdl/StillPixels.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace engine {
namespace {

constexpr int kStillW = 61;
constexpr int kStillH = 23;

struct StillCase {
    const char* name;
    std::function<std::uint32_t(int x, int y)> pixel;
};

const StillCase kStillCases[] = {
    {"OneColour", [](int, int) { return 0x00336699u; }},
    {"BandsAndStripes",
     [](int x, int y) { return y % 5 == 0 ? 0xff000000u | x : (x / 7 % 2 ? 0x10u : 0x20u); }},
    {"Noise", [](int x, int y) { return static_cast<std::uint32_t>(x * 2654435761u ^ y * 40503u); }},
    // Equal colours that differ only in the unused byte must not merge into one run.
    {"FourthByte", [](int x, int) { return (x % 3 == 0 ? 0x01000000u : 0u) | 0x00abcdefu; }},
    // Rows held once for the rows below that repeat them: raw rows and rows of runs, boxes
    // starting inside a repeated group.
    {"RepeatedRows",
     [](int x, int y) {
         return y / 3 % 2 ? static_cast<std::uint32_t>(x * 2654435761u ^ (y / 3) * 40503u)
                          : (x < y ? 0x5u : 0x6u);
     }},
    {"RunsEndingAtTheEdge", [](int x, int y) { return x < kStillW - 1 - y ? 0x00777777u : 0x00111111u; }},
};

class StillPixelsTest : public ::testing::TestWithParam<StillCase> {
protected:
    void SetUp() override {
        m_source = SDL_CreateRGBSurfaceWithFormat(0, kStillW, kStillH, 32, SDL_PIXELFORMAT_RGB888);
        m_target = SDL_CreateRGBSurfaceWithFormat(0, kStillW, kStillH, 32, SDL_PIXELFORMAT_RGB888);
        ASSERT_NE(m_source, nullptr);
        ASSERT_NE(m_target, nullptr);
        for (int y = 0; y < kStillH; ++y)
            for (int x = 0; x < kStillW; ++x)
                at(m_source, x, y) = GetParam().pixel(x, y);
    }
    void TearDown() override {
        SDL_FreeSurface(m_source);
        SDL_FreeSurface(m_target);
    }
    static std::uint32_t& at(SDL_Surface* s, int x, int y) {
        return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch)[x];
    }
    SDL_Surface* m_source = nullptr;  // owned
    SDL_Surface* m_target = nullptr;  // owned
};

TEST_P(StillPixelsTest, PutsBackEveryBoxExactlyAndNothingOutsideIt) {
    StillPixels still;
    still.capture(*m_source);
    const DirtyRegion::Box boxes[] = {{0, 0, kStillW, kStillH},
                                      {3, 2, 4, 3},
                                      {10, 5, 40, 9},
                                      {kStillW - 5, 0, kStillW, kStillH},
                                      {0, kStillH - 1, 1, kStillH}};
    for (const DirtyRegion::Box& box : boxes) {
        SDL_FillRect(m_target, nullptr, 0xdeadbeefu);
        still.restore(*m_target, box);
        for (int y = 0; y < kStillH; ++y) {
            for (int x = 0; x < kStillW; ++x) {
                const bool inside = x >= box.x0 && x < box.x1 && y >= box.y0 && y < box.y1;
                ASSERT_EQ(at(m_target, x, y), inside ? at(m_source, x, y) : 0xdeadbeefu)
                    << "pixel (" << x << ", " << y << ") of box " << box.x0 << "," << box.y0 << "-" << box.x1
                    << "," << box.y1;
            }
        }
    }
    // A box outside the captured pixels is left alone rather than read past them.
    SDL_FillRect(m_target, nullptr, 0xdeadbeefu);
    still.restore(*m_target, DirtyRegion::Box{-1, 0, 5, 5});
    still.restore(*m_target, DirtyRegion::Box{0, 0, kStillW + 1, 5});
    EXPECT_EQ(at(m_target, 0, 0), 0xdeadbeefu);
    EXPECT_LE(still.heldBytes(), static_cast<std::size_t>(kStillW) * kStillH * 4) << "never more than raw";
}

TEST_P(StillPixelsTest, GrowingOverABoxTakesThatBoxAndKeepsTheRest) {
    // The base holds other pixels (a flat colour with a stripe); the grown copy must hold the
    // source's pixels inside the box and the base's everywhere else.
    SDL_FillRect(m_target, nullptr, 0x00102030u);
    const SDL_Rect stripe{0, 4, kStillW, 2};
    SDL_FillRect(m_target, &stripe, 0x01405060u);
    StillPixels base;
    base.capture(*m_target);
    const DirtyRegion::Box boxes[] = {
        {0, 0, kStillW, kStillH}, {3, 2, 4, 3}, {10, 3, 40, 9}, {0, 20, 1, kStillH}};
    for (const DirtyRegion::Box& box : boxes) {
        StillPixels grown;
        grown.capture(base, *m_source, box);
        SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, kStillW, kStillH, 32, SDL_PIXELFORMAT_RGB888);
        ASSERT_NE(out, nullptr);
        SDL_FillRect(out, nullptr, 0xdeadbeefu);
        grown.restoreAll(*out);
        for (int y = 0; y < kStillH; ++y) {
            for (int x = 0; x < kStillW; ++x) {
                const bool inside = x >= box.x0 && x < box.x1 && y >= box.y0 && y < box.y1;
                ASSERT_EQ(at(out, x, y), inside ? at(m_source, x, y) : at(m_target, x, y))
                    << "pixel (" << x << ", " << y << ") of box " << box.x0 << "," << box.y0 << "-" << box.x1
                    << "," << box.y1;
            }
        }
        SDL_FreeSurface(out);
    }
    // A box reaching outside takes nothing of the source.
    StillPixels same;
    same.capture(base, *m_source, DirtyRegion::Box{0, 0, kStillW + 1, 3});
    SDL_FillRect(m_target, nullptr, 0xdeadbeefu);
    same.restoreAll(*m_target);
    EXPECT_EQ(at(m_target, 0, 0), 0x00102030u);
}

INSTANTIATE_TEST_SUITE_P(Rows, StillPixelsTest, ::testing::ValuesIn(kStillCases),
                         [](const ::testing::TestParamInfo<StillCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(StillPixelsSizeTest, AFlatScreenTakesAFractionOfItsRawSize) {
    SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, 1080, 1920, 32, SDL_PIXELFORMAT_RGB888);
    ASSERT_NE(screen, nullptr);
    SDL_FillRect(screen, nullptr, 0x00224466u);
    const SDL_Rect board{100, 500, 880, 880};
    SDL_FillRect(screen, &board, 0x00ccbbaau);
    StillPixels still;
    still.capture(*screen);
    EXPECT_LT(still.heldBytes(), static_cast<std::size_t>(1080) * 1920 * 4 / 50);
    still.clear();
    EXPECT_TRUE(still.empty());
    SDL_FreeSurface(screen);
}

}  // namespace
}  // namespace engine
