// libFuzzer target over the save point journal's decoder: any bytes decode or are refused without
// a crash; a journal that decodes names only save point files and encodes back to itself.

#include <cstddef>
#include <cstdint>
#include <string>

#include "persistence/SavePointJournal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto files = SavePointJournal::decode(text);
    if (!files)
        return 0;
    for (const auto& [name, bytes] : *files)
        if (!SavePointJournal::isSavePointFile(name))
            __builtin_trap();
    // The old version has no checksums, so only the current one must be its own encoding.
    const std::string again = SavePointJournal::encode(*files);
    if (text.rfind("quadrim-save-point 2\n", 0) == 0 && again != text)
        __builtin_trap();
    if (SavePointJournal::decode(again) != files)
        __builtin_trap();
    return 0;
}
