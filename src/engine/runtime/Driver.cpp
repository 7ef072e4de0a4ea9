#include "engine/runtime/Driver.h"

#include <cmath>

#include "engine/base/Application.h"
#include "engine/base/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/runtime/InputRouter.h"
#include "engine/runtime/SceneDump.h"

namespace engine {

Driver::Driver(Application& application, DriverHost& host) : m_application(application), m_host(host) {
    Director::getInstance()->setInputPump([this] {
        if (m_pending.empty())
            return;
        std::vector<InputEvent> events;
        events.swap(m_pending);
        InputRouter::deliver(events, *Director::getInstance()->getEventDispatcher());
    });
}

Driver::~Driver() {
    if (Director* director = Director::getInstanceIfExists())
        director->setInputPump(nullptr);
}

void Driver::runFrames(int count) {
    Director* director = Director::getInstance();
    for (int i = 0; i < count && !director->isEnded(); ++i)
        director->mainLoop(kFrameSeconds);
}

int Driver::run(const std::vector<DriverCommand>& commands, std::string& error) {
    for (const DriverCommand& command : commands) {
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
        case Type::Touch:
            queueInput(InputEvent::touch(command.touchPhase, command.touchId, command.location));
            runFrames(1);
            return true;
        case Type::Swipe:
            swipe(command.direction);
            return true;
        case Type::Key:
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
            unit = Vec2(0.f, 1.f);
            break;
        case SwipeDirection::Down:
            unit = Vec2(0.f, -1.f);
            break;
    }
    const float distance = win.width / 4.f;
    const int steps = std::max(1, static_cast<int>(std::ceil(distance / kSwipeStepPoints)));
    queueInput(InputEvent::touch(Type::TouchBegan, 0, centre));
    runFrames(1);
    for (int i = 1; i <= steps; ++i) {
        queueInput(InputEvent::touch(Type::TouchMoved, 0,
                                     centre + unit * (distance * static_cast<float>(i) / steps)));
        runFrames(1);
    }
    queueInput(InputEvent::touch(Type::TouchEnded, 0, centre + unit * distance));
    runFrames(1);
}

}  // namespace engine
