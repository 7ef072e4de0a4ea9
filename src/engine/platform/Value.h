#pragma once
// A loosely typed value for property lists and key-value data: null, bool, int, double, string, a
// vector of values or a string-keyed map of values. Reading with the wrong type never fails; it
// converts where the conversion is unambiguous and otherwise yields the caller's default.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace engine {

class Value;
using ValueVector = std::vector<Value>;
// Ordered, so that written files and test output are stable.
using ValueMap = std::map<std::string, Value>;

class Value final {
public:
    enum class Type { Null, Bool, Integer, Double, String, Vector, Map };

    Value() = default;
    Value(bool v) : m_data(v) {}
    Value(int v) : m_data(static_cast<std::int64_t>(v)) {}
    Value(std::int64_t v) : m_data(v) {}
    Value(double v) : m_data(v) {}
    Value(float v) : m_data(static_cast<double>(v)) {}
    Value(const char* v) : m_data(std::string(v)) {}
    Value(std::string v) : m_data(std::move(v)) {}
    Value(ValueVector v) : m_data(std::move(v)) {}
    Value(ValueMap v) : m_data(std::move(v)) {}

    Type getType() const { return static_cast<Type>(m_data.index()); }
    bool isNull() const { return getType() == Type::Null; }

    // Conversion rules, the same for every typed reader:
    //  - bool -> number: 1 / 0; number -> bool: non-zero is true.
    //  - int <-> double: plain numeric conversion (doubles are truncated toward zero and clamped
    //    to the target range; NaN gives the default).
    //  - string -> number / bool: only when the WHOLE string (surrounding blanks allowed) is a
    //    number ("12", "-3", "2.5") or "true"/"false"/"yes"/"no"; anything else gives the default.
    //  - number / bool -> string: decimal text ("12", "2.5", "true").
    //  - null, vector and map convert to nothing: the default (asString gives the default too).
    bool asBool(bool defaultValue = false) const;
    int asInt(int defaultValue = 0) const;
    std::int64_t asInt64(std::int64_t defaultValue = 0) const;
    float asFloat(float defaultValue = 0.f) const;
    double asDouble(double defaultValue = 0.0) const;
    std::string asString(const std::string& defaultValue = {}) const;

    // The container readers return a shared empty container when the value holds another type.
    const ValueVector& asValueVector() const;
    const ValueMap& asValueMap() const;
    ValueMap* getValueMap() { return std::get_if<ValueMap>(&m_data); }

    bool operator==(const Value& other) const { return m_data == other.m_data; }

private:
    // The integer / floating value the conversion rules give, or nothing.
    std::optional<std::int64_t> integerValue() const;
    std::optional<double> doubleValue() const;

    std::variant<std::monostate, bool, std::int64_t, double, std::string, ValueVector, ValueMap> m_data;
};

}  // namespace engine
