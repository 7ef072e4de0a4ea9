#pragma once
// The UI text table: every user-visible text by LOCALITYC::StringName. One English table serves
// every device language.

#include <map>
#include <memory>
#include <string>

#include "style/StringNames.h"

class StringsManager final {
public:
    StringsManager();

    static std::shared_ptr<StringsManager> getInstance();

    // The text of a key (a copy); a key without an entry answers the text of ERROR_TEXT, "ERROR".
    std::string getString(LOCALITYC::StringName key) const;
    bool hasString(LOCALITYC::StringName key) const { return m_strings.count(key) != 0; }
    std::size_t size() const { return m_strings.size(); }

private:
    void fillEnglish();

    std::map<LOCALITYC::StringName, std::string> m_strings;  // filled once, never changed
};
