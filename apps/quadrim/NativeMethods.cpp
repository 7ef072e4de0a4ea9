/*
 * Forwards the host's orientation value unchanged to the main scene class.
 */
#include "NativeMethods.h"

#include "shell/MainScene.h"

void nativeSetOrientation(int orientation) {
    MainScene::setDeviceOrientation(orientation);
}
