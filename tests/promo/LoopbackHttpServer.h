#pragma once
// A cpp-httplib server on 127.0.0.1 and a free port, started by a test and stopped when it ends;
// it counts the requests each path received so a test can tell which downloads were made.

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "engine/network/HttpClient.h"

namespace promo_test {

class LoopbackHttpServer final {
public:
    LoopbackHttpServer() {
        m_server.set_logger([this](const httplib::Request& request, const httplib::Response&) {
            std::lock_guard lock(m_mutex);
            ++m_hits[request.path];
        });
    }
    ~LoopbackHttpServer() { stop(); }
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    httplib::Server& server() { return m_server; }

    // Serves `body` at `path` with a content type.
    void serve(const std::string& path, std::string body, std::string type = "application/octet-stream") {
        m_server.Get(path, [body = std::move(body), type = std::move(type)](const httplib::Request&,
                                                                            httplib::Response& response) {
            response.set_content(body, type.c_str());
        });
    }

    // Call after the routes are set.
    bool start() {
        m_port = m_server.bind_to_any_port("127.0.0.1");
        if (m_port <= 0)
            return false;
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // The socket already listens; waiting for the loop to run keeps stop() from missing it.
        while (!m_server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return true;
    }
    void stop() {
        m_stopping = true;
        if (m_thread.joinable()) {
            m_server.stop();
            m_thread.join();
        }
    }
    // Content providers that trickle a body check this to end when the test does.
    bool stopping() const { return m_stopping; }

    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(m_port) + path;
    }
    // Requests answered for `path` so far (the logger runs after each answer).
    int hits(const std::string& path) {
        std::lock_guard lock(m_mutex);
        const auto found = m_hits.find(path);
        return found == m_hits.end() ? 0 : found->second;
    }

private:
    httplib::Server m_server;
    std::thread m_thread;
    int m_port = -1;
    std::atomic<bool> m_stopping{false};
    std::mutex m_mutex;
    std::map<std::string, int> m_hits;
};

// Dispatches the HTTP client's responses on this thread until `done` holds or `limit` passes.
template <typename Done>
bool pumpUntil(Done done, std::chrono::milliseconds limit = std::chrono::milliseconds(8000)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        engine::HttpClient::getInstance().dispatchResponses();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace promo_test
