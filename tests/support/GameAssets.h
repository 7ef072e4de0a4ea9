#pragma once
// Points the current test's files at the build's generated assets (the big pictures, drawn at one
// texture pixel a point). The data folder is the test's own already (support/FreshContext.cpp).

#include <string>

#include "engine/platform/FileUtils.h"
#include "engine/platform/TextureCache.h"

namespace test_support {

inline void useGeneratedAssets() {
    engine::FileUtils& files = engine::FileUtils::getInstance();
    files.setResourceRoot(std::string(QUADRIM_BUILD_DIR) + "/assets/");
    files.addSearchPath("ImagesBig");
    engine::TextureCache::getInstance().setContentScaleFactor(1.f);
}

}  // namespace test_support
