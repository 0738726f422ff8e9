#pragma once
// A game server's address, as the game's setting and ludo-bot's --server name it.
#include <string>

namespace online {

// The parts of a ws:// or wss:// address; nothing when it is not one.
struct ServerAddress {
    bool secure = false;
    std::string host, port, path;
};
bool ParseServerAddress(const std::string& url, ServerAddress& out);

}  // namespace online
