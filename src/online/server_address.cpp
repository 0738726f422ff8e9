/*
 * Takes a server URL apart into scheme, host, port and path by hand and checks the characters of
 * each; the caller's struct is written only after every check has passed, so a refused URL leaves
 * it as it was.
 */
#include "online/server_address.h"

#include <cctype>
#include <string>

namespace online {

bool ParseServerAddress(const std::string& url, ServerAddress& out) {
    ServerAddress a;
    std::string rest;
    if (url.rfind("ws://", 0) == 0) {
        rest = url.substr(5);
    } else if (url.rfind("wss://", 0) == 0) {
        a.secure = true;
        rest = url.substr(6);
    } else {
        return false;
    }
    const size_t slash = rest.find('/');
    const std::string hostPort = rest.substr(0, slash);
    a.path = slash == std::string::npos ? "/" : rest.substr(slash);
    // The last colon counts, so a bracketed host may hold colons of its own: "[a::b]:8090" gives
    // "[a::b]" and "8090".
    const size_t colon = hostPort.rfind(':');
    if (colon == std::string::npos) {
        a.host = hostPort;
        a.port = a.secure ? "443" : "80";
    } else {
        a.host = hostPort.substr(0, colon);
        a.port = hostPort.substr(colon + 1);
    }
    if (a.host.empty() || a.port.empty() || a.port.size() > 5) return false;
    for (char c : a.port)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    // Five digits at most get here, so stoi() cannot overflow; 99999 is refused by the range.
    if (std::stoi(a.port) < 1 || std::stoi(a.port) > 65535) return false;
    for (char c : a.host)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '[' || c == ']' || c == ':'))
            return false;
    for (char c : a.path)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return false;
    out = a;
    return true;
}

}  // namespace online
