#include "persistence/StoredVariables.h"

#include <array>

namespace {

constexpr std::array<objectType, 4> kTypes = {OBJECT_STRING, OBJECT_INT, OBJECT_FLOAT, OBJECT_BOOL};

}  // namespace

void StoredVariables::appendGroups(pugi::xml_node variables) {
    for (const objectType type : kTypes)
        variables.append_child("OBJECT").append_attribute("type").set_value(typeTag(type));
}

void StoredVariables::addMissingGroups() {
    if (!m_variables)
        return;
    for (const objectType type : kTypes)
        if (!group(type))
            m_variables.append_child("OBJECT").append_attribute("type").set_value(typeTag(type));
}

const char* StoredVariables::typeName(objectType type) {
    static constexpr std::array<const char*, 4> kNames = {"string", "int", "float", "bool"};
    return type >= OBJECT_STRING && type <= OBJECT_BOOL ? kNames[type] : "";
}

const char* StoredVariables::typeTag(objectType type) {
    static constexpr std::array<const char*, 4> kTags = {"STRING", "INT", "FLOAT", "BOOL"};
    return type >= OBJECT_STRING && type <= OBJECT_BOOL ? kTags[type] : "";
}

pugi::xml_node StoredVariables::group(objectType type) const {
    const char* tag = typeTag(type);
    if (!m_variables || !*tag)
        return {};
    for (const pugi::xml_node object : m_variables.children("OBJECT"))
        if (std::string(object.attribute("type").value()) == tag)
            return object;
    return {};
}

pugi::xml_node StoredVariables::keyNode(const std::string& key, objectType type) const {
    for (const pugi::xml_node node : group(type).children("key"))
        if (key == node.text().get())
            return node;
    return {};
}

bool StoredVariables::has(const std::string& key, objectType type) const {
    return static_cast<bool>(keyNode(key, type));
}

void StoredVariables::set(const std::string& plain, const std::string& key, objectType type) {
    const std::string text = m_cipher.encode(plain, key);
    if (const pugi::xml_node existing = keyNode(key, type)) {
        const pugi::xml_node old = existing.next_sibling();
        if (!old || old.type() != pugi::node_element || std::string(old.name()) != typeName(type))
            return;
        pugi::xml_node object = existing.parent();
        object.insert_child_after(typeName(type), old).text().set(text.c_str());
        object.remove_child(old);
        return;
    }
    pugi::xml_node object = group(type);
    if (!object)
        return;
    object.append_child("key").text().set(key.c_str());
    object.append_child(typeName(type)).text().set(text.c_str());
}

std::string StoredVariables::get(const std::string& key, objectType type) const {
    const pugi::xml_node node = keyNode(key, type);
    if (!node)
        return {};
    const pugi::xml_node value = node.next_sibling();
    if (!value || value.type() != pugi::node_element || std::string(value.name()) != typeName(type))
        return {};
    return m_cipher.decode(value.text().get(), key);
}

std::string StoredVariables::removeMisplaced() {
    std::string told;
    for (const objectType type : kTypes) {
        pugi::xml_node object = group(type);
        for (pugi::xml_node key = object.child("key"); key;) {
            const pugi::xml_node next = key.next_sibling("key");
            const pugi::xml_node value = key.next_sibling();
            if (!value || value.type() != pugi::node_element || std::string(value.name()) != typeName(type)) {
                if (told.empty())
                    told = std::string("the value \"") + key.text().get() +
                           "\" was stored under another type than " + typeTag(type) + " and was reset";
                if (value && value.type() == pugi::node_element && std::string(value.name()) != "key")
                    object.remove_child(value);
                object.remove_child(key);
            }
            key = next;
        }
    }
    return told;
}
