#include "engine/json_reader.h"

namespace engine {

nlohmann::json ParseJson(const std::string& text, const std::string& source) {
    // A NUL is never part of JSON text; refusing it here keeps whatever follows one from being
    // half-read by one reader and dropped by the next.
    if (auto nul = text.find('\0'); nul != std::string::npos)
        throw JsonError(source + ": not valid JSON (a NUL byte at byte " + std::to_string(nul + 1) + ")");
    auto depthCheck = [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
        if (depth >= kMaxJsonDepth &&  // the depth of the value opening here, from 0
            (event == nlohmann::json::parse_event_t::object_start || event == nlohmann::json::parse_event_t::array_start))
            throw JsonError(source + ": nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
        return true;
    };
    try {
        return nlohmann::json::parse(text, depthCheck);
    } catch (const nlohmann::json::parse_error& e) {
        throw JsonError(source + ": not valid JSON (byte " + std::to_string(e.byte) + ")");
    } catch (const nlohmann::json::out_of_range&) {
        throw JsonError(source + ": not valid JSON (a number is too large)");
    } catch (const nlohmann::json::exception& e) {
        throw JsonError(source + ": not valid JSON (" + std::string(e.what()).substr(0, 80) + ")");
    }
}

std::string ShortJsonText(const nlohmann::json& value) {
    constexpr size_t kLimit = 40;
    std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (text.size() > kLimit) text = text.substr(0, kLimit) + "...";
    return text;
}

}  // namespace engine
