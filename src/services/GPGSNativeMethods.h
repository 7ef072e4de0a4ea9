#pragma once
// The host's entry points into the game service: start-up with its activity, and the activity's
// lifecycle forwards. They may be called on any thread the host uses; each only forwards to
// GPGSManager. The dataDirectory of nativeInitGPGS is where the service keeps its records (empty:
// the engine's writable directory).

#include <string>

void nativeInitGPGS(void* activity, const std::string& dataDirectory = {});
void nativeOnActivityResult(void* activity, int requestCode, int resultCode, void* intent);
void nativeOnActivityCreated(void* activity, void* savedInstanceState);
void nativeOnActivityDestroyed(void* activity);
void nativeOnActivityPaused(void* activity);
void nativeOnActivityResumed(void* activity);
void nativeOnActivitySaveInstanceState(void* activity, void* outState);
void nativeOnActivityStarted(void* activity);
void nativeOnActivityStopped(void* activity);
