#pragma once
// One save point as a single file: the names and full contents of every file the save point
// replaces. It is written (atomically) before any of them, so a program killed while it replaces
// them finishes the same save point at the next start instead of mixing two. The files keep their
// own formats, so builds that know nothing of the journal still read them. Each file and the
// whole carry a CRC-32, so a journal the disk or a hand spoiled is never written into the saves.

#include <optional>
#include <string>
#include <utility>
#include <vector>

class SavePointJournal final {
public:
    static constexpr const char* kFileName = "savepoint.journal";

    // (file name within the data folder, its bytes)
    using Entry = std::pair<std::string, std::string>;

    static std::string encode(const std::vector<Entry>& files);
    // The same into `text` (emptied first, its storage kept).
    static void encodeInto(const std::vector<Entry>& files, std::string& text);
    // The files of a whole journal; nullopt for a text that is cut short, fails a checksum (one per
    // file and one over the whole), or names a file that is not one of a save point's.
    static std::optional<std::vector<Entry>> decode(const std::string& text);
    // True for "settings.xml" and a board file ("<letters, digits, _>.xml" other than the engine's
    // "UserDefault.xml"): the only files a journal may write.
    static bool isSavePointFile(const std::string& name);
};
