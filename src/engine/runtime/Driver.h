#pragma once
// Runs a parsed driver script against the running application on the virtual clock: every frame
// is exactly 1/60 s. Input commands queue their events and run one frame, so the next command
// already sees their effect; `wait` runs whole frames; lifecycle and posture commands call the
// application at once. A `swipe` presses at the window centre, drags a quarter of the window
// width in steps of kSwipeStepPoints (one frame each) and releases. A `tap` finds its label in
// the running scene when it runs, so it follows the layout whatever the window size or posture.
// The script stops early, with success, when the application ends the director. `wait-until` and
// `wait-while` alone look at real time: they pace their frames to it and give up after a real-time
// limit, so a script can meet a server that answers when it answers.

#include <string>
#include <vector>

#include "engine/math/Geometry.h"

#include "engine/runtime/DriverScript.h"
#include "engine/runtime/InputEvent.h"

namespace engine {

class Application;
class Node;

// What the driver needs from the runtime that hosts it.
class DriverHost {
public:
    virtual ~DriverHost() = default;
    // Renders the current scene and writes it to `path` as a PNG; false with a reason.
    virtual bool writeScreenshot(const std::string& path, std::string& error) = 0;
};

class Driver final {
public:
    static constexpr float kFrameSeconds = 1.f / 60.f;
    static constexpr float kSwipeStepPoints = 8.f;

    // Installs itself as the director's input pump until destroyed.
    Driver(Application& application, DriverHost& host);
    ~Driver();
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    // 0 when every command ran; otherwise the failing command's line, with the reason in `error`.
    int run(const std::vector<DriverCommand>& commands, std::string& error);
    void runFrames(int count);
    void queueInput(const InputEvent& event) { m_pending.push_back(event); }

    // The front-most label under `root` (itself included) whose text is `text` and that is shown
    // (it and every ancestor visible); null when there is none.
    static const Node* findVisibleLabel(const Node& root, const std::string& text);
    // Where a tap on `node` lands: the centre of its world bounding box.
    static Vec2 tapPoint(const Node& node);

private:
    bool execute(const DriverCommand& command, std::string& error);
    void swipe(SwipeDirection direction);
    bool tap(const std::string& text, std::string& error);
    bool waitUntil(const DriverCommand& command, std::string& error);

    Application& m_application;
    DriverHost& m_host;
    std::vector<InputEvent> m_pending;  // delivered at the start of the next frame
};

}  // namespace engine
