/*
 * Requests a JSON object and keeps the last one that parsed for lookups by member name. loadData()
 * either refuses the address and calls back at once or sends a GET that ends in onResponse(),
 * which tells the failures apart, lets parseBody() replace the document and then reports the
 * result. Lookups may be made at any time, since the document is an object from the start.
 */
#include "promo/JsonData.h"

#include <utility>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/network/HttpClient.h"
#include "engine/network/HttpResponse.h"

using NetworkDowloaderSpace::RESPONSE_FAILED;
using NetworkDowloaderSpace::RESPONSE_SUCCEEDED;

namespace {
constexpr const char* kLogTag = "download";
}

JsonData::JsonData(Callback callback, std::string url)
    : m_url(std::move(url)), m_callback(std::move(callback)) {
    // A new rapidjson document is null, not an object.
    m_document.SetObject();
}

void JsonData::loadData(const std::string& tag) {
    m_tag = tag;
    if (!NetworkDowloaderSpace::isWebAddress(m_url)) {
        // An empty address fails without a warning: it means nothing is configured.
        if (!m_url.empty())
            engine::Log::warning(kLogTag, "refused to request \"" + m_url + "\"");
        if (m_callback)
            m_callback(RESPONSE_FAILED, tag);
        return;
    }
    NetworkDowloaderSpace::sendGet(
        m_url, tag, {"Accept: application/json"}, m_alive,
        [this, tag](const engine::HttpResponse& response) { onResponse(response, tag); });
}

void JsonData::onResponse(const engine::HttpResponse& response, const std::string& tag) {
    bool parsed = false;
    if (!response.succeeded()) {
        engine::Log::warning(kLogTag, m_url + " failed: " + response.getErrorBuffer());
    } else if (response.getResponseData().size() > kMaxBodyBytes) {
        engine::Log::warning(kLogTag, m_url + " failed: body too large");
    } else if (!parseBody(response.getResponseDataString())) {
        engine::Log::warning(kLogTag, m_url + " failed: the body is not a JSON object");
    } else {
        parsed = true;
    }
    if (m_callback)
        m_callback(parsed ? RESPONSE_SUCCEEDED : RESPONSE_FAILED, tag);
}

bool JsonData::parseBody(std::string_view body) {
    if (body.size() > kMaxBodyBytes)
        return false;
    // Parsed into a local document and swapped in only on success, so a bad body leaves the
    // earlier members readable.
    rapidjson::Document document;
    // Iterative, so a server's deeply nested body cannot exhaust the stack.
    document.Parse<rapidjson::kParseIterativeFlag>(body.data(), body.size());
    if (document.HasParseError() || !document.IsObject())
        return false;
    m_document.Swap(document);
    return true;
}

// True for a member of any type, so getValueAtName() can still answer "" for it.
bool JsonData::isObjectExist(const std::string& name) const {
    return m_document.IsObject() && m_document.HasMember(rapidjson::StringRef(name.data(), name.size()));
}

std::string JsonData::getValueAtName(const std::string& name) const {
    if (!m_document.IsObject())
        return {};
    const auto member = m_document.FindMember(rapidjson::StringRef(name.data(), name.size()));
    if (member == m_document.MemberEnd() || !member->value.IsString())
        return {};
    // The explicit length keeps text after an embedded zero character.
    return std::string(member->value.GetString(), member->value.GetStringLength());
}

std::string JsonData::getRandomValue() const {
    if (!m_document.IsObject() || m_document.MemberCount() == 0)
        return {};
    // The check above rules out a modulo by zero. With 3 members, a random 7 picks index 1; a
    // member that is not a string gives "".
    const auto index = engine::Random::get().next() % m_document.MemberCount();
    const auto& value = (m_document.MemberBegin() + index)->value;
    return value.IsString() ? std::string(value.GetString(), value.GetStringLength()) : std::string();
}
