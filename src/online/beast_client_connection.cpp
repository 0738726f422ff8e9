// The desktop's connection: Boost.Beast's WebSocket client on a thread and io_context of its own.
// The frame loop only ever takes the queued events under a mutex. (Beast is costly to compile:
// keep it in this one file.)
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <deque>
#include <mutex>
#include <thread>

#include "online/client_connection.h"

namespace online {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

// Messages from a server are small; anything larger is refused by the stream.
constexpr std::size_t kMaxMessageBytes = 64 * 1024;

class BeastConnection final : public ClientConnection {
public:
    explicit BeastConnection(const std::string& url) {
        ServerAddress address;
        if (!ParseServerAddress(url, address)) {
            Push(ConnectionEvent::Kind::Closed, "not a ws:// address: " + url);
            return;
        }
        if (address.secure) {
            // TLS is left to the proxy in front of the servers; the desktop talks plain ws://.
            Push(ConnectionEvent::Kind::Closed, "wss:// is not supported by the desktop game: use ws://");
            return;
        }
        address_ = address;
        ws_.read_message_max(kMaxMessageBytes);
        thread_ = std::thread([this] { Run(); });
    }

    ~BeastConnection() override {
        // What was sent last (a "leave") still goes out before the socket closes.
        asio::post(io_, [this] {
            closing_ = true;
            if (!open_ || writes_.empty()) CloseSocket();
        });
        if (thread_.joinable()) thread_.join();
    }

    void Send(std::string text) override {
        asio::post(io_, [this, text = std::move(text)]() mutable {
            if (closed_) return;
            writes_.push_back(std::move(text));
            if (open_ && writes_.size() == 1) WriteNext();
        });
    }

    std::vector<ConnectionEvent> Poll() override {
        std::lock_guard lock(mutex_);
        std::vector<ConnectionEvent> out(events_.begin(), events_.end());
        events_.clear();
        return out;
    }

private:
    void Run() {
        resolver_.async_resolve(address_.host, address_.port, [this](beast::error_code ec, tcp::resolver::results_type found) {
            if (ec) return Fail("cannot find " + address_.host + ": " + ec.message());
            beast::get_lowest_layer(ws_).expires_after(std::chrono::seconds(10));
            beast::get_lowest_layer(ws_).async_connect(found, [this](beast::error_code ec, tcp::endpoint) {
                if (ec) return Fail("cannot connect: " + ec.message());
                beast::get_lowest_layer(ws_).expires_never();
                // A server that stops answering (a cable pulled, a machine gone) is noticed by pings.
                websocket::stream_base::timeout timeouts = websocket::stream_base::timeout::suggested(beast::role_type::client);
                timeouts.idle_timeout = std::chrono::seconds(20);
                timeouts.keep_alive_pings = true;
                ws_.set_option(timeouts);
                ws_.async_handshake(address_.host + ":" + address_.port, address_.path, [this](beast::error_code ec) {
                    if (ec) return Fail("no WebSocket handshake: " + ec.message());
                    open_ = true;
                    Push(ConnectionEvent::Kind::Opened, "");
                    if (!writes_.empty()) WriteNext();
                    ReadNext();
                });
            });
        });
        io_.run();
    }

    void ReadNext() {
        ws_.async_read(buffer_, [this](beast::error_code ec, std::size_t) {
            if (ec) return Fail(ec == websocket::error::closed ? "closed by the server" : ec.message());
            Push(ConnectionEvent::Kind::Message, beast::buffers_to_string(buffer_.data()));
            buffer_.consume(buffer_.size());
            ReadNext();
        });
    }

    void WriteNext() {
        ws_.text(true);
        ws_.async_write(asio::buffer(writes_.front()), [this](beast::error_code ec, std::size_t) {
            if (ec) return Fail(ec.message());
            writes_.pop_front();
            if (!writes_.empty()) WriteNext();
            else if (closing_) CloseSocket();
        });
    }

    void CloseSocket() {
        beast::error_code ignored;
        beast::get_lowest_layer(ws_).socket().close(ignored);
        resolver_.cancel();
        // The stream's ping timer would keep the thread up to its next tick.
        if (closing_) io_.stop();
    }

    void Fail(const std::string& why) {
        if (closed_) return;
        closed_ = true;
        open_ = false;
        writes_.clear();
        CloseSocket();
        if (!closing_) Push(ConnectionEvent::Kind::Closed, why);
    }

    void Push(ConnectionEvent::Kind kind, std::string text) {
        std::lock_guard lock(mutex_);
        events_.push_back({kind, std::move(text)});
    }

    ServerAddress address_;
    asio::io_context io_;
    tcp::resolver resolver_{io_};
    websocket::stream<beast::tcp_stream> ws_{io_};
    beast::flat_buffer buffer_;
    std::deque<std::string> writes_;  // the front one is being written
    bool open_ = false, closed_ = false, closing_ = false;  // used on the connection's thread only
    std::thread thread_;
    std::mutex mutex_;
    std::deque<ConnectionEvent> events_;
};

}  // namespace

std::unique_ptr<ClientConnection> OpenConnection(const std::string& url) { return std::make_unique<BeastConnection>(url); }

std::string DefaultServerAddress() { return "ws://127.0.0.1:8090/"; }

std::string InvitationLink(const std::string&) { return ""; }

}  // namespace online
