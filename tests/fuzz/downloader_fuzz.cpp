// libFuzzer target over the downloader's handling of what a server answers: a server on loopback
// sends the input as the whole HTTP response (status line, headers, body) and closes. The first
// byte picks a file download or a picture download. Whatever comes, the downloader calls back
// once, a saved file is never over the body limit, and a picture is never over the side limit.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "engine/base/AutoreleasePool.h"
#include "engine/network/HttpClient.h"
#include "engine/render/Texture2D.h"
#include "promo/NetworkDownloader.h"

// Relative: this target is built outside the test suites, without their include folder.
#include "../support/TempFolder.h"
#include "support/LoopbackPeer.h"

using namespace NetworkDowloaderSpace;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    static const test_support::TempFolder folder;
    static const bool configured = [] {
        engine::HttpClient::getInstance().setTimeoutSeconds(2.0);
        return true;
    }();
    (void)configured;
    engine::AutoreleasePool pool;
    const bool picture = (data[0] & 1) != 0;
    fuzz_support::LoopbackPeer server([data, size](asio::ip::tcp::socket& socket) {
        // The request is read up to its blank line (or what there is), then the answer goes out.
        asio::error_code error;
        char request[8192];
        std::size_t got = 0;
        while (got < sizeof request) {
            got += socket.read_some(asio::buffer(request + got, sizeof request - got), error);
            if (error || std::string(request, got).find("\r\n\r\n") != std::string::npos)
                break;
        }
        asio::write(socket, asio::buffer(data + 1, size - 1), error);
        socket.shutdown(asio::ip::tcp::socket::shutdown_both, error);
    });
    const std::uint16_t port = server.port();

    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/x";
    const std::string saved = folder.path() + "body.bin";
    std::error_code ignored;
    std::filesystem::remove(saved, ignored);
    int calls = 0;
    std::optional<DATA_RESPONSE_TYPES> result;
    engine::RefPtr<engine::Texture2D> texture;
    std::optional<NetworkDownloader> downloader;
    if (picture)
        downloader.emplace(
            [&](engine::RefPtr<engine::Texture2D> t, DATA_RESPONSE_TYPES r, const std::string&) {
                ++calls;
                result = r;
                texture = t;
            },
            url);
    else
        downloader.emplace(
            [&](DATA_RESPONSE_TYPES r, const std::string&) {
                ++calls;
                result = r;
            },
            url, "body.bin", folder.path());
    downloader->downloadData("fuzz");
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(6);
    while (!result) {
        if (std::chrono::steady_clock::now() > until)
            __builtin_trap();  // no answer at all: the timeout did not hold
        engine::HttpClient::getInstance().dispatchResponses();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    server.join();
    engine::HttpClient::getInstance().dispatchResponses();
    if (calls != 1)
        __builtin_trap();
    if (*result == RESPONSE_SUCCEEDED) {
        if (picture && (!texture || texture->getPixelsWide() > NetworkDownloader::kMaxTextureSide ||
                        texture->getPixelsHigh() > NetworkDownloader::kMaxTextureSide))
            __builtin_trap();
        if (!picture && std::filesystem::file_size(saved, ignored) > NetworkDownloader::kMaxBodyBytes)
            __builtin_trap();
    } else if (texture) {
        __builtin_trap();
    }
    return 0;
}
