#pragma once
// Room codes: six characters from an alphabet without look-alikes, read leniently when typed.
// The server and the game's online client share these.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace online {

// Digits and capitals without I, L, O and U: no two look alike.
inline constexpr std::string_view kCodeAlphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
inline constexpr size_t kCodeLength = 6;

// A code from 30 random bits (5 per character, so every character is equally likely); the
// caller draws them from a strong source.
std::string RoomCodeFromBits(std::uint32_t bits);

// A code as typed: upper-cased, O read as 0, I and L as 1, spaces and dashes dropped. Nothing
// when what is left is not six characters of the alphabet.
std::optional<std::string> ReadRoomCode(std::string_view typed);

// What a code field keeps of typed text as it is typed: the characters that stand for code
// characters, in the code's spelling, at most six.
std::string RoomCodeFieldText(std::string_view typed);

}  // namespace online
