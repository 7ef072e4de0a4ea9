#pragma once
// The Quadrim application object: brings the game's singletons up in their fixed order, connects
// them to the desktop host, runs the main scene, saves everything when the app goes to the
// background (the window runtime also sends that before the window closes, so a closed game is
// always saved), and feeds the device posture from the command line, the window's shape, the R
// key (a quarter turn clockwise) and the driver's "posture" command.
//
// Switches from the environment serve measurements: QUADRIM_EXIT_AFTER_FIRST_FRAME=1 ends the
// program right after the first frame it has drawn (writing "quadrim: first frame presented" to the
// error stream as that frame is on screen), and QUADRIM_REPORT_FRAMES=1 writes
// "quadrim: frames F drawn D" to the error stream once a second of the frame clock and when the
// app goes to the background (a closed window does so too). Frames run, not drawn, cost nothing.
// QUADRIM_CLICK_AFTER_START=1 plays the click sound once, a second of frame time after start.

#include <memory>
#include <optional>
#include <string>

#include "engine/base/Application.h"
#include "engine/nodes/FocusNavigator.h"

namespace host {
class DesktopHost;
}

namespace quadrim {

struct ApplicationOptions {
    std::string resourceRoot;    // the folder holding fonts/, Images*/ and audio/
    std::optional<int> style;    // 0..3: switch to this style at start and keep it
    std::optional<int> posture;  // 0..3: the device posture at start (else the window's shape)
};

class QuadrimApplication final : public engine::Application {
public:
    explicit QuadrimApplication(ApplicationOptions options);
    ~QuadrimApplication() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    void applicationSavePoint() override;
    void applicationScreenSizeChanged(int width, int height) override;
    void applicationDevicePostureChanged(int posture) override;

    // Graphics context attributes the game asks for: RGBA 8 bits each, depth 24, stencil 8.
    struct GLContextAttrs {
        int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8;
    };
    static GLContextAttrs getGLContextAttrs() { return {}; }

private:
    void connectHost();
    void addPostureShortcut();
    // Ends the start once the first frame is presented: the decoding of pictures ahead stops, the
    // game services start, and with QUADRIM_EXIT_AFTER_FIRST_FRAME=1 the program ends.
    void watchFirstFrame();
    void addMeasurementSwitches();

    ApplicationOptions m_options;
    std::unique_ptr<host::DesktopHost> m_host;        // made at launch, when the writable folder is known
    std::unique_ptr<engine::FocusNavigator> m_focus;  // made at launch, over the running scene
    bool m_launched = false;
    bool m_inBackground = false;
    bool m_reportFrames = false;  // QUADRIM_REPORT_FRAMES=1
};

}  // namespace quadrim
