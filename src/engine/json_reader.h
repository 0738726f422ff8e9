#pragma once
// Reading JSON text into records by key name, with errors that name the file and the key.
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace engine {

struct JsonError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Parses `text`; throws JsonError("<source>: <reason>") on malformed input.
nlohmann::json ParseJson(const std::string& text, const std::string& source);

// Reads `key` of `object` as T; throws JsonError naming `where` and the key when it is missing
// or of the wrong type.
template <class T>
T ReadKey(const nlohmann::json& object, const std::string& key, const std::string& where) {
    if (!object.is_object()) throw JsonError(where + ": expected an object");
    auto it = object.find(key);
    if (it == object.end()) throw JsonError(where + ": missing key \"" + key + "\"");
    try {
        return it->get<T>();
    } catch (const nlohmann::json::exception&) {
        throw JsonError(where + ": key \"" + key + "\" has the wrong type (" + it->type_name() + ")");
    }
}

}  // namespace engine
