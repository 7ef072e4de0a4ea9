#include "engine/sdl/HeadlessRuntime.h"

#include <fstream>
#include <ostream>
#include <sstream>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Application.h"
#include "engine/base/Director.h"
#include "engine/platform/Image.h"
#include "engine/sdl/SoftwareCanvas.h"

namespace engine {

HeadlessRuntime::HeadlessRuntime(Size frameSize) : m_frameSize(frameSize) {}
HeadlessRuntime::~HeadlessRuntime() = default;

int HeadlessRuntime::run(Application& application, const std::string& scriptPath, std::ostream& err) {
    std::ifstream in(scriptPath, std::ios::binary);
    if (!in) {
        err << "cannot read the script '" << scriptPath << "'\n";
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return runScriptText(application, text.str(), scriptPath, err);
}

int HeadlessRuntime::runScriptText(Application& application, const std::string& script,
                                   const std::string& scriptName, std::ostream& err) {
    std::string error;
    int errorLine = 0;
    const auto commands = DriverScript::parse(script, error, errorLine);
    if (!commands) {
        err << scriptName << ":" << errorLine << ": " << error << "\n";
        return 2;
    }
    Director* director = Director::getInstance();
    director->setFrameSize(m_frameSize);
    AudioEngine::setInstance(nullptr);  // silent, recording
    if (!application.applicationDidFinishLaunching()) {
        err << "the application did not start\n";
        return 1;
    }
    Driver driver(application, *this);
    const int failedLine = driver.run(*commands, error);
    if (failedLine != 0) {
        err << scriptName << ":" << failedLine << ": " << error << "\n";
        return 2;
    }
    return 0;
}

bool HeadlessRuntime::writeScreenshot(const std::string& path, std::string& error) {
    Director* director = Director::getInstance();
    const Size size = director->getFrameSize();
    if (!m_canvas)
        m_canvas = SoftwareCanvas::create(static_cast<int>(size.width), static_cast<int>(size.height));
    if (!m_canvas) {
        error = "no software surface for the screenshot";
        return false;
    }
    RenderQueue queue;
    director->renderScene(queue);
    m_canvas->drawFrame(queue, size, 1.f);
    Image image;
    if (!image.initWithRawData(m_canvas->width(), m_canvas->height(), m_canvas->readPixels()) ||
        !image.saveToFile(path)) {
        error = "cannot write the screenshot '" + path + "'";
        return false;
    }
    return true;
}

}  // namespace engine
