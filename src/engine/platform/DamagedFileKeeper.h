#pragma once
// Keeps damaged save files for recovery: a copy "<name>.corrupt-<UTC time>" beside the file (a hard
// link only when the disk is full), made once per damage and never overwritten, at most
// kMaxCopies per file (the oldest go first).

#include <functional>
#include <optional>
#include <string>

namespace engine {

class DamagedFileKeeper final {
public:
    // Copies kept per file; a file damaged again and again must not fill the disk.
    static constexpr int kMaxCopies = 5;

    // Writes a copy whole or not at all (the caller's crash-safe writer); false when it could not.
    using Writer = std::function<bool(const std::string& path, const std::string& data)>;

    // Copies are written by `writer` (engine::writeFileAtomically when empty).
    explicit DamagedFileKeeper(Writer writer = {}) : m_writer(std::move(writer)) {}

    // Keeps the bytes of the damaged file at `path` and returns the copy's file name (the copy
    // made earlier when it still holds the same bytes); nullopt when no copy could be made.
    std::optional<std::string> keep(const std::string& path) const;
    // Renames what stands at `path` (a folder, a FIFO, a file nothing can be read from) aside and
    // returns the new file name; nullopt when it stays.
    std::optional<std::string> moveAside(const std::string& path) const;

    // The prefix of the kept copies of `path`'s file name.
    static std::string copyPrefix(const std::string& fileName) { return fileName + ".corrupt-"; }

private:
    static std::string freshCopyName(const std::string& path);
    // The "<name>.corrupt-*" copy beside `path` that already holds its bytes, or empty.
    static std::string keptCopyOf(const std::string& path);
    // Drops the oldest copies of `path` beyond kMaxCopies - 1, making room for one more.
    static void dropOldest(const std::string& path);

    Writer m_writer;
};

}  // namespace engine
