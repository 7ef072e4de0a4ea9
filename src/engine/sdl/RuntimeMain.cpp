#include "engine/sdl/RuntimeMain.h"

#include <malloc.h>

#include <ostream>

#include "engine/base/Application.h"
#include "engine/base/Random.h"
#include "engine/base/SeededRandom.h"
#include "engine/nodes/Director.h"
#include "engine/platform/DataFolderLock.h"
#include "engine/platform/FileUtils.h"
#include "engine/runtime/CommandLine.h"
#include "engine/runtime/WindowPlacement.h"
#include "engine/sdl/HeadlessRuntime.h"
#include "engine/sdl/WindowRuntime.h"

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
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    FileUtils::getInstance().setApplicationIdentity(info);
    if (options->seed)
        Random::set(std::make_unique<SeededRandom>(*options->seed));
    if (!options->dataDir.empty() && !FileUtils::getInstance().setWritablePath(options->dataDir)) {
        err << info.name << ": cannot create the data folder '" << options->dataDir << "'\n";
        return 1;
    }
    // Two programs on one folder would overwrite each other's saves; the lock lives until return.
    DataFolderLock lock;
    if (!lock.acquire(FileUtils::getInstance().getWritablePath(), error)) {
        err << info.name << ": " << error << "\n";
        return kAlreadyRunning;
    }

    std::unique_ptr<Application> application = factory();
    if (!application) {
        err << info.name << ": no application\n";
        return 1;
    }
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
}

}  // namespace engine
