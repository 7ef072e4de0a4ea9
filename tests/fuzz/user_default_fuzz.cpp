// libFuzzer target over the plain key-value store's file: any file loads (possibly empty), and
// the store keeps working on it.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"

// Relative: this target is built outside the test suites, without their include folder.
#include "../support/TempFolder.h"

namespace {

const std::string& scratchFolder() {
    static const test_support::TempFolder folder;
    return folder.path();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& folder = scratchFolder();
    engine::FileUtils::getInstance().setWritablePath(folder);
    std::ofstream(folder + "UserDefault.xml", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    engine::UserDefault::purgeSharedUserDefault();
    engine::UserDefault& store = engine::UserDefault::getInstance();
    (void)store.getIntegerForKey("a");
    (void)store.getStringForKey("b");
    store.setStringForKey("fuzz", "value");
    engine::UserDefault::purgeSharedUserDefault();
    return 0;
}
