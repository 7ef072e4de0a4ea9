#pragma once
// File access for the engine and the game: finding read-only resources under a root and a list of
// search paths, the per-user writable directory, whole-file reads, crash-safe (atomic) writes, and
// Apple XML property lists read into nested value maps.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/ApplicationIdentity.h"
#include "engine/platform/Value.h"

namespace engine {

class FileUtils final {
public:
    static FileUtils& getInstance();

    // --- Resources -------------------------------------------------------------------------------
    // The folder relative search paths are taken from; "" (the default) is the working directory.
    // Stored with a trailing '/' unless empty.
    void setResourceRoot(const std::string& root);
    std::string getResourceRoot() const;
    // Folders tried in order by fullPathForFilename; relative ones are under the resource root,
    // absolute ones are used as they are. Stored with a trailing '/' ("" stays "": the root itself).
    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path, bool front = false);
    std::vector<std::string> getSearchPaths() const;
    // An absolute name is returned unchanged. A relative name is looked up in each search path in
    // order, then in the resource root itself; the first existing regular file wins. Returns ""
    // when nothing matches, and for relative names with a ".." component (names may come from
    // downloaded data and must not reach outside the resource folders).
    std::string fullPathForFilename(const std::string& filename) const;

    // The following take either an absolute path or a name resolved by fullPathForFilename.
    bool isFileExist(const std::string& filename) const;
    // Empty on a missing or unreadable file (an empty file also gives empty data).
    std::string getStringFromFile(const std::string& filename) const;
    std::vector<std::uint8_t> getDataFromFile(const std::string& filename) const;
    // A malformed, missing or non-dictionary property list gives an empty map; never throws.
    ValueMap getValueMapFromFile(const std::string& filename) const;
    ValueMap getValueMapFromData(const char* data, std::size_t size) const;

    // --- Paths used as given (absolute paths recommended; relative ones are against the working
    // directory) -----------------------------------------------------------------------------------
    bool isDirectoryExist(const std::string& path) const;
    // Creates the folder and any missing parents; true if it exists afterwards.
    bool createDirectory(const std::string& path);
    // Removes a regular file (never a folder); true if it was removed.
    bool removeFile(const std::string& path);
    // Atomic replacement: the data goes to a temporary file in the same folder, is flushed to the
    // disk and then renamed over `path`, so a reader (or a crash) sees the old file or the new one,
    // never half of each. The parent folder must exist. New files are private to the user (0600).
    // False on any failure, with the old file untouched.
    bool writeStringToFile(const std::string& data, const std::string& path);
    bool writeDataToFile(const std::vector<std::uint8_t>& data, const std::string& path);
    // Writes an XML property list (null values are left out: the format has no null).
    bool writeValueMapToFile(const ValueMap& map, const std::string& path);

    // --- Writable directory ------------------------------------------------------------------------
    // Names the default writable directory (see defaultWritablePath). Give it before the writable
    // path is first asked for; RuntimeMain does so before anything else runs.
    void setApplicationIdentity(const ApplicationIdentity& identity);
    // The writable directory when none is set: $<PREFIX>_DATA_DIR, else $XDG_DATA_HOME/<folder>/,
    // else ~/.local/share/<folder>/ with ~ from HOME or else the password database, else
    // ./<folder>-data/ (PREFIX and folder from the identity). Relative values of XDG_DATA_HOME and
    // HOME are ignored, as XDG asks.
    static std::string defaultWritablePath(const ApplicationIdentity& identity);
    // The home folder the password database gives the running account; empty when unknown.
    static std::string accountHome();
    // Always absolute and ends with '/'. Until set, it is defaultWritablePath() of the identity
    // given, created on first use.
    std::string getWritablePath() const;
    // Sets (and creates) the writable directory, made absolute against the working directory of
    // the moment; false if it cannot be created (it is set anyway, so later writes fail visibly
    // rather than landing somewhere else).
    bool setWritablePath(const std::string& path);

private:
    void forgetResolvedPaths() const;
    FileUtils() = default;
    bool writeBytes(const void* data, std::size_t size, const std::string& path);

    mutable std::mutex m_mutex;  // guards the fields below; file operations themselves need none
    std::string m_resourceRoot;
    std::vector<std::string> m_searchPaths;
    ApplicationIdentity m_identity;
    mutable std::string m_writablePath;  // empty until set or first asked for
    // Names already found, with where: labels and sprites ask for the same files all the time.
    // Only hits are kept (a missing file may be downloaded later); writes and removals through
    // this class and changes of the root or search paths forget them all.
    mutable std::unordered_map<std::string, std::string> m_resolved;
};

}  // namespace engine
