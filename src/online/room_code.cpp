#include "online/room_code.h"

namespace online {

namespace {

// The code character a typed character stands for, or 0 when it stands for none.
char CodeCharacter(char c) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c == 'O') return '0';
    if (c == 'I' || c == 'L') return '1';
    return kRoomCodeAlphabet.find(c) == std::string_view::npos ? 0 : c;
}

bool Ignored(char c) { return c == ' ' || c == '-'; }

}  // namespace

std::optional<std::string> ReadRoomCode(std::string_view typed) {
    std::string code;
    for (char c : typed) {
        if (Ignored(c)) continue;
        const char k = CodeCharacter(c);
        if (!k || code.size() == kRoomCodeLength) return std::nullopt;
        code.push_back(k);
    }
    if (code.size() != kRoomCodeLength) return std::nullopt;
    return code;
}

std::string RoomCodeFieldText(std::string_view typed) {
    std::string code;
    for (char c : typed) {
        if (code.size() == kRoomCodeLength) break;
        if (const char k = CodeCharacter(c)) code.push_back(k);
    }
    return code;
}

}  // namespace online
