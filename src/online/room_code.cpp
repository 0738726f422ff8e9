#include "online/room_code.h"

namespace online {

std::string RoomCodeFromBits(std::uint32_t bits) {
    std::string code;
    for (size_t k = 0; k < kCodeLength; ++k) {
        code.push_back(kCodeAlphabet[bits & 31u]);
        bits >>= 5;
    }
    return code;
}

std::optional<std::string> ReadRoomCode(std::string_view typed) {
    if (typed.size() > 64) return std::nullopt;
    std::string code;
    for (char c : typed) {
        if (c == ' ' || c == '-') continue;
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c == 'O') c = '0';
        if (c == 'I' || c == 'L') c = '1';
        if (kCodeAlphabet.find(c) == std::string_view::npos) return std::nullopt;
        code.push_back(c);
    }
    if (code.size() != kCodeLength) return std::nullopt;
    return code;
}

}  // namespace online
