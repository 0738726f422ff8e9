/*
 * Makes room codes from random bits and reads typed ones back; both readers fold characters the
 * same way, but ReadRoomCode rejects a character that stands for nothing, while RoomCodeFieldText
 * skips it.
 */
#include "online/room_code.h"

namespace online {

std::string RoomCodeFromBits(std::uint32_t bits) {
    std::string code;
    for (size_t k = 0; k < kCodeLength; ++k) {
        // The lowest five bits pick one of the 32 characters, so the first character comes from
        // the lowest bits: 33 gives '1' (33 & 31), then '1' (33 >> 5), then four '0'.
        code.push_back(kCodeAlphabet[bits & 31u]);
        bits >>= 5;
    }
    return code;
}

namespace {

// The code character a typed one stands for (upper case, O as 0, I and L as 1), or 0 for none.
char CodeCharacter(char c) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c == 'O') c = '0';
    if (c == 'I' || c == 'L') c = '1';
    return kCodeAlphabet.find(c) == std::string_view::npos ? 0 : c;
}

}  // namespace

std::optional<std::string> ReadRoomCode(std::string_view typed) {
    if (typed.size() > 64) return std::nullopt;
    std::string code;
    for (char c : typed) {
        if (c == ' ' || c == '-') continue;
        const char k = CodeCharacter(c);
        if (!k) return std::nullopt;
        code.push_back(k);
    }
    if (code.size() != kCodeLength) return std::nullopt;
    return code;
}

std::string RoomCodeFieldText(std::string_view typed) {
    std::string code;
    for (char c : typed) {
        if (code.size() == kCodeLength) break;
        if (const char k = CodeCharacter(c)) code.push_back(k);
    }
    return code;
}

}  // namespace online
