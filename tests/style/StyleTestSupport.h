#pragma once
// Points the engine at the generated assets (fonts and the 1x pictures) and the writable folder
// at a temporary one, once per test program, so style lookups load real files and no test writes
// into the user's data folder.

#include <string>

#include "engine/platform/FileUtils.h"
#include "engine/platform/TextureCache.h"
#include "support/TempFolder.h"

namespace style_testing {

inline const std::string& assetRoot() {
    static const std::string root = std::string(QUADRIM_BUILD_DIR) + "/assets/";
    return root;
}

inline void useGeneratedAssets() {
    static const bool done = [] {
        engine::FileUtils& files = engine::FileUtils::getInstance();
        files.setResourceRoot(assetRoot());
        files.addSearchPath("ImagesBig");
        // Removed when the test program ends, so a run leaves nothing in the temporary directory.
        static const test_support::TempFolder folder;
        files.setWritablePath(folder.path());
        engine::TextureCache::getInstance().setContentScaleFactor(1.f);
        return true;
    }();
    (void)done;
}

}  // namespace style_testing
