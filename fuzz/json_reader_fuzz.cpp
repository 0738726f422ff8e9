// The JSON record reader on any bytes: parsing either gives a value or a JsonError, and reading
// any key as any type gives a value that is exactly the JSON number, text or boolean, or a
// JsonError naming the key. No other exception, and no undefined conversion (UBSan).
#include <cstdint>
#include <cstdlib>

#include "engine/json_reader.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

template <class T>
void TryRead(const nlohmann::json& object, const std::string& key) {
    try {
        T value = engine::ReadKey<T>(object, key, "fuzz");
        const nlohmann::json& raw = object.at(key);
        if constexpr (std::is_same_v<T, bool>) Check(raw.is_boolean() && raw.get<bool>() == value);
        else if constexpr (std::is_integral_v<T>)
            Check(raw.is_number_integer() && (raw.is_number_unsigned() ? raw.get<std::uint64_t>() == static_cast<std::uint64_t>(value)
                                                                       : raw.get<std::int64_t>() == static_cast<std::int64_t>(value)));
        else if constexpr (std::is_same_v<T, std::string>) Check(raw.is_string() && raw.get<std::string>() == value);
        else Check(raw.is_number());
    } catch (const engine::JsonError& e) {
        Check(std::string(e.what()).rfind("fuzz: key \"", 0) == 0);
    }
}

void ReadEveryKey(const nlohmann::json& object, int depth) {
    if (!object.is_object()) return;
    for (auto& [key, value] : object.items()) {
        TryRead<int>(object, key);
        TryRead<unsigned>(object, key);
        TryRead<std::int64_t>(object, key);
        TryRead<std::uint64_t>(object, key);
        TryRead<std::uint8_t>(object, key);
        TryRead<short>(object, key);
        TryRead<double>(object, key);
        TryRead<float>(object, key);
        TryRead<bool>(object, key);
        TryRead<std::string>(object, key);
        engine::ShortJsonText(value);
        if (depth < 3) ReadEveryKey(value, depth + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    nlohmann::json doc;
    try {
        doc = engine::ParseJson(text, "fuzz");
    } catch (const engine::JsonError& e) {
        Check(std::string(e.what()).rfind("fuzz: ", 0) == 0);
        return 0;
    }
    ReadEveryKey(doc, 0);
    if (doc.is_array())
        for (auto& element : doc) ReadEveryKey(element, 1);
    if (doc.is_object() && !doc.contains("missing-key")) {
        try {
            engine::ReadKey<int>(doc, "missing-key", "fuzz");
            Check(false);
        } catch (const engine::JsonError& e) {
            Check(std::string(e.what()) == "fuzz: missing key \"missing-key\"");
        }
    }
    return 0;
}
