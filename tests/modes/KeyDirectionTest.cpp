// Arrow keys slide the tiles the way the arrow points in the window, as a swipe would, whatever
// quarter the board was twisted to and whichever posture the screen shows.

#include "ModesFixture.h"

namespace {

using modes_testing::ModesFixture;

class KeyDirectionTest : public ModesFixture {
protected:
    // The one 8 on the board (new tiles are 2s and 4s), in window coordinates.
    engine::Vec2 eightInWindow() const {
        for (PlaygroundTile* tile : layer->getPlayground()->getTiles()) {
            if (tile->getCurrentLevel() == 3)
                return tile->getParent()->convertToWorldSpace(tile->getPosition());
        }
        ADD_FAILURE() << "no 8 on the board";
        return {};
    }
};

TEST_F(KeyDirectionTest, KeysFollowTheWindowAfterATwist) {
    struct Key {
        const char* name;
        void (GameClassicLayer::*press)();
        engine::Vec2 way;  // where the tile must go in the window
    };
    const Key keys[] = {
        {"left", &GameClassicLayer::moveLeft, {-1.f, 0.f}},
        {"right", &GameClassicLayer::moveRight, {1.f, 0.f}},
        {"up", &GameClassicLayer::moveUp, {0.f, 1.f}},
        {"down", &GameClassicLayer::moveDown, {0.f, -1.f}},
    };
    for (const auto orientation : {GAME::GO_PORTRAIT, GAME::GO_LANDSCAPE}) {
        for (const int quarters : {0, 1, 2, 3}) {
            for (const Key& key : keys) {
                SCOPED_TRACE(std::string(key.name) + " after " + std::to_string(quarters) +
                             " quarter turns, posture " + std::to_string(orientation));
                makeLayer(4, "keyTwist");
                layer->setOrientation(orientation);
                for (int i = 0; i < quarters; ++i)
                    layer->getPlayground()->rotatePlayground(true);
                settle();
                // The 8 stands on an inner cell: every direction has room to slide.
                setBoard({"_ _ _ _", "_ _ _ _", "_ 8 _ _", "_ _ _ _"});
                const engine::Vec2 before = eightInWindow();
                (layer->*key.press)();
                settle();
                const engine::Vec2 moved = eightInWindow() - before;
                const float along = moved.x * key.way.x + moved.y * key.way.y;
                const float across = moved.x * key.way.y - moved.y * key.way.x;
                EXPECT_GT(along, 10.f);
                EXPECT_NEAR(across, 0.f, 1.f);
            }
        }
    }
}

}  // namespace
