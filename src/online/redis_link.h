#pragma once
// One connection to Redis on the server's own io_context, through hiredis' asynchronous API (it
// has no Asio adapter: this is that glue). It reconnects by itself; while it is down every
// command is answered at once with no reply. A link is either for commands or for
// subscriptions, never both (Redis' rule).
#include <hiredis/async.h>
#include <hiredis/hiredis.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/steady_timer.hpp>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace online {

class RedisLink {
public:
    // `reply` is null when the connection was lost or is down.
    using Done = std::function<void(const redisReply* reply)>;

    RedisLink(boost::asio::io_context& io, std::string host, int port);
    ~RedisLink();
    RedisLink(const RedisLink&) = delete;
    RedisLink& operator=(const RedisLink&) = delete;

    void Start();
    bool Up() const { return up_; }

    void Command(const std::vector<std::string_view>& args, Done done);
    // Subscriber links: `onMessage` gets each message, `onSubscribed` each confirmation.
    void Subscribe(const std::string& channel);
    void Unsubscribe(const std::string& channel);

    std::function<void()> onUp;    // after every (re)connection
    std::function<void()> onDown;  // the connection was lost
    std::function<void(std::string_view channel, std::string_view payload)> onMessage;
    std::function<void(std::string_view channel)> onSubscribed;
    std::function<void(std::string_view channel)> onUnsubscribed;

private:
    static void OnConnect(const redisAsyncContext* ac, int status);
    static void OnDisconnect(const redisAsyncContext* ac, int status);
    static void OnReply(redisAsyncContext* ac, void* reply, void* privdata);
    static void OnSubscription(redisAsyncContext* ac, void* reply, void* privdata);
    void Connect();
    void Lost();
    void RetryLater();
    void WaitRead();
    void WaitWrite();
    void Wait(bool read);
    void Attach();

    boost::asio::io_context& io_;
    std::string host_;
    int port_;
    redisAsyncContext* ac_ = nullptr;
    std::optional<boost::asio::posix::stream_descriptor> socket_;
    boost::asio::steady_timer retry_;
    bool up_ = false;
    bool reading_ = false, writing_ = false;
    bool waitingRead_ = false, waitingWrite_ = false;
    bool closing_ = false;
    unsigned generation_ = 0;
};

}  // namespace online
