#pragma once
// Runs an application with no window on the virtual clock and executes a driver script; frames
// are drawn only for screenshots, by the software renderer (no display, no X server needed).
// Sound is the silent backend, which records what was played.

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <string>

#include "engine/math/Geometry.h"
#include "engine/runtime/Driver.h"

namespace engine {

class Application;
class SoftwareCanvas;

class HeadlessRuntime final : public DriverHost {
public:
    explicit HeadlessRuntime(Size frameSize);
    ~HeadlessRuntime() override;

    // Exit status: 0 when the script ran to its end (or the application ended), 1 when it could
    // not be read or launching failed, 2 on a script error (the message names its line).
    // Far more than any hand-written session; a script is read whole before it runs.
    static constexpr std::size_t kMaxScriptBytes = 4u << 20;

    int run(Application& application, const std::string& scriptPath, std::ostream& err);
    int runScriptText(Application& application, const std::string& script, const std::string& scriptName,
                      std::ostream& err);

    bool writeScreenshot(const std::string& path, std::string& error) override;

private:
    Size m_frameSize;
    std::unique_ptr<SoftwareCanvas> m_canvas;  // made at the first screenshot, then reused
};

}  // namespace engine
