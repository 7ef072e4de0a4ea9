#pragma once
// Downloads one JSON object with the engine's HTTP client and answers its string members by name.
// The document stays "{}" until a response parses; a failed or unreadable response leaves it as it
// was, so a failure never changes what earlier lookups answered.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/base/RapidJson.h"
#include "promo/NetworkDownloader.h"

namespace engine {
class HttpResponse;
}

class JsonData final {
public:
    using Callback =
        std::function<void(NetworkDowloaderSpace::DATA_RESPONSE_TYPES result, const std::string& tag)>;

    JsonData(Callback callback, std::string url);
    JsonData(const JsonData&) = delete;
    JsonData& operator=(const JsonData&) = delete;

    // Sends the GET. An address that is not http/https (the empty one included) fails at once,
    // before this returns, and sends nothing; otherwise the callback runs later on the game thread.
    // A JsonData destroyed before its response arrives never calls back.
    void loadData(const std::string& tag);

    // Takes `body` as the document when it is a JSON object of at most kMaxBodyBytes; otherwise
    // false, and the document stays as it was.
    bool parseBody(std::string_view body);

    bool isObjectExist(const std::string& name) const;
    // The member's string value; "" when there is no such member or it is not a string.
    std::string getValueAtName(const std::string& name) const;
    // A member's string value, chosen at random among all members; "" for an object without any.
    std::string getRandomValue() const;
    // Kept for callers that print while debugging; the document is never logged.
    void printData() const {}

    const std::string& getUrl() const { return m_url; }
    const std::string& getTag() const { return m_tag; }

    // A larger body is not parsed: no promotion description needs more.
    static constexpr std::size_t kMaxBodyBytes = 64u * 1024u;

private:
    void onResponse(const engine::HttpResponse& response, const std::string& tag);

    std::string m_url;
    std::string m_tag;  // of the last loadData(); "" before the first
    Callback m_callback;
    rapidjson::Document m_document;  // always an object: "{}" until a body parses as one
    // Requests in flight hold a weak reference to this token: a response for a JsonData that has
    // gone is dropped.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
