#include "services/share_text.h"

#include "challenge/challenge_ui_handler.h"

namespace services {

std::string GameLine(const std::string& storePageAddress) {
    return ChallengeUIHandler::gameName + " : Download And Play. \n\nFor Android : " + storePageAddress;
}

std::string ShareTextWithGameLine(const std::string& message, const std::string& storePageAddress) {
    return message + GameLine(storePageAddress);
}

}  // namespace services
