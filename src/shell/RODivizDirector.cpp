/*
 * Turns one number, the frame width, into the picture folder and the scale factors. The first
 * usable frame size is kept, and every getter derives its class from it on each call. Only
 * getScaledFontSize also reads the engine's current content scale, so its result depends on what
 * the engine has been given by then.
 */
#include "shell/RODivizDirector.h"

#include "engine/base/Context.h"
#include "engine/nodes/Director.h"

std::shared_ptr<RODivizDirector> RODivizDirector::getInstance() {
    return engine::Context::current().shared<RODivizDirector>(
        [] { return std::make_shared<RODivizDirector>(); });
}

engine::Size RODivizDirector::getDeviceSize() {
    // A frame still 0 by 0 leaves the size unread, so the next call asks the engine again.
    if (m_deviceSize.width == 0.f && m_deviceSize.height == 0.f)
        m_deviceSize = engine::Director::getInstance()->getFrameSize();
    return m_deviceSize;
}

int RODivizDirector::getDeviceSizeType() {
    const float width = getDeviceSize().width;
    if (width < 321.f)
        return 1;
    if (width < 769.f)
        return 2;
    return 3;
}

std::vector<std::string> RODivizDirector::getResourceSearchPaths() {
    switch (getDeviceSizeType()) {
        case 1:
            return {"ImagesSmall"};
        case 2:
            return {"ImagesBig"};
        default:
            return {"ImagesVeryBig"};
    }
}

float RODivizDirector::getContentScaleFactor() {
    const float width = getDeviceSize().width;
    // No frame yet (or a degenerate one): an unscaled engine beats an infinite scale.
    if (!(width > 0.f))
        return 1.f;
    switch (getDeviceSizeType()) {
        case 1:
            return 320.f / width;
        case 2:
            // A width of 480 is class 2 and gives 640 / 480, about 1.33.
            return 640.f / width;
        case 3:
            return 1280.f / width;
        default:
            return 1.f;
    }
}

float RODivizDirector::getFontScaleFactor() {
    switch (getDeviceSizeType()) {
        case 1:
            return 0.5f;
        case 2:
            return 1.f;
        default:
            return 2.f;
    }
}

float RODivizDirector::getScaledFontSize(float size) {
    // In class 3 with an engine scale of 1.25, size 20 becomes 20 * 2 / 1.25 = 32.
    return size * getFontScaleFactor() / engine::Director::getInstance()->getContentScaleFactor();
}
