#pragma once
// Reading JSON text into records by key name, with errors that name the file and the key.
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

namespace engine {

struct JsonError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Records nest a few levels; deeper text is refused so that code walking a value cannot run out
// of stack.
inline constexpr int kMaxJsonDepth = 64;

// Parses `text`; throws JsonError("<source>: <reason>") on malformed input: bad syntax, a NUL
// byte, a number too large for a double, or nesting deeper than kMaxJsonDepth.
nlohmann::json ParseJson(const std::string& text, const std::string& source);

// A value as a short text for error messages (cut after a few dozen bytes).
std::string ShortJsonText(const nlohmann::json& value);

// Reads `value` as T; throws JsonError("<what> ...") when it has the wrong type or does not fit
// in T. Integers take only whole JSON numbers (not 4.5, not true) within T's range; floating
// types take any number within range; bool takes only true and false; std::string only texts.
template <class T>
T ReadJsonValue(const nlohmann::json& value, const std::string& what) {
    if constexpr (std::is_same_v<T, bool>) {
        if (!value.is_boolean()) throw JsonError(what + " must be true or false, not " + ShortJsonText(value));
        return value.get<bool>();
    } else if constexpr (std::is_integral_v<T>) {
        if (!value.is_number_integer()) throw JsonError(what + " must be a whole number, not " + ShortJsonText(value));
        bool fits = value.is_number_unsigned() ? std::in_range<T>(value.get<std::uint64_t>())
                                               : std::in_range<T>(value.get<std::int64_t>());
        if (!fits)
            throw JsonError(what + " is out of range (" + ShortJsonText(value) + "; from " +
                            std::to_string(std::numeric_limits<T>::min()) + " to " +
                            std::to_string(std::numeric_limits<T>::max()) + ")");
        return value.is_number_unsigned() ? static_cast<T>(value.get<std::uint64_t>())
                                          : static_cast<T>(value.get<std::int64_t>());
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!value.is_number()) throw JsonError(what + " must be a number, not " + ShortJsonText(value));
        double d = value.get<double>();
        if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max()))
            throw JsonError(what + " is out of range (" + ShortJsonText(value) + ")");
        return static_cast<T>(d);
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!value.is_string()) throw JsonError(what + " must be a text, not " + ShortJsonText(value));
        return value.get<std::string>();
    } else {
        try {
            return value.get<T>();
        } catch (const nlohmann::json::exception&) {
            throw JsonError(what + " has the wrong type (" + value.type_name() + ")");
        }
    }
}

// Reads `key` of `object` as T (as ReadJsonValue does); throws JsonError naming `where` and the
// key when it is missing, of the wrong type or out of range.
template <class T>
T ReadKey(const nlohmann::json& object, const std::string& key, const std::string& where) {
    if (!object.is_object()) throw JsonError(where + ": expected an object");
    auto it = object.find(key);
    if (it == object.end()) throw JsonError(where + ": missing key \"" + key + "\"");
    return ReadJsonValue<T>(*it, where + ": key \"" + key + "\"");
}

// The array under `key` of `object`; throws JsonError naming `where` and the key when it is
// missing or not an array.
inline const nlohmann::json& ReadArrayKey(const nlohmann::json& object, const std::string& key, const std::string& where) {
    if (!object.is_object()) throw JsonError(where + ": expected an object");
    auto it = object.find(key);
    if (it == object.end()) throw JsonError(where + ": missing key \"" + key + "\"");
    if (!it->is_array()) throw JsonError(where + ": key \"" + key + "\" must be an array (is " + it->type_name() + ")");
    return *it;
}

}  // namespace engine
