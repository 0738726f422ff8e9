#pragma once
// What the two standard libraries the game is built with differ in. The desktop build uses
// libstdc++, which has all of C++20 used here; the browser build uses emscripten's libc++ 14,
// which has coroutines only under std::experimental and no floating-point std::from_chars.
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>
#include <system_error>

#if __has_include(<coroutine>) && !defined(_LIBCPP_VERSION)
#include <coroutine>
namespace compat {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace compat
#elif __has_include(<coroutine>) && defined(_LIBCPP_VERSION) && _LIBCPP_VERSION >= 15000
#include <coroutine>
namespace compat {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace compat
#else
#include <experimental/coroutine>
namespace compat {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace compat
#endif

namespace compat {

// std::from_chars for a double (plain decimal or exponent form, no leading space or '+'), also
// where the library lacks it.
inline std::from_chars_result from_chars(const char* first, const char* last, double& value) {
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 17000
    // strtod takes more than from_chars does (spaces, '+', hex): refuse those first.
    if (first == last || *first == ' ' || *first == '\t' || *first == '\n' || *first == '+')
        return {first, std::errc::invalid_argument};
    const std::string text(first, last);  // strtod needs a terminated string
    if (text.find_first_of("xX") != std::string::npos) return {first, std::errc::invalid_argument};
    char* end = nullptr;
    errno = 0;
    double parsed = std::strtod(text.c_str(), &end);
    if (end == text.c_str()) return {first, std::errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    if (errno == ERANGE) return {stop, std::errc::result_out_of_range};
    value = parsed;
    return {stop, std::errc()};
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
