/*
 * Lets the host register functions under a name and a JNI-style signature, and lets the game call
 * them with a list of texts. Registration works out the number of texts from the signature, and
 * call() runs a method only if name, signature and that number all match.
 */
#include "core/HostBridge.h"

#include "engine/base/Context.h"

namespace host {

HostBridge& HostBridge::getInstance() {
    return engine::Context::current().get<HostBridge>(
        [] { return std::unique_ptr<HostBridge>(new HostBridge()); });
}

// Accepts only string parameters and a void result: "()V" gives 0, two strings give 2, and
// anything else gives -1. The size check comes first because front() on an empty view is
// undefined.
int HostBridge::countTextParameters(std::string_view signature) {
    constexpr std::string_view text = "Ljava/lang/String;";
    if (signature.size() < 3 || signature.front() != '(' || !signature.ends_with(")V"))
        return -1;
    std::string_view parameters = signature.substr(1, signature.size() - 3);
    int count = 0;
    while (!parameters.empty()) {
        if (!parameters.starts_with(text))
            return -1;
        parameters.remove_prefix(text.size());
        ++count;
    }
    return count;
}

bool HostBridge::registerMethod(const std::string& name, const std::string& signature, Method method) {
    const int count = countTextParameters(signature);
    if (name.empty() || count < 0 || !method)
        return false;
    // There is one entry per name, so registering it again replaces the old method even if the
    // signature differs.
    m_methods[name] = Entry{signature, count, std::move(method)};
    return true;
}

void HostBridge::unregisterMethod(const std::string& name) {
    m_methods.erase(name);
}

bool HostBridge::hasMethod(const std::string& name, const std::string& signature) const {
    auto found = m_methods.find(name);
    return found != m_methods.end() && found->second.signature == signature;
}

bool HostBridge::call(const std::string& name, const std::string& signature,
                      const std::vector<std::string>& texts) const {
    auto found = m_methods.find(name);
    if (found == m_methods.end() || found->second.signature != signature ||
        static_cast<int>(texts.size()) != found->second.textCount)
        return false;
    // A copy, so that a method that re-registers itself does not destroy the running function.
    const Method method = found->second.method;
    method(texts);
    return true;
}

}  // namespace host
