/*
 * Forwards the host's start-up and activity callbacks to the one GPGSManager instance. Each
 * lifecycle call becomes a single gs::ActivityEvent value, and the activity, state and intent
 * pointers that come with it are dropped. An activity result passes on just its request and result
 * codes.
 */
#include "services/GPGSNativeMethods.h"

#include "services/GPGSManager.h"

void nativeInitGPGS(void* activity, const std::string& dataDirectory) {
    // The services field keeps its default from GameServicesConfig::fromEnvironment(), so the
    // caller chooses just the activity and the folder.
    GPGSPlatformConfiguration configuration;
    configuration.SetActivity(activity);
    configuration.dataDirectory = dataDirectory;
    GPGSManager::getInstance().InitServices(configuration);
}

void nativeOnActivityResult(void*, int requestCode, int resultCode, void*) {
    GPGSManager::getInstance().onActivityResult(requestCode, resultCode);
}

void nativeOnActivityCreated(void*, void*) {
    GPGSManager::getInstance().onActivityEvent(gs::ActivityEvent::CREATED);
}

void nativeOnActivityDestroyed(void*) {
    GPGSManager::getInstance().onActivityEvent(gs::ActivityEvent::DESTROYED);
}

void nativeOnActivityPaused(void*) {
    GPGSManager::getInstance().onActivityEvent(gs::ActivityEvent::PAUSED);
}

void nativeOnActivityResumed(void*) {
    GPGSManager::getInstance().onActivityEvent(gs::ActivityEvent::RESUMED);
}

void nativeOnActivitySaveInstanceState(void*, void*) {
    GPGSManager::getInstance().onActivityEvent(gs::ActivityEvent::SAVE_INSTANCE_STATE);
}

void nativeOnActivityStarted(void*) {
    GPGSManager::getInstance().onActivityEvent(gs::ActivityEvent::STARTED);
}

void nativeOnActivityStopped(void*) {
    GPGSManager::getInstance().onActivityEvent(gs::ActivityEvent::STOPPED);
}
