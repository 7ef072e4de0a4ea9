// libFuzzer target over the data folder lock's file: whatever another program left in ".lock", the
// lock is taken over (no one holds it) and the process id read from such text is digits only.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "engine/platform/DataFolderLock.h"

// Relative: this target is built outside the test suites, without their include folder.
#include "../support/TempFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const test_support::TempFolder folder;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string id = engine::DataFolderLock::holderId(text);
    if (id.size() > 10 || id.find_first_not_of("0123456789") != std::string::npos || text.rfind(id, 0) != 0)
        __builtin_trap();
    std::ofstream(folder.path() + engine::DataFolderLock::kFileName, std::ios::binary | std::ios::trunc)
        << text;
    engine::DataFolderLock lock;
    std::string error;
    if (!lock.acquire(folder.path(), error))
        __builtin_trap();
    return 0;
}
