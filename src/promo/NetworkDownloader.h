#pragma once
// Fetches one remote body with the engine's HTTP client and either saves it under a fixed name in
// a folder or turns it into a texture; one callback can serve several downloads, told apart by
// their tags. Nothing downloaded is ever run: a body is only written as bytes or decoded as PNG.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/render/Texture2D.h"

namespace engine {
class HttpResponse;
}

namespace NetworkDowloaderSpace {

enum DATA_RESPONSE_TYPES { RESPONSE_FAILED = 0, RESPONSE_SUCCEEDED = 1 };

class NetworkDownloader final {
public:
    using FileCallback = std::function<void(DATA_RESPONSE_TYPES result, const std::string& tag)>;
    // The texture is null whenever the result is RESPONSE_FAILED.
    using TextureCallback = std::function<void(engine::RefPtr<engine::Texture2D> texture,
                                               DATA_RESPONSE_TYPES result, const std::string& tag)>;

    // Saves the body as `directory` + `fileName`. The name is the caller's, never the server's,
    // and must be a plain file name (no folder, no ".."); an empty directory means the writable one.
    NetworkDownloader(FileCallback callback, std::string url, std::string fileName = "test.png",
                      std::string directory = {});
    // Decodes the body as a PNG into a texture; nothing is written.
    NetworkDownloader(TextureCallback callback, std::string url);
    ~NetworkDownloader();
    NetworkDownloader(const NetworkDownloader&) = delete;
    NetworkDownloader& operator=(const NetworkDownloader&) = delete;

    // Sends the GET. An address that is not http/https fails at once, before this returns;
    // otherwise the callback runs later on the game thread. A downloader destroyed before its
    // response arrives never calls back.
    void downloadData(const std::string& tag);

    // The two steps after a successful response, also usable on their own.
    bool saveToFile(const std::vector<std::uint8_t>& body) const;
    engine::RefPtr<engine::Texture2D> createTexture(const std::vector<std::uint8_t>& body) const;
    // A texture of PNG bytes within the size limits below; null for anything else. Also used for
    // pictures downloaded earlier and read back from disk.
    static engine::RefPtr<engine::Texture2D> decodePicture(const std::vector<std::uint8_t>& bytes,
                                                           const std::string& origin);

    const std::string& getUrl() const { return m_url; }

    // Bodies above this size fail even when the HTTP client would take them: no promotion file
    // or picture needs more.
    static constexpr std::size_t kMaxBodyBytes = 2u * 1024u * 1024u;
    // Pictures wider or taller than this fail before they are decoded, so a small compressed
    // file cannot claim a huge amount of memory.
    static constexpr int kMaxTextureSide = 2048;

private:
    enum class Kind { File, Texture };

    void onResponse(const engine::HttpResponse& response, const std::string& tag);
    void finish(engine::RefPtr<engine::Texture2D> texture, DATA_RESPONSE_TYPES result,
                const std::string& tag) const;
    std::string targetPath() const;

    Kind m_kind = Kind::File;
    std::string m_url;
    std::string m_fileName = "test.png";  // "error.png" for the texture kind, which never writes it
    std::string m_directory;              // ends with '/' when set; empty: the writable folder
    FileCallback m_fileCallback;
    TextureCallback m_textureCallback;
    // Requests in flight hold a weak reference to this token: a response for a downloader that
    // has gone is dropped.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

// True for an absolute http:// or https:// address: the only kind the game ever requests or opens.
bool isWebAddress(const std::string& url);

// Sends a GET of `url` on the engine's HTTP client. The answer reaches `onResponse` on the game
// thread only while `alive` still points at its owner's token, so an object that has gone before
// its response is never called back.
void sendGet(const std::string& url, const std::string& tag, std::vector<std::string> headers,
             std::weak_ptr<int> alive, std::function<void(const engine::HttpResponse&)> onResponse);

}  // namespace NetworkDowloaderSpace
