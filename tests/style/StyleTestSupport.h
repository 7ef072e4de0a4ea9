#pragma once
// Where the build's generated assets are; test_support::useGeneratedAssets points a test's
// files there, so style lookups load real files.

#include <string>

#include "engine/platform/FileUtils.h"
#include "engine/platform/TextureCache.h"
#include "support/GameAssets.h"

namespace style_testing {

inline const std::string& assetRoot() {
    static const std::string root = std::string(QUADRIM_BUILD_DIR) + "/assets/";
    return root;
}

}  // namespace style_testing
