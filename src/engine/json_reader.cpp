#include "engine/json_reader.h"

namespace engine {

nlohmann::json ParseJson(const std::string& text, const std::string& source) {
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        throw JsonError(source + ": not valid JSON (byte " + std::to_string(e.byte) + ")");
    }
}

}  // namespace engine
