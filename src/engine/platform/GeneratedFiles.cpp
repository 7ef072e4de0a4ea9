/*
 * Keeps the maker in a holder that belongs to the current context, so installed() finds what
 * install() stored under that same context.
 */
#include "engine/platform/GeneratedFiles.h"

#include "engine/base/Context.h"
#include "engine/platform/FileUtils.h"

namespace engine {

namespace {

struct InstalledMaker {
    std::shared_ptr<GeneratedFiles> maker;
};

InstalledMaker& installedMaker() {
    return Context::current().get<InstalledMaker>([] { return std::make_unique<InstalledMaker>(); });
}

}  // namespace

void GeneratedFiles::install(std::shared_ptr<GeneratedFiles> maker) {
    installedMaker().maker = std::move(maker);
}

std::shared_ptr<GeneratedFiles> GeneratedFiles::installed() {
    return installedMaker().maker;
}

std::string GeneratedFiles::nameUnderRoot(const std::string& path) {
    const std::string root = FileUtils::getInstance().getResourceRoot();
    // With the root "res/", "res/fonts/a.fnt" becomes "fonts/a.fnt"; a path equal to the root
    // comes back whole rather than as an empty name.
    if (!root.empty() && path.size() > root.size() && path.compare(0, root.size(), root) == 0)
        return path.substr(root.size());
    return path;
}

}  // namespace engine
