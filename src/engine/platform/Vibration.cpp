#include "engine/platform/Vibration.h"

namespace engine {

// A desktop window has nothing that buzzes.
void Vibration::pulse(int /*milliseconds*/) {}

}  // namespace engine
