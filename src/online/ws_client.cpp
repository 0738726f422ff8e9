/*
 * Runs one client connection as a chain of callbacks: resolve, TCP connect, WebSocket handshake,
 * then reads that each start the next. Outgoing texts wait in a queue with one write under way at
 * a time. A failure at any step leads to End(), which reports the end at most once. Pending
 * callbacks hold a shared pointer to the client, so it lives until the last of them has run.
 */
#include "online/ws_client.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <deque>

#include "online/protocol.h"

namespace online {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

class BeastClient final : public WsClient, public std::enable_shared_from_this<BeastClient> {
public:
    BeastClient(net::io_context& io, ServerAddress url, Events events)
        : resolver_(io), ws_(io), url_(std::move(url)), events_(std::move(events)) {}

    void Start() {
        resolver_.async_resolve(url_.host, url_.port, [self = shared_from_this()](beast::error_code ec, tcp::resolver::results_type r) {
            if (ec) return self->End();
            beast::get_lowest_layer(self->ws_).expires_after(std::chrono::seconds(10));
            beast::get_lowest_layer(self->ws_).async_connect(r, [self](beast::error_code ec, const tcp::endpoint&) {
                if (ec) return self->End();
                beast::error_code ignored;
                beast::get_lowest_layer(self->ws_).socket().set_option(tcp::no_delay(true), ignored);
                // The 10 seconds covered the TCP connect alone. From here the WebSocket layer
                // keeps its own timeouts, and the two must not run together.
                beast::get_lowest_layer(self->ws_).expires_never();
                self->ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
                self->ws_.read_message_max(kMaxServerMessageBytes);
                self->ws_.async_handshake(self->url_.host + ":" + self->url_.port, self->url_.path, [self](beast::error_code ec) {
                    if (ec) return self->End();
                    self->open_ = true;
                    if (self->events_.open) self->events_.open();
                    self->Read();
                });
            });
        });
    }

    void Send(std::string text) override {
        if (!open_ || ended_) return;
        queue_.push_back(std::move(text));
        // A size of one means that no write is under way, since a text being written stays at the
        // front until its callback pops it.
        if (queue_.size() == 1) Write();
    }

    void Close() override {
        if (!open_ || ended_ || closing_) return;
        closing_ = true;
        ws_.async_close(websocket::close_code::normal, [self = shared_from_this()](beast::error_code) { self->End(); });
    }

    // With ended_ set, the cancelled operations come back to an End() that returns at once, so
    // `closed` is not called.
    void Abort() override {
        ended_ = true;  // the queue stays: a write on its way still reads its front
        events_ = {};
        resolver_.cancel();
        beast::error_code ignored;
        beast::get_lowest_layer(ws_).socket().close(ignored);
    }

private:
    void Read() {
        ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, size_t) {
            if (ec) return self->End();
            const auto data = self->buffer_.cdata();
            if (self->events_.text) self->events_.text(std::string_view(static_cast<const char*>(data.data()), data.size()));
            // The handler was given a view into this buffer, so it has to copy what it wants to
            // keep.
            self->buffer_.consume(self->buffer_.size());
            if (!self->ended_) self->Read();
        });
    }

    void Write() {
        ws_.text(true);
        ws_.async_write(net::buffer(queue_.front()), [self = shared_from_this()](beast::error_code ec, size_t) {
            if (ec) return self->End();
            self->queue_.pop_front();
            if (!self->queue_.empty()) self->Write();
        });
    }

    void End() {
        if (ended_) return;
        ended_ = true;  // the queue stays: a write on its way still reads its front
        beast::error_code ignored;
        beast::get_lowest_layer(ws_).socket().close(ignored);
        // Moved out first because the next line clears the handlers; called last, when the client
        // already counts as ended and a Send() from the handler does nothing.
        auto closed = std::move(events_.closed);
        events_ = {};
        if (closed) closed();
    }

    tcp::resolver resolver_;
    websocket::stream<beast::tcp_stream> ws_;
    ServerAddress url_;
    Events events_;
    beast::flat_buffer buffer_;
    std::deque<std::string> queue_;
    bool open_ = false, ended_ = false, closing_ = false;
};

}  // namespace

std::shared_ptr<WsClient> WsClient::Connect(net::io_context& io, const ServerAddress& url, Events events) {
    auto c = std::make_shared<BeastClient>(io, url, std::move(events));
    // Not done in the constructor: shared_from_this() works only once a shared_ptr owns the
    // object.
    c->Start();
    return c;
}

}  // namespace online
