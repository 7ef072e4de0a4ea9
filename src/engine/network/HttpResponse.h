#pragma once
// The outcome of one HttpRequest: the status code, body and headers the server sent, or the
// reason the transfer failed.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/network/HttpRequest.h"

namespace engine {

class HttpResponse final {
public:
    explicit HttpResponse(std::shared_ptr<const HttpRequest> request) : m_request(std::move(request)) {}

    const HttpRequest& getRequest() const { return *m_request; }
    // True only for a completed transfer with a 2xx status.
    bool succeeded() const { return m_errorBuffer.empty() && m_responseCode >= 200 && m_responseCode < 300; }
    // 0 when no response arrived (refused, timed out, ...).
    long getResponseCode() const { return m_responseCode; }
    const std::vector<std::uint8_t>& getResponseData() const { return m_responseData; }
    std::string getResponseDataString() const {
        return std::string(m_responseData.begin(), m_responseData.end());
    }
    // The first header with this name, compared without case; "" when absent.
    std::string getResponseHeader(const std::string& name) const;
    // Why the request failed: a transport error, "HTTP 404", or "" on success.
    const std::string& getErrorBuffer() const { return m_errorBuffer; }

    void setResponseCode(long code) { m_responseCode = code; }
    void setResponseData(std::vector<std::uint8_t> data) { m_responseData = std::move(data); }
    void setResponseHeaders(std::vector<std::pair<std::string, std::string>> headers) {
        m_headers = std::move(headers);
    }
    void setErrorBuffer(std::string error) { m_errorBuffer = std::move(error); }

private:
    std::shared_ptr<const HttpRequest> m_request;  // never null
    long m_responseCode = 0;
    std::vector<std::uint8_t> m_responseData;
    std::vector<std::pair<std::string, std::string>> m_headers;
    std::string m_errorBuffer;  // empty means the transfer completed
};

}  // namespace engine
