#pragma once
// Room codes: 6 characters from an alphabet without look-alikes, shared by the server (which draws
// them) and the game (which reads what a person typed).
#include <optional>
#include <string>
#include <string_view>

namespace online {

// Digits and capitals without I, L, O and U: no two look alike.
inline constexpr std::string_view kRoomCodeAlphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
inline constexpr int kRoomCodeLength = 6;

// A typed code in its one spelling: upper case, O read as 0, I and L as 1, spaces and dashes
// dropped. Nothing when what is left is not 6 characters of the alphabet.
std::optional<std::string> ReadRoomCode(std::string_view typed);

// What a code field keeps of typed text: the characters that can be part of a code, in the code's
// spelling, at most 6 (so a field shows what will be sent as it is typed).
std::string RoomCodeFieldText(std::string_view typed);

}  // namespace online
