/*
 * Joins the share texts exactly as given, so a message that needs a gap before the game line must
 * end with one.
 */
#include "services/share_text.h"

namespace services {

std::string GameLine(const std::string& storePageAddress) {
    return std::string(kGameName) + " : Download And Play. \n\nFor Android : " + storePageAddress;
}

std::string ShareTextWithGameLine(const std::string& message, const std::string& storePageAddress) {
    return message + GameLine(storePageAddress);
}

}  // namespace services
