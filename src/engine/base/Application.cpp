/*
 * Empty defaults for the optional hooks, so an application may leave them out.
 */
#include "engine/base/Application.h"

namespace engine {

void Application::applicationDevicePostureChanged(int) {}

void Application::applicationSavePoint() {}

}  // namespace engine
