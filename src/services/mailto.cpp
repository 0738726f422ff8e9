/*
 * Turns arbitrary text into a mailto: address by escaping it byte by byte, so that the ? and &
 * written in MailtoAddress stay the only separators.
 */
#include "services/mailto.h"

namespace services {

std::string PercentEncode(const std::string& text, const std::string& keep) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // The byte must be unsigned: a negative one would make c >> 4 index before kHex. The UTF-8
    // bytes C3 A9 become %C3%A9.
    for (unsigned char c : text) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '.' || c == '_' || c == '~' || (c != 0 && keep.find(static_cast<char>(c)) != std::string::npos);
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

std::string MailtoAddress(const std::string& address, const std::string& subject, const std::string& body) {
    return "mailto:" + PercentEncode(address, "@") + "?subject=" + PercentEncode(subject) + "&body=" + PercentEncode(body);
}

}  // namespace services
