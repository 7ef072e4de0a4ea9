/*
 * Looks a key code up in constant tables and calls the matching member function on the scene.
 * press tries the main table and then goes on to pressShortcut, which can also be called alone.
 * The result says only that a table held the key: the operations return nothing, so true does not
 * mean that anything moved.
 */
#include "shell/ShellKeys.h"

#include <cstddef>

#include "shell/MainScene.h"

namespace {

struct KeyPress {
    engine::KeyCode code;
    void (MainScene::*press)();
};

// N is deduced from the array, so a table can grow without a count to update. The scan stops at
// the first match.
template <std::size_t N>
bool pressIn(const KeyPress (&table)[N], MainScene& scene, engine::KeyCode code) {
    for (const KeyPress& key : table)
        if (key.code == code) {
            (scene.*key.press)();
            return true;
        }
    return false;
}

constexpr KeyPress kKeys[] = {
    {engine::KeyCode::BACK, &MainScene::keyBackClick},
    {engine::KeyCode::MENU, &MainScene::keyMenuClick},
    {engine::KeyCode::UP_ARROW, &MainScene::keyMoveUp},
    {engine::KeyCode::DOWN_ARROW, &MainScene::keyMoveDown},
    {engine::KeyCode::LEFT_ARROW, &MainScene::keyMoveLeft},
    {engine::KeyCode::RIGHT_ARROW, &MainScene::keyMoveRight},
};

constexpr KeyPress kShortcuts[] = {
    {engine::KeyCode::KEY_W, &MainScene::keyMoveUp},   {engine::KeyCode::KEY_S, &MainScene::keyMoveDown},
    {engine::KeyCode::KEY_A, &MainScene::keyMoveLeft}, {engine::KeyCode::KEY_D, &MainScene::keyMoveRight},
    {engine::KeyCode::KEY_U, &MainScene::keyUndo},     {engine::KeyCode::UNDO, &MainScene::keyUndo},
};

}  // namespace

bool ShellKeys::press(MainScene& scene, engine::KeyCode code) {
    // The || skips the shortcuts once kKeys has answered, so one press runs at most one operation.
    return pressIn(kKeys, scene, code) || pressShortcut(scene, code);
}

bool ShellKeys::pressShortcut(MainScene& scene, engine::KeyCode code) {
    return pressIn(kShortcuts, scene, code);
}
