/*
 * Moves one HTTP body from address to result: downloadData() checks the address and name,
 * sendGet() sends the request, and onResponse() checks the outcome and size before handing the
 * body to the file or the texture path. The outcomes of a download meet in finish(), which picks
 * the callback that fits the downloader's kind. Responses are tied to the owner's lifetime by a
 * weak token. The saving and decoding steps repeat the checks they depend on, because they can
 * also be called directly.
 */
#include "promo/NetworkDownloader.h"

#include <utility>

#include "engine/base/Log.h"
#include "engine/network/HttpClient.h"
#include "engine/network/HttpResponse.h"
#include "engine/platform/AtomicWrite.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Image.h"

namespace NetworkDowloaderSpace {

namespace {

constexpr const char* kLogTag = "download";

// Keeps the target inside its folder: "a..b.png" passes, while "../b.png" fails on the slash. A
// zero byte is refused because C file functions would end the name there.
bool isPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

// Reads the size a PNG claims in its header without decoding anything; false when the bytes do
// not start like a PNG.
bool readPngSize(const std::vector<std::uint8_t>& body, std::uint32_t& width, std::uint32_t& height) {
    static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The 24 bytes are the 8 byte signature, a 4 byte chunk length, the 4 letters IHDR, then width
    // and height at 4 bytes each; this check makes the fixed indexes below valid.
    if (body.size() < 24)
        return false;
    for (int i = 0; i < 8; ++i)
        if (body[i] != kSignature[i])
            return false;
    if (body[12] != 'I' || body[13] != 'H' || body[14] != 'D' || body[15] != 'R')
        return false;
    // PNG stores numbers with the highest byte first, so 00 00 02 80 reads as 640. Widening each
    // byte before the shift keeps a high top byte out of an int's sign bit.
    auto bigEndian = [&body](std::size_t at) {
        return (std::uint32_t{body[at]} << 24) | (std::uint32_t{body[at + 1]} << 16) |
               (std::uint32_t{body[at + 2]} << 8) | std::uint32_t{body[at + 3]};
    };
    width = bigEndian(16);
    height = bigEndian(20);
    return true;
}

}  // namespace

bool isWebAddress(const std::string& url) {
    const bool web = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
    if (!web)
        return false;
    // The cast matters where char is signed: bytes of 0x80 and above would be negative and fail
    // the test as if they were control characters.
    for (const char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f)
            return false;
    return url.size() > (url[4] == 's' ? 8u : 7u);
}

// The token is tested but not locked, so its owner must be destroyed on the same thread that
// delivers responses; otherwise it could vanish between the test and the call.
void sendGet(const std::string& url, const std::string& tag, std::vector<std::string> headers,
             std::weak_ptr<int> alive, std::function<void(const engine::HttpResponse&)> onResponse) {
    auto request = std::make_shared<engine::HttpRequest>();
    request->setUrl(url);
    request->setTag(tag);
    if (!headers.empty())
        request->setHeaders(std::move(headers));
    request->setResponseCallback(
        [alive = std::move(alive), onResponse = std::move(onResponse)](const engine::HttpResponse& response) {
            if (!alive.expired())
                onResponse(response);
        });
    engine::HttpClient::getInstance().send(std::move(request));
}

NetworkDownloader::NetworkDownloader(FileCallback callback, std::string url, std::string fileName,
                                     std::string directory)
    : m_kind(Kind::File),
      m_url(std::move(url)),
      m_fileName(std::move(fileName)),
      m_directory(std::move(directory)),
      m_fileCallback(std::move(callback)) {
    // targetPath() joins folder and name directly, so "promo" becomes "promo/". An empty directory
    // stays empty because that selects the writable folder.
    if (!m_directory.empty() && m_directory.back() != '/')
        m_directory += '/';
}

NetworkDownloader::NetworkDownloader(TextureCallback callback, std::string url)
    : m_kind(Kind::Texture),
      m_url(std::move(url)),
      m_fileName("error.png"),
      m_textureCallback(std::move(callback)) {}

NetworkDownloader::~NetworkDownloader() = default;

// A refusal calls back before this method returns, so callers must have their own state ready
// beforehand.
void NetworkDownloader::downloadData(const std::string& tag) {
    if (!isWebAddress(m_url) || (m_kind == Kind::File && !isPlainFileName(m_fileName))) {
        engine::Log::warning(kLogTag, "refused to download \"" + m_url + "\" (" + tag + ")");
        finish(nullptr, RESPONSE_FAILED, tag);
        return;
    }
    // The lambda holds a raw this, which is valid only because sendGet() checks m_alive first; the
    // tag is copied since the caller's string may be gone by then.
    sendGet(m_url, tag, {}, m_alive,
            [this, tag](const engine::HttpResponse& response) { onResponse(response, tag); });
}

void NetworkDownloader::onResponse(const engine::HttpResponse& response, const std::string& tag) {
    if (!response.succeeded()) {
        engine::Log::warning(kLogTag, m_url + " failed: " + response.getErrorBuffer());
        finish(nullptr, RESPONSE_FAILED, tag);
        return;
    }
    const auto& body = response.getResponseData();
    if (body.size() > kMaxBodyBytes) {
        engine::Log::warning(kLogTag, m_url + " failed: body too large");
        finish(nullptr, RESPONSE_FAILED, tag);
        return;
    }
    if (m_kind == Kind::File) {
        finish(nullptr, saveToFile(body) ? RESPONSE_SUCCEEDED : RESPONSE_FAILED, tag);
        return;
    }
    engine::RefPtr<engine::Texture2D> texture = createTexture(body);
    // Decided before the texture is moved in the next statement, since a moved-from pointer would
    // read as a failure.
    const DATA_RESPONSE_TYPES result = texture ? RESPONSE_SUCCEEDED : RESPONSE_FAILED;
    finish(std::move(texture), result, tag);
}

// An absent callback is simply skipped. For textures, a failed result always passes null, whatever
// the caller supplied.
void NetworkDownloader::finish(engine::RefPtr<engine::Texture2D> texture, DATA_RESPONSE_TYPES result,
                               const std::string& tag) const {
    if (m_kind == Kind::File) {
        if (m_fileCallback)
            m_fileCallback(result, tag);
    } else if (m_textureCallback) {
        m_textureCallback(result == RESPONSE_SUCCEEDED ? std::move(texture) : nullptr, result, tag);
    }
}

std::string NetworkDownloader::targetPath() const {
    const std::string folder =
        m_directory.empty() ? engine::FileUtils::getInstance().getWritablePath() : m_directory;
    return folder + m_fileName;
}

// A texture downloader gets false here. The view carries an explicit length, so zero bytes within
// the body do not cut it short.
bool NetworkDownloader::saveToFile(const std::vector<std::uint8_t>& body) const {
    if (m_kind != Kind::File || !isPlainFileName(m_fileName) || body.size() > kMaxBodyBytes)
        return false;
    const std::string_view bytes(reinterpret_cast<const char*>(body.data()), body.size());
    if (!engine::writeFileAtomically(targetPath(), bytes)) {
        engine::Log::warning(kLogTag, "cannot write " + m_fileName);
        return false;
    }
    return true;
}

engine::RefPtr<engine::Texture2D> NetworkDownloader::createTexture(
    const std::vector<std::uint8_t>& body) const {
    return decodePicture(body, m_url);
}

// The cheap checks come first: body size, PNG header, claimed dimensions, and only then the full
// decode, which is where memory for the pixels is needed. The origin serves only the log messages.
engine::RefPtr<engine::Texture2D> NetworkDownloader::decodePicture(const std::vector<std::uint8_t>& body,
                                                                   const std::string& origin) {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    if (body.size() > kMaxBodyBytes || !readPngSize(body, width, height)) {
        engine::Log::warning(kLogTag, origin + ": not a PNG");
        return nullptr;
    }
    // A side of 2048 is still accepted and 2049 is not; a zero side is refused along with the
    // oversized ones.
    if (width == 0 || height == 0 || width > kMaxTextureSide || height > kMaxTextureSide) {
        engine::Log::warning(kLogTag, origin + ": picture too large");
        return nullptr;
    }
    engine::Image image;
    if (!image.initWithPngData(body.data(), body.size())) {
        engine::Log::warning(kLogTag, origin + ": picture does not decode");
        return nullptr;
    }
    // Both sizes are read before takeData() because C++ does not fix the order in which call
    // arguments are evaluated.
    const int w = image.getWidth();
    const int h = image.getHeight();
    return engine::RefPtr<engine::Texture2D>(engine::Texture2D::createWithPixels(w, h, image.takeData()));
}

}  // namespace NetworkDowloaderSpace
