/*
 * Keeps the list of players and the choice of the current one inside the settings document, as a
 * USERS element and a LAST_USER element. Node handles into that document are cached, so load() has
 * to run before the other calls can find any users. Choosing a user ends in bindCurrent(), which
 * points the variables handle at that user's VARIABLES element and creates whatever is missing on
 * the way. Changes are made in memory only.
 */
#include "persistence/StoreUsers.h"

#include "persistence/StoredVariables.h"

std::string StoreUsers::load() {
    m_currentName.clear();
    m_usersNode = pugi::xml_node();
    bool hasLastUser = false;
    for (const pugi::xml_node node : m_document.children()) {
        // Comments and other non-element nodes are skipped; if an element is repeated, the last
        // one wins.
        if (node.type() != pugi::node_element)
            continue;
        if (std::string(node.name()) == "LAST_USER") {
            m_currentName = node.text().get();
            hasLastUser = true;
        } else if (std::string(node.name()) == "USERS") {
            m_usersNode = node;
        }
    }
    // A document without these would silently drop every write; repair it instead.
    std::string lacking;
    if (!m_usersNode) {
        m_usersNode = m_document.append_child("USERS");
        lacking = "it held no players, so your progress starts afresh";
    }
    // With users "a" and "b" but no LAST_USER, "a" becomes current and the returned text stays
    // empty, as no progress is lost.
    if (!hasLastUser) {
        const std::vector<std::string> all = names();
        setCurrent(all.empty() ? std::string("default") : all.front());
        return lacking;
    }
    // Tested before bindCurrent(), which would create the user and so hide that it was absent.
    if (lacking.empty() && !exists(m_currentName))
        lacking =
            "its last player \"" + m_currentName + "\" was not among its players, so a new one was made";
    bindCurrent();
    return lacking;
}

// The first USER with the current name is bound; an unknown name gets a new node.
void StoreUsers::bindCurrent() {
    m_variables = pugi::xml_node();
    pugi::xml_node user;
    for (const pugi::xml_node node : m_usersNode.children("USER"))
        if (m_currentName == node.attribute("name").value()) {
            user = node;
            break;
        }
    if (!user) {
        m_variables = addUserNode(m_currentName).child("VARIABLES");
        return;
    }
    m_variables = user.child("VARIABLES");
    if (!m_variables)
        StoredVariables::appendGroups(m_variables = user.append_child("VARIABLES"));
}

// Cached handles still refer to the removed nodes afterwards, so load() must run before they are
// used again.
void StoreUsers::buildFresh() {
    while (m_document.first_child())
        m_document.remove_child(m_document.first_child());
    m_document.append_child("LAST_USER").text().set("default");
    pugi::xml_node users = m_document.append_child("USERS");
    pugi::xml_node user = users.append_child("USER");
    user.append_attribute("name").set_value("default");
    StoredVariables::appendGroups(user.append_child("VARIABLES"));
}

pugi::xml_node StoreUsers::addUserNode(const std::string& name) {
    pugi::xml_node user = m_usersNode.append_child("USER");
    user.append_attribute("name").set_value(name.c_str());
    StoredVariables::appendGroups(user.append_child("VARIABLES"));
    return user;
}

void StoreUsers::add(const std::string& name) {
    if (m_usersNode && !exists(name))
        addUserNode(name);
}

bool StoreUsers::remove(const std::string& name) {
    if (!exists(name) || names().size() <= 1)
        return false;
    for (pugi::xml_node user = m_usersNode.child("USER"); user;) {
        // The next sibling is taken first because removing a node invalidates its handle.
        const pugi::xml_node next = user.next_sibling("USER");
        if (name == user.attribute("name").value())
            m_usersNode.remove_child(user);
        user = next;
    }
    if (name == m_currentName)
        setCurrent(names().front());
    return true;
}

void StoreUsers::setCurrent(const std::string& name) {
    m_currentName = name;
    // Clears repeated entries too, leaving exactly one LAST_USER.
    while (pugi::xml_node old = m_document.child("LAST_USER"))
        m_document.remove_child(old);
    m_document.append_child("LAST_USER").text().set(name.c_str());
    if (!m_usersNode)
        m_usersNode = m_document.append_child("USERS");
    bindCurrent();
}

std::vector<std::string> StoreUsers::names() const {
    std::vector<std::string> all;
    for (const pugi::xml_node user : m_usersNode.children("USER"))
        all.emplace_back(user.attribute("name").value());
    return all;
}

bool StoreUsers::exists(const std::string& name) const {
    for (const pugi::xml_node user : m_usersNode.children("USER"))
        if (name == user.attribute("name").value())
            return true;
    return false;
}
