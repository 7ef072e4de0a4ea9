// The browser's HttpClient: GETs go through the page's fetch (emscripten's Fetch API) instead of
// libcurl and a worker thread. Completions arrive on the page's one thread between frames and wait
// in the same queue for dispatchResponses(), so callers see the desktop's behaviour: callbacks run
// during the frame step, failures arrive as unsuccessful responses. The browser keeps cookies.

#include "engine/network/HttpClient.h"

#include "engine/base/Context.h"

#include <emscripten/fetch.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace engine {

namespace {

// Bumped by shutdown(): transfers started before it finish unheard.
unsigned g_generation = 0;

struct Transfer {
    HttpClient* client = nullptr;
    std::shared_ptr<HttpRequest> request;
    std::size_t maxBody = 0;
    unsigned generation = 0;
    std::vector<std::string> headerText;  // name, value, name, value ... kept alive for fetch
    std::vector<const char*> headerPointers;
};

bool isHttp(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

std::vector<std::pair<std::string, std::string>> responseHeaders(emscripten_fetch_t* fetch) {
    std::vector<std::pair<std::string, std::string>> headers;
    const std::size_t length = emscripten_fetch_get_response_headers_length(fetch);
    if (length == 0)
        return headers;
    std::string text(length + 1, '\0');
    emscripten_fetch_get_response_headers(fetch, text.data(), text.size());
    char** pairs = emscripten_fetch_unpack_response_headers(text.c_str());
    for (char** p = pairs; p != nullptr && p[0] != nullptr && p[1] != nullptr; p += 2)
        headers.emplace_back(p[0], p[1]);
    emscripten_fetch_free_unpacked_response_headers(pairs);
    return headers;
}

}  // namespace

HttpClient& HttpClient::getInstance() {
    return Context::current().get<HttpClient>([] { return std::unique_ptr<HttpClient>(new HttpClient()); });
}

HttpClient::HttpClient() = default;

HttpClient::~HttpClient() {
    shutdown();
}

void HttpClient::send(std::shared_ptr<HttpRequest> request) {
    if (!request)
        return;
    auto response = std::make_shared<HttpResponse>(request);
    if (!isHttp(request->getUrl())) {
        response->setErrorBuffer("only http and https addresses are fetched");
        m_responses.push_back(std::move(response));
        return;
    }
    auto* transfer = new Transfer{this, std::move(request), m_maxBodySize, g_generation, {}, {}};
    for (const std::string& line : transfer->request->getHeaders()) {
        const auto colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        transfer->headerText.push_back(line.substr(0, colon));
        const auto value = line.find_first_not_of(' ', colon + 1);
        transfer->headerText.push_back(value == std::string::npos ? "" : line.substr(value));
    }
    for (const std::string& text : transfer->headerText)
        transfer->headerPointers.push_back(text.c_str());
    transfer->headerPointers.push_back(nullptr);

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned long>(std::lround(m_timeoutSeconds * 1000.0));
    attr.requestHeaders = transfer->headerPointers.data();
    attr.userData = transfer;
    const auto finished = [](emscripten_fetch_t* fetch) {
        auto* done = static_cast<Transfer*>(fetch->userData);
        // A transfer of an earlier generation may outlive its client (ended with its context).
        if (done->generation == g_generation) {
            HttpClient& client = *done->client;
            auto result = std::make_shared<HttpResponse>(done->request);
            result->setResponseCode(fetch->status);
            if (fetch->status == 0) {
                result->setErrorBuffer("the address could not be fetched");
            } else if (fetch->numBytes > done->maxBody) {
                result->setErrorBuffer("the answer is too large");
            } else {
                const auto* bytes = reinterpret_cast<const std::uint8_t*>(fetch->data);
                result->setResponseData(std::vector<std::uint8_t>(bytes, bytes + fetch->numBytes));
                result->setResponseHeaders(responseHeaders(fetch));
                if (fetch->status < 200 || fetch->status >= 300)
                    result->setErrorBuffer("HTTP " + std::to_string(fetch->status));
            }
            client.m_responses.push_back(std::move(result));
            --client.m_running;
        }
        emscripten_fetch_close(fetch);
        delete done;
    };
    attr.onsuccess = finished;
    attr.onerror = finished;
    ++m_running;
    emscripten_fetch(&attr, transfer->request->getUrl().c_str());
}

std::size_t HttpClient::dispatchResponses() {
    std::deque<std::shared_ptr<HttpResponse>> ready;
    ready.swap(m_responses);
    for (const auto& response : ready) {
        if (const auto& callback = response->getRequest().getResponseCallback())
            callback(*response);
    }
    return ready.size();
}

void HttpClient::setTimeoutSeconds(double seconds) {
    if (std::isfinite(seconds) && seconds > 0.0)
        m_timeoutSeconds = seconds;
}

double HttpClient::getTimeoutSeconds() const {
    return m_timeoutSeconds;
}

void HttpClient::setMaxBodySize(std::size_t bytes) {
    m_maxBodySize = bytes;
}

std::size_t HttpClient::getMaxBodySize() const {
    return m_maxBodySize;
}

void HttpClient::shutdown() {
    ++g_generation;
    m_running = 0;  // what is still running belongs to the old generation and is not waited for
    m_responses.clear();
}

std::size_t HttpClient::pendingCount() const {
    return m_running + m_responses.size();
}

bool HttpClient::waitForTransfers(double) const {
    // The page cannot block: transfers complete between frames.
    return m_running == 0;
}

}  // namespace engine
