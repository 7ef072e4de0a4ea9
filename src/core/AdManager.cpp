/*
 * Forwards ad requests to the host by method name through NativeHelper, without texts; a name the
 * host has not registered has no effect.
 */
#include "core/AdManager.h"

#include "core/NativeHelper.h"

std::shared_ptr<AdManager> AdManager::getInstance() {
    static const std::shared_ptr<AdManager> instance = std::make_shared<AdManager>();
    return instance;
}

void AdManager::showAdIntersitinal() {
    NativeHelper::callFunc("showMoPubIntersitional");
}

void AdManager::showBanner() {
    NativeHelper::callFunc("showMoPubBanner");
}

void AdManager::hideBanner() {
    NativeHelper::callFunc("hideMoPubBanner");
}

void AdManager::createBanner() {}
