#include "engine/json_reader.h"

namespace engine {

namespace {

// The library's own document builder behind a depth limit. (Its callback parser, the usual way
// to limit depth, walks the whole enclosing array or object each time a value in it closes,
// which makes one large array quadratic; this builder is linear.)
class DepthLimitedDocument {
public:
    using json = nlohmann::json;
    DepthLimitedDocument(json& result, const std::string& source) : document_(result, true), source_(source) {}

    bool null() { return document_.null(); }
    bool boolean(bool value) { return document_.boolean(value); }
    bool number_integer(json::number_integer_t value) { return document_.number_integer(value); }
    bool number_unsigned(json::number_unsigned_t value) { return document_.number_unsigned(value); }
    bool number_float(json::number_float_t value, const json::string_t& text) { return document_.number_float(value, text); }
    bool string(json::string_t& value) { return document_.string(value); }
    bool binary(json::binary_t& value) { return document_.binary(value); }
    bool key(json::string_t& value) { return document_.key(value); }
    bool start_object(std::size_t size) {
        Open();
        return document_.start_object(size);
    }
    bool end_object() {
        --depth_;
        return document_.end_object();
    }
    bool start_array(std::size_t size) {
        Open();
        return document_.start_array(size);
    }
    bool end_array() {
        --depth_;
        return document_.end_array();
    }
    template <class Exception>
    bool parse_error(std::size_t position, const std::string& last, const Exception& error) {
        return document_.parse_error(position, last, error);  // throws `error`
    }

private:
    // The depth of the value opening here, from 0.
    void Open() {
        if (depth_ >= kMaxJsonDepth) throw JsonError(source_ + ": nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
        ++depth_;
    }

    nlohmann::detail::json_sax_dom_parser<json> document_;
    const std::string& source_;
    int depth_ = 0;
};

}  // namespace

nlohmann::json ParseJson(const std::string& text, const std::string& source) {
    // A NUL is never part of JSON text; refusing it here keeps whatever follows one from being
    // half-read by one reader and dropped by the next.
    if (auto nul = text.find('\0'); nul != std::string::npos)
        throw JsonError(source + ": not valid JSON (a NUL byte at byte " + std::to_string(nul + 1) + ")");
    try {
        nlohmann::json result;
        DepthLimitedDocument document(result, source);
        nlohmann::json::sax_parse(text, &document);
        return result;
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
