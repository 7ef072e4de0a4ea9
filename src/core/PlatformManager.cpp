/*
 * Turns message, share and link requests into one-text host calls made through NativeHelper.
 */
#include "core/PlatformManager.h"

#include <string>

#include "core/Config.h"
#include "core/NativeHelper.h"

void PlatformManager::showMessage(const char* text) {
    NativeHelper::callFuncStr("showMessage", text);
}

void PlatformManager::share(const char* text) {
    NativeHelper::callFuncStr("showShareDisplay", text);
}

void PlatformManager::openURL(const char* url) {
    NativeHelper::callFuncStr("openUrl", url);
}

void PlatformManager::rateApp() {
    // The getter returns by value, so this local keeps the characters behind c_str() alive during
    // the call.
    const std::string url = Config::getInstance().getStoreUrl();
    NativeHelper::callFuncStr("openUrl", url.c_str());
}
