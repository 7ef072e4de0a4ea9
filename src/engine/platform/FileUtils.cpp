/*
 * Resolves resource names to paths, reads and writes whole files, and picks the writable folder.
 * Reads go through fullPathForFilename(), which tries the search paths, then the resource root,
 * and remembers hits in m_resolved. Writes of strings, bytes and value maps all end in
 * writeBytes(), which forgets those hits and replaces the file atomically. One mutex guards the
 * settings and the hits; it is not recursive, so code holding it must not call a method that locks
 * it.
 */
#include "engine/platform/FileUtils.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/base/Context.h"
#include "engine/platform/AtomicWrite.h"
#include "engine/platform/PropertyList.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

std::string withTrailingSlash(std::string path) {
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path;
}

bool isAbsolute(const std::string& path) {
    return !path.empty() && path.front() == '/';
}

// Compares whole components, so "a/../b" is refused while "a..b" is an ordinary name.
bool hasParentComponent(const std::string& name) {
    for (const auto& part : fs::path(name)) {
        if (part == "..")
            return true;
    }
    return false;
}

// The error_code overload turns a failed check into false instead of an exception. Symbolic links
// are followed, so a link to a regular file counts.
bool isRegularFile(const std::string& path) {
    std::error_code error;
    return !path.empty() && fs::is_regular_file(path, error);
}

// Relative names would move with the working directory, and the data folder must not.
std::string absolutePath(const std::string& path) {
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error);
    // Normalising works on the text alone: with the working directory "/home/u", "./data/" becomes
    // "/home/u/data/". If no absolute form can be made, the path comes back as given.
    return error ? path : withTrailingSlash(absolute.lexically_normal().string());
}

}  // namespace

std::string FileUtils::accountHome() {
    // Backs the strings that entry points to, so pw_dir has to be copied into the returned string
    // before this goes out of scope.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // An account without an entry is reported as success with found left null, hence both checks.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
        found->pw_dir == nullptr || found->pw_dir[0] != '/')
        return {};
    return found->pw_dir;
}

std::string FileUtils::defaultWritablePath(const ApplicationIdentity& identity) {
    if (!identity.environmentPrefix.empty()) {
        const std::string variable = identity.environmentPrefix + "_DATA_DIR";
        // An empty variable counts as unset. A relative value is accepted here, unlike in the two
        // variables below; getWritablePath() makes it absolute.
        if (const char* dir = std::getenv(variable.c_str()); dir && *dir)
            return withTrailingSlash(dir);
    }
    // A program without a folder of its own must not write straight into the shared data folder.
    const std::string& folder = identity.dataFolder;
    if (folder.empty())
        return "./data/";
    // XDG says relative values are invalid and must be ignored.
    if (const char* dir = std::getenv("XDG_DATA_HOME"); dir && *dir == '/') {
        // With XDG_DATA_HOME=/srv/d and the folder "g" this gives "/srv/d/g/".
        return withTrailingSlash(dir) + folder + "/";
    }
    if (const char* home = std::getenv("HOME"); home && *home == '/') {
        return withTrailingSlash(home) + ".local/share/" + folder + "/";
    }
    // Started without HOME (a service, env -i): the account's home is still known.
    if (const std::string home = accountHome(); !home.empty())
        return withTrailingSlash(home) + ".local/share/" + folder + "/";
    return "./" + folder + "-data/";
}

FileUtils& FileUtils::getInstance() {
    // The constructor is private, so std::make_unique could not call it; the lambda has this
    // class's access.
    return Context::current().get<FileUtils>([] { return std::unique_ptr<FileUtils>(new FileUtils()); });
}

void FileUtils::setResourceRoot(const std::string& root) {
    // Kept absolute: a resolved path handed back in must not be resolved against the root again.
    std::error_code error;
    // An empty root stays empty, which keeps lookups relative to the working directory even if
    // that changes later.
    const fs::path absolute = root.empty() ? fs::path(root) : fs::absolute(root, error);
    std::lock_guard lock(m_mutex);
    m_resourceRoot = withTrailingSlash(error ? root : absolute.lexically_normal().string());
    // Remembered hits were found under the old root and could now name the wrong file.
    m_resolved.clear();
}

std::string FileUtils::getResourceRoot() const {
    std::lock_guard lock(m_mutex);
    return m_resourceRoot;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    std::lock_guard lock(m_mutex);
    m_searchPaths.clear();
    for (const std::string& path : paths)
        m_searchPaths.push_back(withTrailingSlash(path));
    m_resolved.clear();
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    std::lock_guard lock(m_mutex);
    const std::string stored = withTrailingSlash(path);
    m_searchPaths.insert(front ? m_searchPaths.begin() : m_searchPaths.end(), stored);
    m_resolved.clear();
}

std::vector<std::string> FileUtils::getSearchPaths() const {
    std::lock_guard lock(m_mutex);
    return m_searchPaths;
}

std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    if (filename.empty())
        return {};
    // Returned without a look at the disk, so the callers that read or test a file check the
    // result again.
    if (isAbsolute(filename))
        return filename;
    if (hasParentComponent(filename))
        return {};
    std::lock_guard lock(m_mutex);
    // A hit is answered without touching the disk; a file removed by other means is still named
    // here until the hits are forgotten.
    if (auto known = m_resolved.find(filename); known != m_resolved.end())
        return known->second;
    for (const std::string& searchPath : m_searchPaths) {
        // With the root "/app/", the search path "img/" and the name "a.png", the candidate is
        // "/app/img/a.png". The pieces join directly because root and search paths are stored with
        // their trailing slash.
        const std::string folder = isAbsolute(searchPath) ? searchPath : m_resourceRoot + searchPath;
        std::string candidate = folder + filename;
        if (isRegularFile(candidate))
            return m_resolved[filename] = candidate;
    }
    std::string candidate = m_resourceRoot + filename;
    if (isRegularFile(candidate))
        return m_resolved[filename] = candidate;
    return {};
}

void FileUtils::forgetResolvedPaths() const {
    std::lock_guard lock(m_mutex);
    m_resolved.clear();
}

bool FileUtils::isFileExist(const std::string& filename) const {
    return isRegularFile(fullPathForFilename(filename));
}

bool FileUtils::isDirectoryExist(const std::string& path) const {
    std::error_code error;
    return !path.empty() && fs::is_directory(path, error);
}

bool FileUtils::createDirectory(const std::string& path) {
    if (path.empty())
        return false;
    std::error_code error;
    fs::create_directories(path, error);
    // create_directories() returns false for a folder that already exists, so the answer comes
    // from checking the result instead.
    return fs::is_directory(path, error);
}

bool FileUtils::removeFile(const std::string& path) {
    forgetResolvedPaths();
    std::error_code error;
    // Looks at a symbolic link itself, not its target: a link to a folder, or one that leads
    // nowhere, can be removed and its target stays. Real folders are refused below because
    // fs::remove() would delete an empty one.
    const fs::file_status status = fs::symlink_status(path, error);
    if (error || fs::is_directory(status) || !fs::exists(status))
        return false;
    return fs::remove(path, error) && !error;
}

std::vector<std::uint8_t> FileUtils::getDataFromFile(const std::string& filename) const {
    const std::string path = fullPathForFilename(filename);
    if (!isRegularFile(path))
        return {};
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    // Stream buffer iterators copy every byte, whitespace included, where formatted reading would
    // skip some.
    std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return {};
    return data;
}

std::string FileUtils::getStringFromFile(const std::string& filename) const {
    const std::string path = fullPathForFilename(filename);
    if (!isRegularFile(path))
        return {};
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return {};
    return text;
}

ValueMap FileUtils::getValueMapFromFile(const std::string& filename) const {
    const std::vector<std::uint8_t> data = getDataFromFile(filename);
    // A file that could not be read arrives as size 0, the same as an empty one.
    return getValueMapFromData(reinterpret_cast<const char*>(data.data()), data.size());
}

ValueMap FileUtils::getValueMapFromData(const char* data, std::size_t size) const {
    return PropertyList::parse(data, size).value_or(ValueMap{});
}

bool FileUtils::writeStringToFile(const std::string& data, const std::string& path) {
    return writeBytes(data.data(), data.size(), path);
}

bool FileUtils::writeDataToFile(const std::vector<std::uint8_t>& data, const std::string& path) {
    return writeBytes(data.data(), data.size(), path);
}

bool FileUtils::writeValueMapToFile(const ValueMap& map, const std::string& path) {
    return writeStringToFile(PropertyList::serialize(map), path);
}

bool FileUtils::writeBytes(const void* data, std::size_t size, const std::string& path) {
    forgetResolvedPaths();  // a new file may now stand earlier in the search order
    // Forgetting comes before this check, so even a refused write clears the hits. A path ending
    // in '/' names a folder, not a file to replace.
    if (path.empty() || path.back() == '/')
        return false;
    std::error_code error;
    if (fs::is_directory(path, error))
        return false;
    return writeFileAtomically(path, std::string_view(static_cast<const char*>(data), size));
}

void FileUtils::setApplicationIdentity(const ApplicationIdentity& identity) {
    std::lock_guard lock(m_mutex);
    m_identity = identity;
}

std::string FileUtils::getWritablePath() const {
    std::lock_guard lock(m_mutex);
    // The choice is made once and kept, so an identity or environment variable changed after the
    // first call no longer moves the folder.
    if (m_writablePath.empty()) {
        m_writablePath = absolutePath(defaultWritablePath(m_identity));
        std::error_code error;
        // A failure here is not reported; the path is returned all the same and later writes into
        // it fail.
        fs::create_directories(m_writablePath, error);
    }
    return m_writablePath;
}

bool FileUtils::setWritablePath(const std::string& path) {
    // An empty path means the working directory. The slash is added first because absolutePath()
    // returns its input unchanged on an error, and the stored path must end with one either way.
    const std::string stored = absolutePath(withTrailingSlash(path.empty() ? std::string("./") : path));
    {
        std::lock_guard lock(m_mutex);
        m_writablePath = stored;
    }
    // Runs after the lock is released, so slow disk work does not hold up other threads' lookups.
    return createDirectory(stored);
}

}  // namespace engine
