#pragma once
// A small engine-only application that the program runs until the game's own one exists: a
// coloured board, a picture and a label, enough to see the window, the renderer and input work.
// A touch moves the picture there; the back key quits.

#include <string>

#include "engine/base/Application.h"

namespace quadrim {

class DemoApplication final : public engine::Application {
public:
    // `resourceRoot` is where the generated assets are (fonts/, ImagesBig/, audio/).
    explicit DemoApplication(std::string resourceRoot) : m_resourceRoot(std::move(resourceRoot)) {}

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    void applicationScreenSizeChanged(int width, int height) override;

private:
    void buildScene();

    std::string m_resourceRoot;
};

}  // namespace quadrim
