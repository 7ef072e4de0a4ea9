/*
 * Gives the posture hook an empty default, so overriding it is optional.
 */
#include "engine/base/Application.h"

namespace engine {

void Application::applicationDevicePostureChanged(int) {}

}  // namespace engine
