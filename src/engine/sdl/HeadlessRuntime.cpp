/*
 * Plays a driver script against an application without a window and reports the result as an exit
 * status. The script is read with a size limit and parsed in full before the application launches,
 * so a syntax error returns 2 with nothing started. The Driver then runs the commands with this
 * object as its host, through which writeScreenshot is reached. Frame size is set on the shared
 * Director before launch, and screenshots take their size from there.
 */
#include "engine/sdl/HeadlessRuntime.h"

#include <sys/stat.h>

#include <cstdint>
#include <fstream>
#include <ostream>
#include <sstream>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Application.h"
#include "engine/nodes/Director.h"
#include "engine/platform/Image.h"
#include "engine/sdl/SoftwareCanvas.h"

namespace engine {

namespace {

// The script's name and line already lead the printed error; "line N: " would say it twice.
std::string withoutLinePrefix(std::string error, int line) {
    const std::string prefix = "line " + std::to_string(line) + ": ";
    if (error.rfind(prefix, 0) == 0)
        error.erase(0, prefix.size());
    return error;
}

}  // namespace

HeadlessRuntime::HeadlessRuntime(Size frameSize) : m_frameSize(frameSize) {}
HeadlessRuntime::~HeadlessRuntime() = default;

int HeadlessRuntime::run(Application& application, const std::string& scriptPath, std::ostream& err) {
    // Only a regular file of bounded size: a folder reads as nothing, /dev/zero never ends.
    struct stat info {};
    if (::stat(scriptPath.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        err << "cannot read the script '" << scriptPath << "': not a regular file\n";
        return 1;
    }
    // Refuses an oversized file before anything is allocated or read; the size is checked again on
    // the bytes really read.
    if (static_cast<std::uintmax_t>(info.st_size) > kMaxScriptBytes) {
        err << "the script '" << scriptPath << "' is larger than " << kMaxScriptBytes << " bytes\n";
        return 1;
    }
    std::ifstream in(scriptPath, std::ios::binary);
    if (!in) {
        err << "cannot read the script '" << scriptPath << "'\n";
        return 1;
    }
    // One byte more than the limit, so a file that grew after stat shows itself: 4194305 bytes
    // read means too large, 4194304 is still accepted. A shorter file ends the read early, and
    // gcount gives its true length.
    std::string text(kMaxScriptBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxScriptBytes) {
        err << "the script '" << scriptPath << "' is larger than " << kMaxScriptBytes << " bytes\n";
        return 1;
    }
    return runScriptText(application, text, scriptPath, err);
}

int HeadlessRuntime::runScriptText(Application& application, const std::string& script,
                                   const std::string& scriptName, std::ostream& err) {
    std::string error;
    int errorLine = 0;
    const auto commands = DriverScript::parse(script, error, errorLine);
    if (!commands) {
        err << scriptName << ":" << errorLine << ": " << withoutLinePrefix(error, errorLine) << "\n";
        return 2;
    }
    Director* director = Director::getInstance();
    // Set before launching, so launch code that asks the Director for the frame size gets this
    // one.
    director->setFrameSize(m_frameSize);
    AudioEngine::setInstance(nullptr);  // silent, recording
    if (!application.applicationDidFinishLaunching()) {
        err << "the application did not start\n";
        return 1;
    }
    Driver driver(application, *this);
    // Zero means no command failed; otherwise it is the script line to name in the message.
    const int failedLine = driver.run(*commands, error);
    if (failedLine != 0) {
        err << scriptName << ":" << failedLine << ": " << withoutLinePrefix(error, failedLine) << "\n";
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
    // Scale 1 makes one point one pixel, so the image has the Director's frame size.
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
