#pragma once
// One HTTP GET to be sent by HttpClient: the address, an optional tag for the caller's own use,
// extra headers, and the completion callback that receives the response on the game thread.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class HttpResponse;

class HttpRequest final {
public:
    using Callback = std::function<void(const HttpResponse&)>;

    // Only http:// and https:// addresses are fetched; anything else fails with an error.
    void setUrl(std::string url) { m_url = std::move(url); }
    const std::string& getUrl() const { return m_url; }
    void setTag(std::string tag) { m_tag = std::move(tag); }
    const std::string& getTag() const { return m_tag; }
    // Whole header lines, e.g. "Accept: application/json".
    void setHeaders(std::vector<std::string> headers) { m_headers = std::move(headers); }
    const std::vector<std::string>& getHeaders() const { return m_headers; }
    // Runs once, from HttpClient::dispatchResponses(), whatever the outcome.
    void setResponseCallback(Callback callback) { m_callback = std::move(callback); }
    const Callback& getResponseCallback() const { return m_callback; }

private:
    std::string m_url;
    std::string m_tag;
    std::vector<std::string> m_headers;
    Callback m_callback;
};

}  // namespace engine
