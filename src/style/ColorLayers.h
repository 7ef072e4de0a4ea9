#pragma once
// The coloured layers a style colours (the full-screen background, a clear layer and the frame
// drawn round what the keyboard or a gamepad has focused).

namespace LAYERS {

enum LayerName : int {
    BACKGROUND_LAYER = 0,  // the full-screen colour behind menus and game screens
    CLEAR_LAYER = 1,       // fully transparent in every style; the answer for unknown layers
    FOCUS_MARK_LAYER = 2,  // the focus frame: plainly visible on the style's background and panels
};

}  // namespace LAYERS
