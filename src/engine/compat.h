#pragma once
// What the two standard libraries the game is built with differ in. The desktop build uses
// libstdc++, which has all of C++20 used here; the browser build uses emscripten's libc++ 14,
// which has coroutines only under std::experimental and no floating-point std::from_chars.
#include <cctype>
#include <cerrno>
#include <cmath>
#include <charconv>
#include <cstdlib>
#include <string>
#include <system_error>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 15000
#include <experimental/coroutine>
namespace compat {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace compat
#else
#include <coroutine>
namespace compat {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace compat
#endif

namespace compat {

// std::from_chars for a double made of strtod: the same answers for the same text (no leading
// space or '+', no hex, decimal and exponent forms, "inf" and "nan"). Used where the library
// lacks the real one; the tests hold it to the real one on the desktop.
inline std::from_chars_result FromCharsByStrtod(const char* first, const char* last, double& value) {
    if (first == last || std::isspace(static_cast<unsigned char>(*first)) || *first == '+')
        return {first, std::errc::invalid_argument};
    std::string text(first, last);  // strtod needs a terminated string
    text = text.substr(0, text.find_first_of("xX"));  // from_chars reads "0x1" as 0 followed by "x1"
    char* end = nullptr;
    errno = 0;
    double parsed = std::strtod(text.c_str(), &end);
    if (end == text.c_str()) return {first, std::errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    // strtod also says ERANGE for a subnormal result, which from_chars takes.
    if (errno == ERANGE && (parsed == 0 || parsed == HUGE_VAL || parsed == -HUGE_VAL))
        return {stop, std::errc::result_out_of_range};
    value = parsed;
    return {stop, std::errc()};
}

inline std::from_chars_result from_chars(const char* first, const char* last, double& value) {
#ifdef _LIBCPP_VERSION
    return FromCharsByStrtod(first, last, value);
#else
    return std::from_chars(first, last, value);
#endif
}

// Whole numbers go straight to the standard library, which has them everywhere.
template <class T>
inline std::from_chars_result from_chars(const char* first, const char* last, T& value) {
    return std::from_chars(first, last, value);
}

}  // namespace compat
