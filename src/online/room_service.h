#pragma once
// The server's side of the protocol, without the WebSocket: it reads each client message,
// changes rooms in Redis by compare-and-set on their version, hears other servers' changes by
// pub/sub, runs the turn clock from Redis, and sends every seat its state. One service per
// io_context (thread); services and servers share nothing but Redis.
#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "online/protocol.h"
#include "online/redis_link.h"
#include "online/room.h"

namespace online {

// Unix time in milliseconds: the turn clock's deadlines are kept in it, shared by all servers.
std::int64_t NowMs();

struct ServiceOptions {
    std::string redisHost = "127.0.0.1";
    int redisPort = 6379;
    int joinsPerAddress = 60;       // joins, resumes and creates a minute from one address
    int joinsPerConnection = 10;    // the same from one connection
    int lobbySeconds = 3600;        // a room nobody started expires after this
    int roomSeconds = 6 * 3600;     // a room expires this long after its last change
    std::string keyPrefix = "ludo:";
    std::function<std::int64_t()> clock;  // Unix ms for the turn clock; empty: the system's
};

// A client connection as the service sees it; the WebSocket session implements it.
class Peer : public std::enable_shared_from_this<Peer> {
public:
    virtual ~Peer() = default;
    virtual void Send(std::string text) = 0;
    // Closes after what is queued; `policy` true for a rule broken (close code 1008).
    virtual void Close(bool policy) = 0;
    virtual const std::string& Address() const = 0;

private:
    friend class RoomService;
    using Clock = std::chrono::steady_clock;
    bool hello_ = false;
    bool closing_ = false;
    std::string room_;
    int seat_ = -1;
    long logSent_ = 0;
    int bad_ = 0;
    std::array<Clock::time_point, 21> recent_{};  // the last 21 messages' times (a ring)
    size_t recentAt_ = 0;
    std::deque<Clock::time_point> joins_;
    bool busy_ = false;                // a change is on its way to Redis
    std::deque<std::string> queued_;   // messages that came meanwhile
};

class RoomService {
public:
    RoomService(boost::asio::io_context& io, ServiceOptions options);
    ~RoomService();
    void Start();
    bool Healthy() const;

    void OnMessage(const std::shared_ptr<Peer>& peer, std::string_view text);
    void OnClosed(Peer& peer);

    // Statistics for the logs and the benchmark.
    size_t Connections() const { return connections_; }
    void CountConnection(int delta) { connections_ = static_cast<size_t>(static_cast<long>(connections_) + delta); }

private:
    using Op = std::function<std::string(Room&)>;  // "" changed, "=" unchanged, else an error code
    using Done = std::function<void(const std::string& error, const Room* room)>;

    struct LocalRoom {
        std::optional<Room> room;
        std::vector<std::weak_ptr<Peer>> peers;
        // Redis' subscription to the room's channel. A channel is never subscribed again while
        // its unsubscribe is on the way: hiredis would drop the new subscription's messages.
        enum class Sub { None, Subscribing, Subscribed, Unsubscribing } sub = Sub::None;
        std::vector<std::function<void(bool)>> waiting;
        std::chrono::steady_clock::time_point idleSince{};
    };

    void Handle(const std::shared_ptr<Peer>& peer, std::string_view text);
    void Finish(const std::shared_ptr<Peer>& peer);
    bool TooFast(Peer& peer);
    bool JoinAllowed(Peer& peer);
    void Refuse(Peer& peer, const std::string& code, const std::string& about);

    void Create(const std::shared_ptr<Peer>& peer, const ClientMessage& m, int attempt);
    void Enter(const std::shared_ptr<Peer>& peer, const ClientMessage& m);
    void Act(const std::shared_ptr<Peer>& peer, const ClientMessage& m);

    void WithSubscription(const std::string& code, std::function<void(bool)> then);
    void Change(const std::string& code, Op op, Done done, int attempt = 0);
    void Load(const std::string& code, std::function<void(bool reachable, std::optional<Room>)> then);
    void Store(const Room& before, Room after, bool created, std::function<void(int result)> then);
    void Took(const Room& room);
    void Push(LocalRoom& local);
    void SendState(Peer& peer, const Room& room);
    void Attach(const std::shared_ptr<Peer>& peer, const Room& room, int seat);
    void Detach(Peer& peer);
    void DropIfIdle(const std::string& code);
    void OnAnnouncement(std::string_view channel, std::string_view payload);
    void OnSubscribed(std::string_view channel);
    void OnUnsubscribed(std::string_view channel);
    void SweepIdleRooms();
    void Refresh(const std::string& code);
    void PollClock();

    std::string RoomKey(const std::string& code) const { return options_.keyPrefix + "room:" + code; }
    std::string Channel(const std::string& code) const { return options_.keyPrefix + "chan:" + code; }
    std::string DeadlinesKey() const { return options_.keyPrefix + "deadlines"; }
    std::int64_t Now() const { return options_.clock ? options_.clock() : NowMs(); }

    boost::asio::io_context& io_;
    ServiceOptions options_;
    RedisLink commands_;
    RedisLink subscriber_;
    boost::asio::steady_timer clock_;
    std::unordered_map<std::string, LocalRoom> rooms_;
    std::unordered_map<std::string, std::deque<std::chrono::steady_clock::time_point>> addressJoins_;
    size_t connections_ = 0;
    std::chrono::steady_clock::time_point lastSweep_{};
};


}  // namespace online
