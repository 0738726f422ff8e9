// The JSON record reader: what parses, and how each key converts to the type asked for.
#include <gtest/gtest.h>

#include <variant>

#include "engine/json_reader.h"

namespace {

using engine::JsonError;
using engine::ParseJson;
using engine::ReadKey;

// The error text of `read`, or "" when it did not throw.
template <class F>
std::string ErrorOf(F&& read) {
    try {
        // Only JsonError is turned into text. An exception of another type leaves this helper and
        // fails the running test, so a reader that throws the wrong type can't pass as a matching
        // message.
        read();
    } catch (const JsonError& e) {
        return e.what();
    }
    return "";
}

// Each refusal is compared with the whole message, so the file name, the byte position and the
// limit in the wording are all pinned. A change of wording in the reader has to be repeated here.
TEST(JsonReader, ParseRefusesWhatIsNotOneJsonDocument) {
    struct Case {
        std::string text;
        const char* says;
    };
    // Byte positions count from 1. The first text holds 6 bytes, so its input runs out at byte 7;
    // in both NUL cases 8 bytes come before the NUL, which makes it byte 9. Those two strings are
    // built with an explicit length (17 and 12) because a plain literal would end at the NUL. The
    // last text opens 100000 objects and closes none, yet the depth is what must be reported, not
    // the missing end.
    const Case cases[] = {
        {"{\"a\": ", "level.json: not valid JSON (byte 7)"},
        {"{\"a\": 9e990}", "level.json: not valid JSON (a number is too large)"},
        {"{\"a\": -9e990}", "level.json: not valid JSON (a number is too large)"},
        {std::string("{\"a\": 1}\0{\"b\": 2}", 17), "level.json: not valid JSON (a NUL byte at byte 9)"},
        {std::string("{\"a\": \"x\0y\"}", 12), "level.json: not valid JSON (a NUL byte at byte 9)"},
        {std::string(65, '[') + std::string(65, ']'), "level.json: nested deeper than 64 levels"},
        {[] { std::string t; for (int i = 0; i < 100000; ++i) t += "{\"a\":"; return t; }(), "level.json: nested deeper than 64 levels"},
    };
    for (const Case& c : cases) {
        // The text is cut to 40 characters for the failure output, since the deepest case is
        // 500,000 characters long.
        EXPECT_EQ(ErrorOf([&] { ParseJson(c.text, "level.json"); }), c.says) << c.text.substr(0, 40);
    }
    // The exact limit: 64 levels parse, while 65 are refused in the table above.
    EXPECT_NO_THROW(ParseJson(std::string(64, '[') + std::string(64, ']'), "level.json"));
    EXPECT_NO_THROW(ParseJson("{\"a\": {\"b\": [1, 2, {\"c\": 1e308}]}}", "level.json"));
}

TEST(JsonReader, KeysConvertOnlyWhenTheValueIsExactlyOfTheType) {
    using Expected = std::variant<long long, unsigned long long, double, bool, std::string>;
    struct Case {
        std::string json;    // the value of key "k"
        const char* type;    // int, unsigned, int64, uint64, uint8, float, double, bool, string
        Expected value;      // when it reads
        const char* error;   // the message's end when it does not ("" when it reads)
    };
    // A value written with a point or an exponent is no whole number even when its fraction is
    // zero, so 4.0 and 2e10 fail on type before range matters. Range is judged on the value as
    // written: 18446744073709551615 cast to a signed 64-bit type would become -1, and -1 cast to
    // unsigned would become 4294967295, so converting first would hide both faults. The smallest
    // int64 is spelled as a subtraction because 9223372036854775808 doesn't fit a long long
    // literal.
    const Case cases[] = {
        {"4", "int", 4LL, ""},
        {"-2147483648", "int", -2147483648LL, ""},
        {"2147483647", "int", 2147483647LL, ""},
        {"4.5", "int", 0LL, "must be a whole number, not 4.5"},
        {"4.0", "int", 0LL, "must be a whole number, not 4.0"},
        {"true", "int", 0LL, "must be a whole number, not true"},
        {"\"7\"", "int", 0LL, "must be a whole number, not \"7\""},
        {"null", "int", 0LL, "must be a whole number, not null"},
        {"2e10", "int", 0LL, "must be a whole number, not 20000000000.0"},
        {"1e20", "int64", 0LL, "must be a whole number, not 1e+20"},
        {"8427387904", "int", 0LL, "is out of range (8427387904; from -2147483648 to 2147483647)"},
        {"2147483648", "int", 0LL, "is out of range (2147483648; from -2147483648 to 2147483647)"},
        {"18446744073709551615", "int", 0LL, "is out of range (18446744073709551615; from -2147483648 to 2147483647)"},
        {"18446744073709551615", "int64", 0LL, "is out of range (18446744073709551615; from -9223372036854775808 to 9223372036854775807)"},
        {"18446744073709551615", "uint64", 18446744073709551615ULL, ""},
        {"-9223372036854775808", "int64", static_cast<long long>(-9223372036854775807LL - 1), ""},
        {"-1", "unsigned", 0ULL, "is out of range (-1; from 0 to 4294967295)"},
        {"-1", "uint64", 0ULL, "is out of range (-1; from 0 to 18446744073709551615)"},
        {"256", "uint8", 0ULL, "is out of range (256; from 0 to 255)"},
        {"255", "uint8", 255ULL, ""},
        {"4.5", "double", 4.5, ""},
        {"3", "double", 3.0, ""},
        {"1e308", "double", 1e308, ""},
        {"1e39", "float", 0.0, "is out of range (1e+39)"},
        {"true", "double", 0.0, "must be a number, not true"},
        {"true", "bool", true, ""},
        {"1", "bool", false, "must be true or false, not 1"},
        {"\"x\\u001b[2J\"", "string", std::string("x\x1b[2J"), ""},
        {"5", "string", std::string(), "must be a text, not 5"},
        {"\"" + std::string(100, 'a') + "\"", "int", 0LL, "must be a whole number, not \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json + " as " + c.type);
        auto doc = ParseJson(std::string("{\"k\": ") + c.json + "}", "level.json");
        Expected got;
        // A refused read throws before the assignment, so `got` keeps its default and only the
        // error text is compared.
        std::string error = ErrorOf([&] {
            // Each result is cast to one of the variant's own alternatives, as a plain int or
            // unsigned would not pick one unambiguously. A type name that matches no branch is
            // read as a string.
            std::string t = c.type;
            if (t == "int") got = static_cast<long long>(ReadKey<int>(doc, "k", "level.json"));
            else if (t == "int64") got = static_cast<long long>(ReadKey<std::int64_t>(doc, "k", "level.json"));
            else if (t == "unsigned") got = static_cast<unsigned long long>(ReadKey<unsigned>(doc, "k", "level.json"));
            else if (t == "uint64") got = static_cast<unsigned long long>(ReadKey<std::uint64_t>(doc, "k", "level.json"));
            else if (t == "uint8") got = static_cast<unsigned long long>(ReadKey<std::uint8_t>(doc, "k", "level.json"));
            else if (t == "double") got = ReadKey<double>(doc, "k", "level.json");
            else if (t == "float") got = static_cast<double>(ReadKey<float>(doc, "k", "level.json"));
            else if (t == "bool") got = ReadKey<bool>(doc, "k", "level.json");
            else got = ReadKey<std::string>(doc, "k", "level.json");
        });
        // An empty `error` marks a case that must read; any other text marks a refusal.
        if (*c.error) {
            EXPECT_EQ(error, std::string("level.json: key \"k\" ") + c.error);
        } else {
            EXPECT_EQ(error, "");
            // Variants are equal only when they hold the same alternative, so a signed case needs
            // an LL value and an unsigned one ULL.
            EXPECT_EQ(got, c.value);
        }
    }
}

TEST(JsonReader, MissingKeysAndNonObjectsAreNamed) {
    auto doc = ParseJson("{\"seats\": 4}", "levels/3.json");
    EXPECT_EQ(ErrorOf([&] { ReadKey<int>(doc, "moves", "levels/3.json"); }), "levels/3.json: missing key \"moves\"");
    auto list = ParseJson("[1, 2]", "levels/3.json");
    // With an array at the top the complaint is about the document, so the message names the file
    // but not the key asked for.
    EXPECT_EQ(ErrorOf([&] { ReadKey<int>(list, "seats", "levels/3.json"); }), "levels/3.json: expected an object");
}

}  // namespace
