#include "engine/sdl/RuntimeMain.h"

#ifndef __EMSCRIPTEN__
#include <malloc.h>
#endif
#include <unistd.h>

#include <SDL.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <ostream>

#include "engine/base/Application.h"
#include "engine/base/Random.h"
#include "engine/base/SeededRandom.h"
#include "engine/nodes/Director.h"
#include "engine/platform/DataFolderLock.h"
#include "engine/platform/FileUtils.h"
#include "engine/runtime/CommandLine.h"
#include "engine/runtime/WindowPlacement.h"
#ifdef __EMSCRIPTEN__
#include "engine/sdl/BrowserRuntime.h"
#else
#include "engine/sdl/HeadlessRuntime.h"
#include "engine/sdl/WindowRuntime.h"
#endif

namespace engine {

int RuntimeMain::run(int argc, const char* const* argv, const ApplicationIdentity& info,
                     const OptionRegistrar& addOptions, const ApplicationFactory& factory, std::ostream& out,
                     std::ostream& err) {
    CommandLine commandLine(info);
    if (addOptions)
        addOptions(commandLine);
    std::string error;
    if (!commandLine.parse(argc, argv, error)) {
        err << info.name << ": " << error << "\n";
        return kUsageError;
    }
    const CommandLineOptions* const options = &commandLine.options();
    if (options->help) {
        out << commandLine.usage();
        return 0;
    }
    if (options->version) {
        out << info.name << " " << info.version << "\n";
        return 0;
    }
    // Decoded pictures are large and short-lived (the renderer keeps its own copy): with a fixed
    // threshold they are mapped apart and go back to the system when freed, instead of raising
    // glibc's adaptive threshold and staying in the heap for the rest of the run.
#ifndef __EMSCRIPTEN__
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    // SDL's software renderer makes and frees a temporary surface for every scaled, blended picture
    // it draws: with glibc's default trim threshold (which a fixed mmap threshold leaves at 128 KB)
    // each free gave the heap's top back to the system and the next frame faulted it in again, a
    // third of an animating window's time. The top is kept up to 8 MB.
    mallopt(M_TRIM_THRESHOLD, 8 * 1024 * 1024);
#endif
    FileUtils::getInstance().setApplicationIdentity(info);
    if (options->seed)
        Random::set(std::make_unique<SeededRandom>(*options->seed));
    const bool headless = options->headless;
    if (!options->dataDir.empty() && !FileUtils::getInstance().setWritablePath(options->dataDir))
        return failToStart(info, headless, "cannot create the data folder '" + options->dataDir + "'",
                           kDataFolderUnwritable, err);
    const std::string folder = FileUtils::getInstance().getWritablePath();
    // Two programs on one folder would overwrite each other's saves; the lock lives until return.
    DataFolderLock lock;
    if (!lock.acquire(folder, error))
        return failToStart(info, headless, error,
                           lock.heldElsewhere() ? kAlreadyRunning : kDataFolderUnwritable, err);
    // A folder that opens but takes no new file (read-only) would lose every save of the session.
    if (::access(folder.c_str(), W_OK) != 0)
        return failToStart(info, headless,
                           "cannot write to the data folder '" + folder + "': " + std::strerror(errno) +
                               " (--data-dir or " + info.environmentPrefix + "_DATA_DIR names another)",
                           kDataFolderUnwritable, err);
    std::error_code missing;
    if (!info.assetFolder.empty() &&
        !std::filesystem::is_directory(std::filesystem::path(info.assetFolder) / info.assetProbe, missing))
        return failToStart(info, headless,
                           "no game assets in '" + info.assetFolder + "'" +
                               (info.environmentPrefix.empty()
                                    ? std::string()
                                    : " (" + info.environmentPrefix + "_ASSETS names the asset folder)"),
                           kNoAssets, err);

    std::unique_ptr<Application> application = factory();
    if (!application) {
        err << info.name << ": no application\n";
        return 1;
    }
#ifdef __EMSCRIPTEN__
    // The page runs the game from here on, one animation frame at a time; a second tab on the same
    // storage was turned away by the page before this started.
    if (BrowserRuntime::start(std::move(application), info.name, error) != 0) {
        err << info.name << ": " << error << "\n";
        return 1;
    }
    return 0;
#else
    int status = 0;
    if (options->headless) {
        HeadlessRuntime runtime(options->windowSize.value_or(Size(540.f, 960.f)));
        status = runtime.run(*application, options->scriptPath, err);
    } else {
        WindowRuntimeOptions windowOptions;
        windowOptions.title = info.windowTitle;
        if (options->windowSize)
            windowOptions.windowSize = *options->windowSize;
        windowOptions.sizeGiven = options->windowSize.has_value();
        windowOptions.showsRedrawnPart = options->showRedrawn;
        windowOptions.placementPath = FileUtils::getInstance().getWritablePath() + WindowPlacement::kFileName;
        status = WindowRuntime::run(*application, windowOptions, error);
        if (status != 0)
            err << info.name << ": " << error << "\n";
    }
    Director::destroyInstance();
    application.reset();
    return status;
#endif
}

int RuntimeMain::failToStart(const ApplicationIdentity& info, bool headless, const std::string& text,
                             int status, std::ostream& err) {
    err << info.name << ": " << text << "\n";
    if (headless)
        return status;
    // A desktop launch has no terminal: the reason must be seen. The box needs no video subsystem.
    const std::string title = (info.windowTitle.empty() ? info.name : info.windowTitle) + " cannot start";
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr) != 0)
        err << info.name << ": (no window could show this: " << SDL_GetError() << ")\n";
    return status;
}

}  // namespace engine
