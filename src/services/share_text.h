#pragma once
// The game's share texts: the game line (the name, an invitation and the store page address) and
// a message followed by it.
#include <string>

namespace services {

// The name shared texts and the share sheet carry.
inline constexpr const char* kGameName = "Ludo";

// "Ludo : Download And Play. \n\nFor Android : " followed by the store page address.
std::string GameLine(const std::string& storePageAddress);
// `message` directly followed by the game line, without a separator.
std::string ShareTextWithGameLine(const std::string& message, const std::string& storePageAddress);

}  // namespace services
