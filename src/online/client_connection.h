#pragma once
// The game's side of a connection to a game server: one WebSocket, read by polling from the frame
// loop, so that nothing here ever blocks a frame. The desktop opens it with Boost.Beast on a thread
// of its own, the page with the browser's WebSocket; tests hand in a double.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "online/server_address.h"

namespace online {

struct ConnectionEvent {
    enum class Kind { Opened, Message, Closed };
    Kind kind = Kind::Message;
    std::string text;  // the message, or why the connection closed or never opened
};

class ClientConnection {
public:
    virtual ~ClientConnection() = default;
    // Queued; sent once the connection is open, in order. Nothing is sent after a close.
    virtual void Send(std::string text) = 0;
    // What happened since the last call, oldest first. After a Closed event nothing more comes.
    virtual std::vector<ConnectionEvent> Poll() = 0;
};

// Opens a connection to `url` (ws://HOST:PORT/PATH); a bad address arrives as a Closed event.
using ConnectionOpener = std::function<std::unique_ptr<ClientConnection>(const std::string& url)>;

// The platform's own connection (Beast on the desktop, the browser's WebSocket in the page).
std::unique_ptr<ClientConnection> OpenConnection(const std::string& url);

// The server the game talks to when the setting names none: on the desktop the local server's
// port, in the page the page's own host on port 8090, with wss:// when the page came over https.
std::string DefaultServerAddress();

// The page's own address with `?room=CODE`, which opens the page straight into the join panel;
// empty on the desktop (an invitation there is the code alone).
std::string InvitationLink(const std::string& code);

}  // namespace online
