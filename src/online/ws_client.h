#pragma once
// A WebSocket client connection on an io_context (Boost.Beast stays in ws_client.cpp): the bot's
// link to a server. Callbacks come on the io_context's thread.
#include <boost/asio/io_context.hpp>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace online {

struct WsUrl {
    std::string host;
    std::string port;
    std::string path = "/";
};
// "ws://HOST:PORT/PATH"; nothing for anything else (TLS is the proxy's: no wss here).
bool ReadWsUrl(const std::string& text, WsUrl* url);

class WsClient {
public:
    struct Events {
        std::function<void()> open;
        std::function<void(std::string_view text)> text;
        std::function<void()> closed;  // also when the connection could not be made
    };
    // Connects at once; `events` are called until the connection ends (then no more).
    static std::shared_ptr<WsClient> Connect(boost::asio::io_context& io, const WsUrl& url, Events events);
    virtual ~WsClient() = default;
    virtual void Send(std::string text) = 0;
    virtual void Close() = 0;
};

}  // namespace online
