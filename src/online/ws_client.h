#pragma once
// A WebSocket client connection on an io_context (Boost.Beast stays in ws_client.cpp): the bot's
// link to a server. Callbacks come on the io_context's thread.
#include <boost/asio/io_context.hpp>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "online/server_address.h"

namespace online {


class WsClient {
public:
    struct Events {
        std::function<void()> open;
        std::function<void(std::string_view text)> text;
        std::function<void()> closed;  // also when the connection could not be made
    };
    // Connects at once; `events` are called until the connection ends (then no more).
    static std::shared_ptr<WsClient> Connect(boost::asio::io_context& io, const ServerAddress& url, Events events);
    virtual ~WsClient() = default;
    virtual void Send(std::string text) = 0;
    virtual void Close() = 0;
    // Drops the connection at once and calls nothing more (what is pending ends unheard).
    virtual void Abort() = 0;
};

}  // namespace online
