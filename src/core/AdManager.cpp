/*
 * Forwards each ad request to NativeHelper as a bare method name and keeps one shared instance per
 * engine context; nothing comes back to tell whether an ad appeared.
 */
#include "core/AdManager.h"

#include "core/NativeHelper.h"
#include "engine/base/Context.h"

std::shared_ptr<AdManager> AdManager::getInstance() {
    return engine::Context::current().shared<AdManager>([] { return std::make_shared<AdManager>(); });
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
