#include "engine/platform/DamagedFileKeeper.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/AtomicWrite.h"
#include "engine/platform/SaveFileReader.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr const char* kKeeperLogTag = "damaged-file";

// UTC date and time, so that copies sort by age.
std::string timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
    return text;
}

fs::path folderOf(const fs::path& path) {
    return path.has_parent_path() ? path.parent_path() : fs::path(".");
}

// The kept copies of `path`, oldest first (the names carry the time, then a counter).
std::vector<fs::path> copiesOf(const std::string& path) {
    const fs::path target(path);
    const std::string prefix = DamagedFileKeeper::copyPrefix(target.filename().string());
    std::vector<fs::path> copies;
    std::error_code error;
    for (fs::directory_iterator it(folderOf(target), error), end; !error && it != end; it.increment(error))
        if (it->path().filename().string().rfind(prefix, 0) == 0)
            copies.push_back(it->path());
    // By the time in the name, then by the counter after it within one second.
    const auto age = [&prefix](const fs::path& copy) {
        const std::string rest = copy.filename().string().substr(prefix.size());
        const std::string stamp = rest.substr(0, 15);
        const std::size_t dash = rest.size() > 16 ? 16 : rest.size();
        return std::make_pair(stamp, std::atoi(rest.c_str() + dash));
    };
    std::sort(copies.begin(), copies.end(),
              [&age](const fs::path& a, const fs::path& b) { return age(a) < age(b); });
    return copies;
}

}  // namespace

std::string DamagedFileKeeper::freshCopyName(const std::string& path) {
    const std::string base = path + ".corrupt-" + timestamp();
    // Past the highest counter of this second, so that a new copy always sorts as the newest even
    // after older ones of the same second were dropped.
    const std::string baseName = fs::path(base).filename().string();
    int highest = 0;
    for (const fs::path& copy : copiesOf(path)) {
        const std::string name = copy.filename().string();
        if (name == baseName)
            highest = std::max(highest, 1);
        else if (name.rfind(baseName + "-", 0) == 0)
            highest = std::max(highest, std::atoi(name.c_str() + baseName.size() + 1));
    }
    std::string copy = highest == 0 ? base : base + "-" + std::to_string(highest + 1);
    std::error_code error;
    for (int n = highest + 2; fs::exists(fs::symlink_status(copy, error)) && n < 100000; ++n)
        copy = base + "-" + std::to_string(n);
    return copy;
}

std::string DamagedFileKeeper::keptCopyOf(const std::string& path) {
    struct stat damaged {};
    if (::stat(path.c_str(), &damaged) != 0 || !S_ISREG(damaged.st_mode))
        return {};
    std::string bytes;
    bool bytesRead = false;
    for (const fs::path& copyPath : copiesOf(path)) {
        struct stat copy {};
        if (::stat(copyPath.c_str(), &copy) != 0 || !S_ISREG(copy.st_mode) || copy.st_size != damaged.st_size)
            continue;
        // The copy is usually a hard link to the damaged file itself.
        if (copy.st_ino == damaged.st_ino && copy.st_dev == damaged.st_dev)
            return copyPath.filename().string();
        if (static_cast<std::size_t>(damaged.st_size) > SaveFileReader::kMaxBytes)
            continue;
        if (!bytesRead) {
            bytes = SaveFileReader::read(path, SaveFileReader::kMaxBytes, INT_MAX).text;
            bytesRead = true;
        }
        if (SaveFileReader::read(copyPath.string(), SaveFileReader::kMaxBytes, INT_MAX).text == bytes)
            return copyPath.filename().string();
    }
    return {};
}

void DamagedFileKeeper::dropOldest(const std::string& path) {
    std::vector<fs::path> copies = copiesOf(path);
    std::error_code error;
    for (std::size_t i = 0; i + kMaxCopies <= copies.size(); ++i) {
        // A folder or FIFO moved aside is removed the same way as a file.
        fs::remove_all(copies[i], error);
        Log::info(kKeeperLogTag, "dropped the oldest kept copy " + copies[i].string());
    }
}

std::optional<std::string> DamagedFileKeeper::keep(const std::string& path) const {
    // A file damaged once and still in place (nothing could be saved since) is kept only once.
    if (std::string kept = keptCopyOf(path); !kept.empty())
        return kept;
    dropOldest(path);
    const std::string copy = freshCopyName(path);
    const std::string name = fs::path(copy).filename().string();
    // A copy of its own, so that nothing written into the damaged file in place (an editor, another
    // tool) changes what was kept; on a full disk a hard link keeps the bytes without needing space.
    // A file past the size the game reads at all is linked, not copied: copying tens of megabytes
    // would hold up the start, and the next save replaces the file rather than writing into it.
    struct stat damaged {};
    if (::stat(path.c_str(), &damaged) == 0 &&
        static_cast<std::uintmax_t>(damaged.st_size) > SaveFileReader::kMaxBytes &&
        ::link(path.c_str(), copy.c_str()) == 0)
        return name;
    std::ifstream in(path, std::ios::binary);
    if (in) {
        std::ostringstream bytes;
        bytes << in.rdbuf();
        if (m_writer ? m_writer(copy, bytes.str()) : writeFileAtomically(copy, bytes.str()))
            return name;
    }
    if (::link(path.c_str(), copy.c_str()) == 0)
        return name;
    return std::nullopt;
}

std::optional<std::string> DamagedFileKeeper::moveAside(const std::string& path) const {
    dropOldest(path);
    const std::string copy = freshCopyName(path);
    if (::rename(path.c_str(), copy.c_str()) != 0)
        return std::nullopt;
    Log::warning(kKeeperLogTag, path + " was moved aside to " + copy);
    return fs::path(copy).filename().string();
}

}  // namespace engine
