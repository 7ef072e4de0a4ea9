#pragma once
// Runs an application in a browser page (the WebAssembly build): SDL's browser backend brings the
// keyboard, mouse, touch and the page's size; frames are drawn on the software canvas and only
// what changed is put onto the page's 2D canvas (PagePresenter). One frame step per animation
// frame, and only when something changed, an action runs, input waits or a timer is due: an idle
// page presents nothing. A hidden page is the application going to the background (it saves).

#include <memory>
#include <string>

namespace engine {

class Application;

class BrowserRuntime final {
public:
    // Starts the application and returns at once; the page's animation frames run it from then on
    // and own it. 0 when it started; 1 with the reason in `error`.
    static int start(std::unique_ptr<Application> application, const std::string& name, std::string& error);
};

}  // namespace engine
