/*
 * Turns parsed script commands into frames, queued input and calls on the application. run passes
 * the commands one by one to execute, which queues events and lets runFrames advance the director;
 * the pump set in the constructor delivers what is pending. An event therefore has no effect until
 * a frame runs after it. waitUntil also paces its frames to a steady clock, and both it and tap
 * search the running scene for a label by its text.
 */
#include "engine/runtime/Driver.h"

#include <chrono>
#include <cmath>
#include <thread>

#include "engine/base/Application.h"
#include "engine/network/HttpClient.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/LabelBMFont.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/runtime/InputRouter.h"
#include "engine/runtime/SceneDump.h"

namespace engine {

Driver::Driver(Application& application, DriverHost& host) : m_application(application), m_host(host) {
    Director::getInstance()->setInputPump(
        [this] { InputRouter::deliverPending(m_pending, *Director::getInstance()->getEventDispatcher()); });
}

Driver::~Driver() {
    // The pump's lambda holds this, so it must be gone before the driver is. getInstanceIfExists
    // avoids making a new director during teardown only to clear it.
    if (Director* director = Director::getInstanceIfExists())
        director->setInputPump(nullptr);
}

void Driver::runFrames(int count) {
    Director* director = Director::getInstance();
    HttpClient& http = HttpClient::getInstance();
    // The end of the director is checked before each frame, so a long wait stops right after the
    // frame that ends the game. A count of zero runs nothing.
    for (int i = 0; i < count && !director->isEnded(); ++i) {
        director->mainLoop(kFrameSeconds);
        // The virtual clock runs far ahead of the network: a transfer sent in this frame ends
        // (or hits the client's own time limit) before the next frame, so scripts are repeatable.
        if (http.pendingCount() > 0)
            http.waitForTransfers(http.getTimeoutSeconds() + 1.0);
    }
}

int Driver::run(const std::vector<DriverCommand>& commands, std::string& error) {
    for (const DriverCommand& command : commands) {
        // An ended director gives 0, the same result as a script that ran to its end. A failure
        // returns the command's own line, which the parser counts from 1, so the two cannot be
        // confused.
        if (Director::getInstance()->isEnded())
            break;
        std::string reason;
        if (!execute(command, reason)) {
            error = "line " + std::to_string(command.line) + ": " + reason;
            return command.line;
        }
    }
    return 0;
}

bool Driver::execute(const DriverCommand& command, std::string& error) {
    using Type = DriverCommand::Type;
    switch (command.type) {
        case Type::Wait:
            runFrames(command.frames);
            return true;
        case Type::WaitUntil:
            return waitUntil(command, error);
        case Type::Touch:
            queueInput(InputEvent::touch(command.touchPhase, command.touchId, command.location));
            runFrames(1);
            return true;
        case Type::Swipe:
            swipe(command.direction);
            return true;
        case Type::Key:
            // Press and release are both pending when the single frame starts, unlike a tap, which
            // holds the touch for a frame.
            queueInput(InputEvent::keyEvent(command.key, true));
            queueInput(InputEvent::keyEvent(command.key, false));
            runFrames(1);
            return true;
        case Type::Posture:
            m_application.applicationDevicePostureChanged(command.posture);
            return true;
        case Type::Background:
            m_application.applicationDidEnterBackground();
            return true;
        case Type::Foreground:
            m_application.applicationWillEnterForeground();
            return true;
        case Type::Screenshot:
            return m_host.writeScreenshot(command.path, error);
        case Type::Tap:
            return tap(command.text, error);
        case Type::Wheel: {
            // The centre is worked out when the command runs, because the parser does not know the
            // window size.
            const Size win = Director::getInstance()->getWinSize();
            queueInput(InputEvent::wheel(
                command.atCentre ? Vec2(win.width / 2.f, win.height / 2.f) : command.location,
                command.steps));
            runFrames(1);
            return true;
        }
        case Type::Dump:
            if (!FileUtils::getInstance().writeStringToFile(SceneDump::toJson(*Director::getInstance()),
                                                            command.path)) {
                error = "cannot write the scene dump to '" + command.path + "'";
                return false;
            }
            return true;
    }
    return true;
}

bool Driver::waitUntil(const DriverCommand& command, std::string& error) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    const auto limit =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(command.seconds));
    const auto frame =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kFrameSeconds));
    Director* director = Director::getInstance();
    auto met = [&] {
        // A timed wait looks for no label and is met by the clock alone.
        if (command.forTheTime)
            return Clock::now() - start >= limit;
        // The running scene is fetched again on each check, since a frame may have replaced it.
        // Having no scene counts as not shown, so wait-while is then met at once.
        const Scene* scene = director->getRunningScene();
        const bool shown = scene != nullptr && findVisibleLabel(*scene, command.text) != nullptr;
        return shown == command.untilShown;
    };
    // The condition is tested before the first frame, so one that already holds costs no frame.
    // Deadlines count from the start and not from the previous frame: frame 30 is due half a
    // second in, and after a slow frame the following sleeps are shorter until the pace is
    // regained.
    for (long frames = 1; !met(); ++frames) {
        if (director->isEnded())
            return true;
        if (Clock::now() - start > limit) {
            error = "'" + command.text + "' " + (command.untilShown ? "not shown" : "still shown") +
                    " after " + std::to_string(command.seconds) + " s";
            return false;
        }
        runFrames(1);
        // The virtual clock keeps to real time here, so what the game times matches what the server times.
        std::this_thread::sleep_until(start + frame * frames);
    }
    return true;
}

namespace {

// Walks in draw order, so the last match is the one drawn on top.
void findLabelIn(const Node& node, const std::string& text, const Node*& found) {
    // A hidden node hides its whole subtree, so its children are not searched.
    if (!node.isVisible())
        return;
    if (const auto* label = dynamic_cast<const LabelBMFont*>(&node);
        label != nullptr && label->getString() == text)
        found = &node;
    for (const Node* child : node.getSortedChildren())
        findLabelIn(*child, text, found);
}

}  // namespace

const Node* Driver::findVisibleLabel(const Node& root, const std::string& text) {
    // findLabelIn only looks downwards, so a hidden ancestor above root has to be ruled out here
    // first.
    for (const Node* n = root.getParent(); n != nullptr; n = n->getParent())
        if (!n->isVisible())
            return nullptr;
    const Node* found = nullptr;
    findLabelIn(root, text, found);
    return found;
}

Vec2 Driver::tapPoint(const Node& node) {
    // The content box runs from the node's own origin, and the transform takes it to world space.
    // A box that lands at (100, 50) with size 40 by 20 gives the point (120, 60).
    const Rect box = node.getNodeToWorldTransform().apply(Rect(Vec2(), node.getContentSize()));
    return Vec2(box.origin.x + box.size.width / 2.f, box.origin.y + box.size.height / 2.f);
}

bool Driver::tap(const std::string& text, std::string& error) {
    const Scene* scene = Director::getInstance()->getRunningScene();
    const Node* label = scene != nullptr ? findVisibleLabel(*scene, text) : nullptr;
    if (label == nullptr) {
        error = "no visible label reads '" + text + "'";
        return false;
    }
    const Vec2 at = tapPoint(*label);
    const Size win = Director::getInstance()->getWinSize();
    // Only the centre has to be inside: a label partly off the window can still be tapped, and a
    // point exactly on the edge counts as inside.
    if (at.x < 0.f || at.y < 0.f || at.x > win.width || at.y > win.height) {
        error = "the label '" + text + "' lies outside the window";
        return false;
    }
    using Type = InputEvent::Type;
    // The press gets a frame of its own, so the game sees the touch held before it ends. Both
    // events use the point found before the press, even if the label moves in between.
    queueInput(InputEvent::touch(Type::TouchBegan, 0, at));
    runFrames(1);
    queueInput(InputEvent::touch(Type::TouchEnded, 0, at));
    runFrames(1);
    return true;
}

void Driver::swipe(SwipeDirection direction) {
    using Type = InputEvent::Type;
    const Size win = Director::getInstance()->getWinSize();
    const Vec2 centre(win.width / 2.f, win.height / 2.f);
    Vec2 unit;
    switch (direction) {
        case SwipeDirection::Left:
            unit = Vec2(-1.f, 0.f);
            break;
        case SwipeDirection::Right:
            unit = Vec2(1.f, 0.f);
            break;
        case SwipeDirection::Up:
            // The y axis points up, so an upward swipe adds to y.
            unit = Vec2(0.f, 1.f);
            break;
        case SwipeDirection::Down:
            unit = Vec2(0.f, -1.f);
            break;
    }
    const float distance = win.width / 4.f;
    // Rounding up keeps each step at or below kSwipeStepPoints. A width of 500 gives a distance of
    // 125 and 125 / 8 = 15.6, so 16 steps of about 7.8 points; with the press and the release the
    // swipe takes 18 frames. The minimum of 1 keeps the division by steps valid when the width is
    // zero.
    const int steps = std::max(1, static_cast<int>(std::ceil(distance / kSwipeStepPoints)));
    queueInput(InputEvent::touch(Type::TouchBegan, 0, centre));
    runFrames(1);
    for (int i = 1; i <= steps; ++i) {
        // Each position is measured from the centre and not added to the last one, so rounding
        // errors do not build up and the final move covers the full distance before the release.
        queueInput(InputEvent::touch(Type::TouchMoved, 0,
                                     centre + unit * (distance * static_cast<float>(i) / steps)));
        runFrames(1);
    }
    queueInput(InputEvent::touch(Type::TouchEnded, 0, centre + unit * distance));
    runFrames(1);
}

}  // namespace engine
