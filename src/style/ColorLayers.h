#pragma once
// The coloured layers a style colours (the full-screen background and a clear layer).

namespace LAYERS {

enum LayerName : int {
    BACKGROUND_LAYER = 0,  // the full-screen colour behind menus and game screens
    CLEAR_LAYER = 1,       // fully transparent in every style; the answer for unknown layers
};

}  // namespace LAYERS
