#include "engine/platform/NotificationCenter.h"

namespace engine {

NotificationCenter* NotificationCenter::getInstance() {
    static NotificationCenter instance;
    return &instance;
}

void NotificationCenter::dispatchQueued() {}

}  // namespace engine
