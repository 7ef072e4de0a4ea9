#pragma once
// Named notifications between parts of the game. (Being completed: observers and posting.)

namespace engine {

class NotificationCenter final {
public:
    static NotificationCenter* getInstance();
    // Posts what other threads queued, on the game thread; the director calls it once a frame.
    void dispatchQueued();
};

}  // namespace engine
