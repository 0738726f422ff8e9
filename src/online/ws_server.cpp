/*
 * Serves rooms over WebSocket with one io_context, acceptor and room service per thread, all on
 * the same port. An accepted socket is first read as an HTTP request: an upgrade moves it into a
 * WebSocket session, anything else gets one plain text answer. The session hands frames to its
 * worker's room service and queues what the service sends back. A connection stays with the worker
 * that accepted it, so its handlers run on one thread and take no locks. The calling thread runs
 * the first worker and joins the others once a signal has stopped them all.
 */
#include "online/ws_server.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <cstdio>
#include <deque>
#include <memory>
#include <thread>
#include <vector>

namespace online {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

constexpr size_t kMaxQueuedSends = 512;  // a client that reads nothing is dropped, not buffered without end

class WsSession final : public Peer {
public:
    WsSession(tcp::socket&& socket, RoomService& service, std::string address)
        : ws_(std::move(socket)), service_(service), address_(std::move(address)) {}

    void Run(http::request<http::string_body> request) {
        // 15 seconds for the handshake and 60 for a silent connection; the last value turns on
        // pings, so a client that answers them but has nothing to say is kept.
        ws_.set_option(websocket::stream_base::timeout{std::chrono::seconds(15), std::chrono::seconds(60), true});
        ws_.read_message_max(kMaxClientMessageBytes);
        ws_.auto_fragment(false);
        ws_.async_accept(request, [self = Self()](beast::error_code ec) {
            // A failed handshake ends here: the session is not counted, the service never hears of
            // it, and it dies with this callback.
            if (ec) return;
            self->open_ = true;
            self->service_.CountConnection(1);
            self->Read();
        });
    }

    void Send(std::string text) override {
        if (ended_ || closing_) return;
        if (queue_.size() >= kMaxQueuedSends) return Close(true);
        queue_.push_back(std::move(text));
        if (queue_.size() == 1) Write();
    }

    // With texts still queued the close is only noted; the write callback that empties the queue
    // carries it out, so an error sent just before goes out first.
    void Close(bool policy) override {
        closeAfter_ = true;
        policy_ = policy;
        if (queue_.empty()) CloseNow();
    }

    const std::string& Address() const override { return address_; }

private:
    std::shared_ptr<WsSession> Self() { return std::static_pointer_cast<WsSession>(shared_from_this()); }

    void Read() {
        ws_.async_read(buffer_, [self = Self()](beast::error_code ec, size_t) {
            if (ec) return self->End();
            const auto data = self->buffer_.cdata();
            if (!self->ws_.got_text()) {
                self->buffer_.consume(self->buffer_.size());
                self->service_.OnMessage(self, std::string_view("\x01binary", 7));  // refused as not JSON
            } else {
                // The service gets a view into the read buffer, valid only until the consume()
                // below.
                self->service_.OnMessage(self, std::string_view(static_cast<const char*>(data.data()), data.size()));
                self->buffer_.consume(self->buffer_.size());
            }
            // The next read starts only after OnMessage() has returned, so one client's messages
            // reach the service in the order they came.
            if (!self->closing_ && !self->ended_) self->Read();
        });
    }

    void Write() {
        ws_.text(true);
        ws_.async_write(net::buffer(queue_.front()), [self = Self()](beast::error_code ec, size_t) {
            if (ec) {
                // What is left cannot be sent any more. The service is told of the end from the
                // read callback alone, through End().
                self->queue_.clear();
                return;
            }
            self->queue_.pop_front();
            if (!self->queue_.empty()) self->Write();
            else if (self->closeAfter_) self->CloseNow();
        });
    }

    void CloseNow() {
        if (closing_ || ended_) return;
        // Makes the close start only once, and stops Send() from queueing anything behind the
        // close frame.
        closing_ = true;
        ws_.async_close(policy_ ? websocket::close_code::policy_error : websocket::close_code::normal,
                        [self = Self()](beast::error_code) {});
    }

    void End() {
        if (ended_) return;
        // Guards the count as well: the 1 added in Run() must be taken off once only.
        ended_ = true;
        if (open_) service_.CountConnection(-1);
        service_.OnClosed(*this);
    }

    websocket::stream<beast::tcp_stream> ws_;
    RoomService& service_;
    std::string address_;
    beast::flat_buffer buffer_;
    std::deque<std::string> queue_;
    bool open_ = false, ended_ = false, closing_ = false, closeAfter_ = false, policy_ = false;
};

// The first request on a connection: a WebSocket upgrade, or the proxy's health check.
class HttpSession : public std::enable_shared_from_this<HttpSession> {
public:
    HttpSession(tcp::socket&& socket, RoomService& service, bool trustProxy)
        : stream_(std::move(socket)), service_(service), trustProxy_(trustProxy) {}

    // The client has 15 seconds for its whole request. A header over 8 KB, a body over 1 KB or a
    // timeout fails the read, and then nothing is answered: the socket closes as the last
    // reference to this object goes.
    void Run() {
        parser_.header_limit(8 * 1024);
        parser_.body_limit(1024);
        stream_.expires_after(std::chrono::seconds(15));
        http::async_read(stream_, buffer_, parser_, [self = shared_from_this()](beast::error_code ec, size_t) {
            if (!ec) self->OnRequest();
        });
    }

private:
    void OnRequest() {
        http::request<http::string_body> request = parser_.release();
        if (websocket::is_upgrade(request)) {
            beast::error_code ec;
            // If the client has gone already, `ec` is set and an all-zero address comes back
            // instead of an exception.
            std::string address = stream_.socket().remote_endpoint(ec).address().to_string();
            if (trustProxy_) {
                // The proxy appends the address it saw: the last entry is the one to trust.
                const std::string forwarded(request["X-Forwarded-For"]);
                const size_t comma = forwarded.rfind(',');
                // "a, b" gives " b", and the next line takes the space away; without a comma it is
                // the whole header.
                std::string last = forwarded.substr(comma == std::string::npos ? 0 : comma + 1);
                std::erase(last, ' ');
                // With no header, or an entry over 64 characters, the socket's own address stays.
                if (!last.empty() && last.size() <= 64) address = last;
            }
            stream_.expires_never();
            // From here the socket belongs to the WebSocket session, which sets its own timeouts;
            // this object goes when its read callback is done.
            tcp::socket socket = stream_.release_socket();
            socket.set_option(tcp::no_delay(true), ec);
            std::make_shared<WsSession>(std::move(socket), service_, std::move(address))->Run(std::move(request));
            return;
        }
        // Shared with the write callback, because async_write() keeps only a reference to the
        // response.
        auto response = std::make_shared<http::response<http::string_body>>();
        response->version(request.version());
        response->keep_alive(false);
        response->set(http::field::content_type, "text/plain");
        if (request.target() == "/health") {
            const bool up = service_.Healthy();
            response->result(up ? http::status::ok : http::status::service_unavailable);
            response->body() = up ? "ok\n" : "redis unreachable\n";
        } else {
            response->result(http::status::not_found);
            response->body() = "ludo-server speaks WebSocket; GET /health for its health\n";
        }
        response->prepare_payload();
        http::async_write(stream_, *response, [self = shared_from_this(), response](beast::error_code, size_t) {
            beast::error_code ignored;
            // Closing only the sending side tells the client that the answer is complete; the
            // socket itself closes with this object.
            self->stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
        });
    }

    beast::tcp_stream stream_;
    RoomService& service_;
    bool trustProxy_;
    beast::flat_buffer buffer_;
    http::request_parser<http::string_body> parser_;
};

// One thread's share: its own io_context, acceptor (SO_REUSEPORT) and room service.
class Worker {
public:
    // Binding happens here and not in Run(), so a port that cannot be had throws before any worker
    // thread is started.
    Worker(const ServerOptions& o, const tcp::endpoint& at) : service_(io_, o.service), acceptor_(io_), trustProxy_(o.trustProxy) {
        acceptor_.open(at.protocol());
        acceptor_.set_option(tcp::acceptor::reuse_address(true));
        // Has to be set before bind(). It lets all workers listen on one port, among which the
        // kernel spreads new connections.
        acceptor_.set_option(net::detail::socket_option::boolean<SOL_SOCKET, SO_REUSEPORT>(true));
        acceptor_.bind(at);
        acceptor_.listen(net::socket_base::max_listen_connections);
    }
    void Run() {
        service_.Start();
        Accept();
        io_.run();
    }
    // Called from the first worker's thread for all of them; the post makes the stop run on the
    // thread that runs io_.
    void Stop() { net::post(io_, [this] { io_.stop(); }); }
    net::io_context& io() { return io_; }
    int Port() const { return acceptor_.local_endpoint().port(); }

private:
    void Accept() {
        acceptor_.async_accept([this](beast::error_code ec, tcp::socket socket) {
            if (!ec) std::make_shared<HttpSession>(std::move(socket), service_, trustProxy_)->Run();
            // Goes on after an error too, so one failed accept does not end the worker.
            Accept();
        });
    }

    // Declared first and so destroyed last, as the service and the acceptor refer to it. The 1
    // says that a single thread runs it.
    net::io_context io_{1};
    RoomService service_;
    tcp::acceptor acceptor_;
    bool trustProxy_;
};

}  // namespace

// Returns 2 for a bind address that cannot be read, 1 when listening fails, and 0 after a signal.
int RunServer(const ServerOptions& options) {
    beast::error_code ec;
    const auto address = net::ip::make_address(options.bind, ec);
    if (ec) {
        std::fprintf(stderr, "ludo-server: --bind %s is not an IP address\n", options.bind.c_str());
        return 2;
    }
    tcp::endpoint at(address, static_cast<unsigned short>(options.port));
    std::vector<std::unique_ptr<Worker>> workers;
    try {
        for (int k = 0; k < options.threads; ++k) {
            workers.push_back(std::make_unique<Worker>(options, at));
            at.port(static_cast<unsigned short>(workers.back()->Port()));  // port 0: the others share the one given
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ludo-server: cannot listen on %s:%d: %s\n", options.bind.c_str(), options.port, e.what());
        return 1;
    }
    net::signal_set signals(workers[0]->io(), SIGINT, SIGTERM);
    signals.async_wait([&](beast::error_code, int) {
        for (auto& w : workers) w->Stop();
    });
    std::fprintf(stderr, "ludo-server: listening on %s:%d (Redis %s:%d, %d thread%s)\n", options.bind.c_str(), at.port(),
                 options.service.redisHost.c_str(), options.service.redisPort, options.threads, options.threads == 1 ? "" : "s");
    std::vector<std::thread> threads;
    // Starts at 1 because the calling thread is worker 0: four workers need three new threads.
    for (size_t k = 1; k < workers.size(); ++k) threads.emplace_back([w = workers[k].get()] { w->Run(); });
    workers[0]->Run();
    for (auto& t : threads) t.join();
    return 0;
}

}  // namespace online
