// quadrim_gallery [OUTPUT_FOLDER]: draws the review sheet of each visual style with the software
// renderer, headless, and writes gallery_<style>.png into the folder (the build folder's
// "gallery" by default). The game's save store is pointed at a temporary folder, so the user's
// data is never read or written. Exits non-zero when a role resolves to no picture or font.

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "GallerySheet.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/nodes/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Image.h"
#include "engine/platform/TextureCache.h"
#include "engine/render/RenderQueue.h"
#include "engine/sdl/SoftwareCanvas.h"
#include "style/StyleManager.h"

namespace {

// Indexed by the Styles::names value, so the order must match that enum. If COUNT grows without a
// new name here, the last entries are null pointers.
constexpr const char* kStyleFileNames[Styles::COUNT] = {"day", "night", "winter", "box"};

// Owns a fresh directory for as long as the object lives and deletes it with its contents at the
// end. Copying is disabled because two owners would both remove the same directory.
class TemporaryFolder final {
public:
    TemporaryFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "quadrim-gallery-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so it needs the string's writable
        // buffer. On failure m_path stays empty, which callers must check.
        if (::mkdtemp(pattern.data()) != nullptr)
            m_path = pattern + "/";
    }
    ~TemporaryFolder() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::string& path() const { return m_path; }

private:
    std::string m_path;  // ends with '/'; empty when it could not be made
};

// Draws one style's sheet and saves it. The style is set first, because the sheet is built from
// whichever style is current.
bool drawStyle(Styles::names style, const std::string& folder) {
    StyleManager::getInstance()->setStyle(style);
    const engine::Size size = GallerySheet::size();
    engine::Director& director = *engine::Director::getInstance();
    std::vector<std::string> problems;
    engine::Scene* scene = GallerySheet::createScene(problems);
    if (!scene)
        return false;
    // Problems are printed but do not stop the drawing: the picture is still saved for inspection,
    // and the last line then returns false.
    for (const std::string& problem : problems)
        std::fprintf(stderr, "quadrim_gallery: %s: %s\n", kStyleFileNames[style], problem.c_str());
    director.replaceScene(scene);
    // Two frames with a fixed step of 1/60 second run between the scene change and the drawing, so
    // the step does not depend on the clock.
    director.mainLoop(1.f / 60.f);
    director.mainLoop(1.f / 60.f);
    // The canvas has one pixel per point, matching the scale of 1 passed to drawFrame.
    auto canvas = engine::SoftwareCanvas::create(static_cast<int>(size.width), static_cast<int>(size.height));
    if (!canvas)
        return false;
    engine::RenderQueue queue;
    director.renderScene(queue);
    canvas->drawFrame(queue, size, 1.f);
    engine::Image image;
    if (!image.initWithRawData(canvas->width(), canvas->height(), canvas->readPixels()))
        return false;
    const std::string file = folder + "gallery_" + kStyleFileNames[style] + ".png";
    if (!image.saveToFile(file)) {
        std::fprintf(stderr, "quadrim_gallery: cannot write %s\n", file.c_str());
        return false;
    }
    std::printf("%s\n", file.c_str());
    return problems.empty();
}

}  // namespace

int main(int argc, char** argv) {
    // Asking for help exits with 0, while too many arguments print the same text and exit with 2.
    if (argc > 2 || (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h"))) {
        std::fprintf(stderr, "usage: quadrim_gallery [OUTPUT_FOLDER]\n");
        return argc > 2 ? 2 : 0;
    }
    std::string folder = argc == 2 ? argv[1] : QUADRIM_GALLERY_DIR;
    // drawStyle joins folder and file name by plain concatenation, so "out" must become "out/" to
    // give out/gallery_day.png.
    if (folder.back() != '/')
        folder += '/';
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "quadrim_gallery: cannot create %s: %s\n", folder.c_str(),
                     error.message().c_str());
        return 1;
    }
    // Declared before the pool, so it is destroyed after it and the directory outlasts the engine
    // objects.
    const TemporaryFolder data;
    if (data.path().empty()) {
        std::fprintf(stderr, "quadrim_gallery: no temporary folder for the save store\n");
        return 1;
    }

    engine::AutoreleasePool pool;
    engine::FileUtils& files = engine::FileUtils::getInstance();
    files.setResourceRoot(std::string(QUADRIM_ASSET_DIR) + "/");
    files.addSearchPath("ImagesBig");
    // Must come before the first drawStyle call, so that the style manager is not used until the
    // writable path points at the temporary folder.
    files.setWritablePath(data.path());
    engine::TextureCache::getInstance().setContentScaleFactor(1.f);
    engine::Director::getInstance()->setFrameSize(GallerySheet::size());
    // An empty scene starts the director, so drawStyle can use replaceScene for every style, the
    // first included.
    engine::Director::getInstance()->runWithScene(engine::Scene::create());

    int failures = 0;
    // A failed style does not stop the others; a single failure among them still makes the exit
    // code 1.
    for (int style = 0; style < Styles::COUNT; ++style)
        failures += drawStyle(static_cast<Styles::names>(style), folder) ? 0 : 1;
    // Runs while the pool and the temporary folder still exist.
    engine::Director::destroyInstance();
    return failures == 0 ? 0 : 1;
}
