#pragma once
// The typed, enciphered variables of one user: a "VARIABLES" node holding one "OBJECT" group per
// value type, each a list of "key" elements followed by their enciphered value element.

#include <string>

#include <pugixml.hpp>

#include "persistence/ValueCipher.h"

// The value types of the store; the numbers name the "OBJECT" groups of a user's variables.
enum objectType {
    OBJECT_STRING = 0,
    OBJECT_INT = 1,
    OBJECT_FLOAT = 2,
    OBJECT_BOOL = 3,
};

class StoredVariables final {
public:
    explicit StoredVariables(const ValueCipher& cipher) : m_cipher(cipher) {}

    // The variables node the values are read from and written to (null: nothing is kept).
    void bind(pugi::xml_node variables) { m_variables = variables; }
    // Adds the groups a hand-edited node lacks, so that writes of every type are kept.
    void addMissingGroups();
    // Appends the four empty groups to a new variables node.
    static void appendGroups(pugi::xml_node variables);

    void set(const std::string& plain, const std::string& key, objectType type);
    // The deciphered text of a variable, or empty when absent.
    std::string get(const std::string& key, objectType type) const;
    bool has(const std::string& key, objectType type) const;
    // Removes the keys whose value stands under another type's tag (an int under FLOAT, say),
    // which could be neither read nor written; returns words for the player, empty when none.
    std::string removeMisplaced();

    static const char* typeName(objectType type);
    static const char* typeTag(objectType type);

private:
    pugi::xml_node group(objectType type) const;
    pugi::xml_node keyNode(const std::string& key, objectType type) const;

    const ValueCipher& m_cipher;  // weak: the store's, which outlives this
    pugi::xml_node m_variables;   // null until bound
};
