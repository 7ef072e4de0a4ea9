/*
 * Reads a property list by loading the bytes into a pugixml tree and walking it with two functions
 * that call each other, readDict for key and value pairs and readValue for single elements. A
 * nullopt from any level passes up through its callers, so parse returns a complete map or
 * nothing. Writing mirrors this: writeDict and writeValue append nodes to a new document, which
 * serialize then saves as UTF-8 text.
 */
#include "engine/platform/PropertyList.h"

#include "engine/base/FloatChars.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <pugixml.hpp>
#include <sstream>

namespace engine {

namespace {

// The result points into `text`, so it must not outlive the node's text. Text that is all blanks
// gives an empty view, which both number parsers refuse.
std::string_view trimmed(const char* text) {
    std::string_view view(text);
    const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!view.empty() && isBlank(view.front()))
        view.remove_prefix(1);
    while (!view.empty() && isBlank(view.back()))
        view.remove_suffix(1);
    return view;
}

std::optional<std::int64_t> parseInteger(std::string_view text) {
    // std::from_chars accepts a minus sign but no plus sign, so the plus is dropped first.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Comes before the range check because from_chars moves `end` past all the digits even when
    // the number is too large. So "12abc" fails here, while "9223372036854775808" passes and is
    // clamped to 9223372036854775807 below.
    if (end != text.data() + text.size())
        return std::nullopt;
    if (error == std::errc::result_out_of_range) {
        return text.front() == '-' ? std::numeric_limits<std::int64_t>::min()
                                   : std::numeric_limits<std::int64_t>::max();
    }
    if (error != std::errc())
        return std::nullopt;
    return value;
}

std::optional<double> parseReal(std::string_view text) {
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;
    double value = 0.0;
    auto [end, error] = FloatChars::fromChars(text.data(), text.data() + text.size(), value);
    if (end != text.data() + text.size())
        return std::nullopt;
    // The view need not end in a terminator, as trimming may have cut blanks off its end, so
    // strtod gets a copy in a string.
    if (error == std::errc::result_out_of_range) {
        // Overflow gives ±infinity and underflow ±0, as strtod reports them.
        return std::strtod(std::string(text).c_str(), nullptr);
    }
    if (error != std::errc())
        return std::nullopt;
    return value;
}

// Only element children matter; comments and whitespace between elements are skipped.
bool isElement(const pugi::xml_node& node) {
    return node.type() == pugi::node_element;
}

std::optional<Value> readValue(const pugi::xml_node& node, int depth);

// Expects key and value elements in strict alternation. The depth is that of the dict itself; its
// values are read one level deeper.
std::optional<ValueMap> readDict(const pugi::xml_node& node, int depth) {
    if (depth > PropertyList::kMaxDepth)
        return std::nullopt;
    ValueMap map;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (!isElement(child))
            continue;
        if (std::strcmp(child.name(), "key") != 0)
            return std::nullopt;
        pugi::xml_node valueNode = child.next_sibling();
        while (valueNode && !isElement(valueNode))
            valueNode = valueNode.next_sibling();
        // Catches a last key with nothing after it and two keys in a row.
        if (!valueNode || std::strcmp(valueNode.name(), "key") == 0)
            return std::nullopt;
        std::optional<Value> value = readValue(valueNode, depth + 1);
        if (!value)
            return std::nullopt;
        // When a key occurs twice, the later value replaces the earlier one.
        map[child.child_value()] = std::move(*value);
        // Moves on to the value, so the loop's step lands on the next key; without this the value
        // element would be taken for a key and the dict refused.
        child = valueNode;
    }
    return map;
}

std::optional<Value> readValue(const pugi::xml_node& node, int depth) {
    // The root dict has depth 0 and its values depth 1, so a value at depth 64 is still read and
    // one at 65 makes the whole parse fail.
    if (depth > PropertyList::kMaxDepth)
        return std::nullopt;
    const std::string_view name = node.name();
    if (name == "dict") {
        // Passes the same depth on, since the element and its dict are one level; adding one here
        // would count each dict twice.
        auto map = readDict(node, depth);
        return map ? std::optional<Value>(Value(std::move(*map))) : std::nullopt;
    }
    if (name == "array") {
        ValueVector vector;
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            if (!isElement(child))
                continue;
            std::optional<Value> value = readValue(child, depth + 1);
            if (!value)
                return std::nullopt;
            vector.push_back(std::move(*value));
        }
        return Value(std::move(vector));
    }
    // A date becomes an ordinary string value, so serialize writes it back as a string element.
    if (name == "string" || name == "date")
        return Value(std::string(node.child_value()));
    if (name == "data") {
        std::string text;
        // Drops blanks inside the text as well as around it: "AB", a line break, a tab and "CD"
        // become "ABCD".
        for (const char* c = node.child_value(); *c; ++c) {
            if (*c != ' ' && *c != '\t' && *c != '\n' && *c != '\r')
                text += *c;
        }
        return Value(std::move(text));
    }
    if (name == "integer") {
        auto integer = parseInteger(trimmed(node.child_value()));
        return integer ? std::optional<Value>(Value(*integer)) : std::nullopt;
    }
    if (name == "real") {
        auto real = parseReal(trimmed(node.child_value()));
        return real ? std::optional<Value>(Value(*real)) : std::nullopt;
    }
    if (name == "true")
        return Value(true);
    if (name == "false")
        return Value(false);
    return std::nullopt;
}

void writeValue(pugi::xml_node parent, const Value& value);

void writeDict(pugi::xml_node parent, const ValueMap& map) {
    pugi::xml_node dict = parent.append_child("dict");
    for (const auto& [key, value] : map) {
        // The key is skipped along with its null value: writeValue adds nothing for null, and
        // parse refuses a key that has no value.
        if (value.isNull())
            continue;
        dict.append_child("key").text().set(key.c_str());
        writeValue(dict, value);
    }
}

void writeValue(pugi::xml_node parent, const Value& value) {
    switch (value.getType()) {
        // Adds no node, so an array of 1, null, 2 is written with the two elements 1 and 2.
        case Value::Type::Null:
            break;
        case Value::Type::Bool:
            parent.append_child(value.asBool() ? "true" : "false");
            break;
        case Value::Type::Integer:
            parent.append_child("integer").text().set(value.asString().c_str());
            break;
        case Value::Type::Double:
            parent.append_child("real").text().set(value.asString().c_str());
            break;
        case Value::Type::String:
            // The text is stored as it is; pugixml escapes characters such as & and < when the
            // document is saved.
            parent.append_child("string").text().set(value.asString().c_str());
            break;
        case Value::Type::Vector: {
            pugi::xml_node array = parent.append_child("array");
            for (const Value& item : value.asValueVector())
                writeValue(array, item);
            break;
        }
        case Value::Type::Map:
            writeDict(parent, value.asValueMap());
            break;
    }
}

}  // namespace

std::optional<ValueMap> PropertyList::parse(const char* data, std::size_t size) {
    if (data == nullptr || size == 0)
        return std::nullopt;
    pugi::xml_document document;
    // Default parsing: no DTD processing beyond skipping it, so a DOCTYPE cannot pull in anything.
    if (!document.load_buffer(data, size, pugi::parse_default, pugi::encoding_auto))
        return std::nullopt;
    pugi::xml_node root = document.document_element();
    // A missing node has an empty name in pugixml, never a null one, so the comparison also works
    // when there is no root element.
    if (std::strcmp(root.name(), "plist") == 0) {
        pugi::xml_node only;
        for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling()) {
            if (!isElement(child))
                continue;
            if (only)
                return std::nullopt;  // a plist holds exactly one object
            only = child;
        }
        // For an empty plist `only` is still a null node, which the check below turns into
        // nullopt.
        root = only;
    }
    if (!root || std::strcmp(root.name(), "dict") != 0)
        return std::nullopt;
    return readDict(root, 0);
}

std::string PropertyList::serialize(const ValueMap& map) {
    pugi::xml_document document;
    // pugixml's save adds a declaration of its own only when the document has none, so this node
    // is the single one in the output.
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    // Appended before the plist element because nodes are saved in this order and XML requires the
    // DOCTYPE ahead of the root element.
    document.append_child(pugi::node_doctype)
        .set_value(
            "plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
            "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\"");
    pugi::xml_node plist = document.append_child("plist");
    plist.append_attribute("version") = "1.0";
    // An empty map still produces a dict element, which parse needs to find inside the plist.
    writeDict(plist, map);
    std::ostringstream out;
    document.save(out, "\t", pugi::format_default, pugi::encoding_utf8);
    return out.str();
}

}  // namespace engine
