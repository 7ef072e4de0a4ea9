#pragma once
// The users of the settings document: "LAST_USER" names the current one, "USERS" holds one "USER"
// (with its "VARIABLES") per name. Whatever the document lacks is added, so that no write is lost.

#include <string>
#include <vector>

#include <pugixml.hpp>

class StoreUsers final {
public:
    explicit StoreUsers(pugi::xml_document& document) : m_document(document) {}

    // Binds the user named by "LAST_USER" (the first user, or "default", without one). Returns
    // what the document lacked and was added: empty when nothing (a document without "LAST_USER"
    // is an old one, not damage), else words for the player.
    std::string load();
    // Replaces the document by one with the single user "default".
    void buildFresh();

    void add(const std::string& name);
    // False for an unknown name or the only user.
    bool remove(const std::string& name);
    // Makes `name` current, creating it when it does not exist yet.
    void setCurrent(const std::string& name);
    std::vector<std::string> names() const;
    bool exists(const std::string& name) const;
    const std::string& currentName() const { return m_currentName; }
    // The current user's variables; null before load.
    pugi::xml_node currentVariables() const { return m_variables; }

private:
    void bindCurrent();
    pugi::xml_node addUserNode(const std::string& name);

    pugi::xml_document& m_document;  // weak: the store's, which outlives this
    std::string m_currentName;
    pugi::xml_node m_usersNode;  // null until load
    pugi::xml_node m_variables;  // null until load
};
