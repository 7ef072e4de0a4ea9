#pragma once
// Engine key codes, independent of any window system: the SDL backend maps its keys onto these.
// BACK and MENU keep the numbers 6 and 18 that saved settings and game code compare against.

namespace engine {

enum class KeyCode : int {
    NONE = 0,
    BACK = 6,  // the platform's back key (Escape / Backspace on the desktop)
    TAB = 8,
    BACK_TAB = 9,  // Shift+Tab: focus goes backwards
    ENTER = 10,
    MENU = 18,  // the platform's menu key (F1 / the Menu key on the desktop)
    UNDO = 19,  // the platform's edit undo (Ctrl+Z on the desktop)
    SPACE = 32,
    LEFT_ARROW = 100,
    RIGHT_ARROW = 101,
    UP_ARROW = 102,
    DOWN_ARROW = 103,
    // Digits and letters are contiguous so a backend can map them arithmetically.
    KEY_0 = 200,
    KEY_1,
    KEY_2,
    KEY_3,
    KEY_4,
    KEY_5,
    KEY_6,
    KEY_7,
    KEY_8,
    KEY_9,
    KEY_A = 300,
    KEY_B,
    KEY_C,
    KEY_D,
    KEY_E,
    KEY_F,
    KEY_G,
    KEY_H,
    KEY_I,
    KEY_J,
    KEY_K,
    KEY_L,
    KEY_M,
    KEY_N,
    KEY_O,
    KEY_P,
    KEY_Q,
    KEY_R,
    KEY_S,
    KEY_T,
    KEY_U,
    KEY_V,
    KEY_W,
    KEY_X,
    KEY_Y,
    KEY_Z,
};

}  // namespace engine
