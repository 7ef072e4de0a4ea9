/*
 * Finds a header by scanning the received list from the front and returns a copy of its value.
 */
#include "engine/network/HttpResponse.h"

#include <strings.h>

namespace engine {

std::string HttpResponse::getResponseHeader(const std::string& name) const {
    for (const auto& [key, value] : m_headers) {
        if (::strcasecmp(key.c_str(), name.c_str()) == 0)
            return value;
    }
    return {};
}

}  // namespace engine
