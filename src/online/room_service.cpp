/*
 * Turns the players' messages into changes of room records held in Redis, and sends each new state
 * to the seats connected here. A message passes the rate and hello checks, then becomes an
 * operation that Change applies to a copy of the room and stores only if the version in Redis is
 * still the one it read. Storing also publishes the record, which other servers pick up in
 * OnAnnouncement and hand to their own peers through Took. The shared state is rooms_, with the
 * kept copy, subscription state and peers of each room. A peer has one change under way at a time:
 * busy_ is raised before it starts, and as long as the peer lives each path must end in Finish, or
 * its queue stands still.
 */
#include "online/room_service.h"

#include <openssl/rand.h>

#include <algorithm>
#include <boost/asio/post.hpp>
#include <cstdio>
#include <variant>

#include "online/room_code.h"

namespace online {

namespace {

// Compare-and-set of a room record on its version, with the turn clock and the announcement in
// the same step. KEYS: room, deadlines. ARGV: expected version, new version, record, seconds to
// live, deadline (0 none), code, channel.
constexpr const char* kStoreScript = R"(
local v = redis.call('HGET', KEYS[1], 'v')
if v == false then v = '0' end
if v ~= ARGV[1] then return 0 end
redis.call('HSET', KEYS[1], 'v', ARGV[2], 'd', ARGV[3])
redis.call('EXPIRE', KEYS[1], ARGV[4])
if ARGV[5] == '0' then redis.call('ZREM', KEYS[2], ARGV[6]) else redis.call('ZADD', KEYS[2], ARGV[5], ARGV[6]) end
redis.call('PUBLISH', ARGV[7], ARGV[2] .. ' ' .. ARGV[3])
return 1
)";

// A connection is closed at its tenth bad message. The attempts limit serves twice: for drawing a
// free code in Create and for repeating a lost compare-and-set in Change. The queue limit counts
// the messages one peer may have waiting behind a busy one.
constexpr int kMaxBadMessages = 10;
constexpr int kMaxAttempts = 8;
constexpr size_t kMaxQueued = 32;

// RAND_bytes returns 1 only on success; on anything else the buffer must not be used, so callers
// answer "busy" instead of going on.
bool Random(std::uint8_t* out, size_t n) { return RAND_bytes(out, static_cast<int>(n)) == 1; }

std::optional<std::string> RandomHex(size_t bytes) {
    std::vector<std::uint8_t> b(bytes);
    if (!Random(b.data(), b.size())) return std::nullopt;
    return ToHex(b.data(), b.size());
}

std::optional<std::string> NewCode() {
    std::uint8_t b[4];
    if (!Random(b, sizeof b)) return std::nullopt;
    // The mask leaves 30 of the 32 bits, just what six characters of five bits use up.
    return RoomCodeFromBits((std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 |
                             std::uint32_t{b[3]} << 24) & ((1u << 30) - 1));
}

const char* TextOf(const std::string& code) {
    static const std::map<std::string, const char*> texts = {
        {"protocol_version", "This server speaks protocol 1."},
        {"hello_first", "Say hello first."},
        {"not_in_room", "Join a room first."},
        {"already_in_room", "You are in a room already."},
        {"room_unknown", "No room has that code."},
        {"room_full", "The room is full."},
        {"room_started", "The match in that room has started."},
        {"bad_token", "That seat is not yours."},
        {"not_host", "Only the host can start."},
        {"not_ready", "Every seat must be taken and every player ready."},
        {"seed_given", "Your seed is set already."},
        {"not_your_turn", "It is not your turn."},
        {"not_now", "Not now."},
        {"illegal_move", "That token cannot move."},
        {"too_many_joins", "Too many tries: wait a minute."},
        {"busy", "The server is busy: try again."},
        {"bad_field", "A field is wrong."},
    };
    auto it = texts.find(code);
    // A code missing from the table still reaches the client as it is; only its text falls back to
    // this general one.
    return it == texts.end() ? "Refused." : it->second;
}

const char* TypeName(ClientType t) {
    switch (t) {
        case ClientType::Hello: return "hello";
        case ClientType::Create: return "create";
        case ClientType::Join: return "join";
        case ClientType::Resume: return "resume";
        case ClientType::Seed: return "seed";
        case ClientType::Start: return "start";
        case ClientType::Throw: return "throw";
        case ClientType::Move: return "move";
        case ClientType::Leave: return "leave";
        case ClientType::Ping: return "ping";
    }
    return "";
}

}  // namespace

// Wall-clock time, not steady time, because deadlines are stored in Redis and compared by every
// server; a steady clock means nothing on another machine.
std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Both links read options_ while they are being built, and members are built in the order of their
// declaration, so options_ has to be declared before them.
RoomService::RoomService(boost::asio::io_context& io, ServiceOptions options)
    : io_(io),
      options_(std::move(options)),
      commands_(io, options_.redisHost, options_.redisPort),
      subscriber_(io, options_.redisHost, options_.redisPort),
      clock_(io) {}

RoomService::~RoomService() = default;

void RoomService::Start() {
    subscriber_.onMessage = [this](std::string_view channel, std::string_view payload) { OnAnnouncement(channel, payload); };
    subscriber_.onSubscribed = [this](std::string_view channel) { OnSubscribed(channel); };
    subscriber_.onUnsubscribed = [this](std::string_view channel) { OnUnsubscribed(channel); };
    // Redis forgets a connection's subscriptions when it drops, so each room kept here is
    // subscribed again. Rooms with peers are then read afresh once OnSubscribed sees the
    // confirmation.
    subscriber_.onUp = [this] {
        for (auto& [code, local] : rooms_) {
            local.sub = LocalRoom::Sub::Subscribing;
            subscriber_.Subscribe(Channel(code));
        }
    };
    subscriber_.onDown = [this] {
        std::fprintf(stderr, "ludo-server: lost the Redis subscription; reconnecting\n");
        for (auto& [code, local] : rooms_) {
            local.sub = LocalRoom::Sub::None;
            auto waiting = std::move(local.waiting);
            local.waiting.clear();
            // Posted, not called here: a waiter can end in Finish, which handles the peer's next
            // queued message and may add to rooms_ while this loop is still walking it.
            for (auto& w : waiting) boost::asio::post(io_, [w = std::move(w)] { w(false); });
        }
        // Only rooms with peers are worth subscribing again. A posted waiter copes with its room
        // being gone, since DropIfIdle ignores unknown codes.
        std::erase_if(rooms_, [](const auto& kv) { return kv.second.peers.empty(); });
    };
    commands_.onDown = [] { std::fprintf(stderr, "ludo-server: lost Redis; reconnecting\n"); };
    commands_.Start();
    subscriber_.Start();
    PollClock();
}

bool RoomService::Healthy() const { return commands_.Up() && subscriber_.Up(); }

// ---- messages ----

bool RoomService::TooFast(Peer& p) {
    // The times form a ring, so the slot about to be overwritten is the oldest one kept. A slot
    // still at the default time point has never been used, which lets a new connection send its
    // first messages without being measured.
    const auto now = Peer::Clock::now();
    const auto oldest = p.recent_[p.recentAt_];  // the 21st message back
    p.recent_[p.recentAt_] = now;
    p.recentAt_ = (p.recentAt_ + 1) % p.recent_.size();
    return oldest != Peer::Clock::time_point{} && now - oldest < std::chrono::seconds(1);
}

// Two sliding windows of one minute, one for the connection and one for its address; both must
// have room. A try is recorded only when it is let through, so refused tries don't lengthen the
// wait, but an allowed one counts even if the room then turns out to be full or unknown.
bool RoomService::JoinAllowed(Peer& p) {
    const auto now = std::chrono::steady_clock::now();
    auto within = [&](std::deque<std::chrono::steady_clock::time_point>& q, int limit) {
        while (!q.empty() && now - q.front() > std::chrono::minutes(1)) q.pop_front();
        return static_cast<int>(q.size()) < limit;
    };
    auto& byAddress = addressJoins_[p.Address()];
    if (!within(p.joins_, options_.joinsPerConnection) || !within(byAddress, options_.joinsPerAddress)) return false;
    p.joins_.push_back(now);
    byAddress.push_back(now);
    if (addressJoins_.size() > 100000)  // forget addresses quiet for a minute
        std::erase_if(addressJoins_, [&](auto& kv) { return kv.second.empty() || now - kv.second.back() > std::chrono::minutes(1); });
    return true;
}

void RoomService::Refuse(Peer& p, const std::string& code, const std::string& about) {
    p.Send(ErrorMessage({code, TextOf(code), about}));
}

void RoomService::OnMessage(const std::shared_ptr<Peer>& peer, std::string_view text) {
    if (peer->closing_) return;
    // Checked ahead of the queue, so messages that would only be queued count towards the rate
    // too.
    if (TooFast(*peer)) {
        peer->closing_ = true;
        peer->Close(true);
        return;
    }
    if (peer->busy_) {
        if (peer->queued_.size() >= kMaxQueued) {
            peer->closing_ = true;
            peer->Close(true);
            return;
        }
        peer->queued_.emplace_back(text);
        return;
    }
    Handle(peer, text);
}

// A change for this peer has come back: the next queued message may go.
void RoomService::Finish(const std::shared_ptr<Peer>& peer) {
    peer->busy_ = false;
    // Messages answered on the spot, such as a ping or a refusal, keep the loop going. One that
    // starts a change raises busy_ again and stops it, and that change's own Finish carries on
    // with the rest, so messages are handled in the order they came.
    while (!peer->busy_ && !peer->queued_.empty() && !peer->closing_) {
        // Moved out before the pop because Handle gets only a view of the text, which must outlive
        // the queue entry.
        const std::string next = std::move(peer->queued_.front());
        peer->queued_.pop_front();
        Handle(peer, next);
    }
}

void RoomService::Handle(const std::shared_ptr<Peer>& peer, std::string_view text) {
    Peer& p = *peer;
    auto parsed = ParseClientMessage(text);
    if (auto* e = std::get_if<ProtocolError>(&parsed)) {
        p.Send(ErrorMessage(*e));
        // An oversized message, or any bad one before the hello, closes the connection at once;
        // otherwise the count decides.
        if (e->code == "too_big" || ++p.bad_ >= kMaxBadMessages || !p.hello_) {
            p.closing_ = true;
            p.Close(true);
        }
        return;
    }
    const ClientMessage& m = std::get<ClientMessage>(parsed);
    const char* about = TypeName(m.type);
    if (!p.hello_) {
        if (m.type != ClientType::Hello) {
            Refuse(p, "hello_first", about);
        } else if (m.protocol != kProtocolVersion) {
            Refuse(p, "protocol_version", about);
        } else {
            p.hello_ = true;
            p.Send(WelcomeMessage());
            return;
        }
        p.closing_ = true;
        p.Close(true);
        return;
    }
    switch (m.type) {
        case ClientType::Hello: Refuse(p, "not_now", about); return;
        case ClientType::Ping: p.Send(PongMessage(m.pingId)); return;
        case ClientType::Create:
        case ClientType::Join:
        case ClientType::Resume:
            if (!p.room_.empty()) return Refuse(p, "already_in_room", about);
            if (!JoinAllowed(p)) return Refuse(p, "too_many_joins", about);
            // Raised before the call, not after: the work may finish before the call returns, when
            // the room is already subscribed and its copy is at hand. Finish would then have
            // cleared the flag first, and setting it afterwards would block the peer for good.
            p.busy_ = true;
            if (m.type == ClientType::Create) Create(peer, m, 0);
            else Enter(peer, m);
            return;
        default:
            if (p.room_.empty()) return Refuse(p, "not_in_room", about);
            p.busy_ = true;
            Act(peer, m);
            return;
    }
}

// Subscribes to the new code's channel first and stores the room second, so no later change by
// another server slips between the two. If the code is taken, it starts over with a new code, seed
// and token.
void RoomService::Create(const std::shared_ptr<Peer>& peer, const ClientMessage& m, int attempt) {
    const auto code = NewCode();
    const auto seed = RandomHex(32);
    const auto token = RandomHex(16);
    // Failed random bytes and used-up attempts get the same answer. Attempts 0 to 7 may try a
    // code; the call with attempt 8 gives up.
    if (!code || !seed || !token || attempt >= kMaxAttempts) {
        Refuse(*peer, "busy", "create");
        return Finish(peer);
    }
    Room room = NewRoom(*code, m.settings, m.name, *seed, Sha256Hex(*token));
    room.version = 1;
    // Callbacks hold the peer weakly, so waiting for Redis doesn't keep a closed connection alive.
    // Each one must lock it again and, if it is gone, only mark the room as idle.
    std::weak_ptr<Peer> weak = peer;
    WithSubscription(*code, [this, weak, m, attempt, room, token = *token](bool subscribed) mutable {
        auto peer = weak.lock();
        if (!peer) return DropIfIdle(room.code);
        if (!subscribed) {
            Refuse(*peer, "busy", "create");
            DropIfIdle(room.code);
            return Finish(peer);
        }
        // With `created` set, the empty Room is not looked at: the expected version is 0, which
        // the script also assumes for a key that doesn't exist.
        Store(Room{}, room, true, [this, weak, m, attempt, room, token](int result) {
            auto peer = weak.lock();
            if (!peer) return DropIfIdle(room.code);
            if (result == 0) {  // the code is taken: draw another
                DropIfIdle(room.code);
                return Create(peer, m, attempt + 1);
            }
            if (result < 0) {
                Refuse(*peer, "busy", "create");
                DropIfIdle(room.code);
                return Finish(peer);
            }
            Took(room);
            // The seat and token go out before Attach, which sends the first state.
            peer->Send(SeatedMessage(room.code, room.host, token, room.commitment));
            Attach(peer, room, room.host);
            Finish(peer);
        });
    });
}

void RoomService::Enter(const std::shared_ptr<Peer>& peer, const ClientMessage& m) {
    const bool join = m.type == ClientType::Join;
    const char* about = join ? "join" : "resume";
    std::string token, tokenHash;
    if (join) {
        const auto t = RandomHex(16);
        if (!t) {
            Refuse(*peer, "busy", about);
            return Finish(peer);
        }
        token = *t;
        tokenHash = Sha256Hex(token);
    } else {
        token = m.token;
        tokenHash = Sha256Hex(m.token);
    }
    // Shared because the operation fills it in and a later callback reads it, both after Enter has
    // returned. If Change has to repeat the operation, the last run's seat is the one that counts.
    auto seat = std::make_shared<int>(-1);
    std::weak_ptr<Peer> weak = peer;
    const std::string code = m.room;
    WithSubscription(code, [=, this](bool subscribed) {
        auto peer = weak.lock();
        if (!peer) return DropIfIdle(code);
        if (!subscribed) {
            Refuse(*peer, "busy", about);
            DropIfIdle(code);
            return Finish(peer);
        }
        Op op = [=](Room& room) {
            if (join) return JoinRoom(room, m.name, tokenHash, seat.get());
            // Remembers what resuming may alter, to tell a real change from a plain reconnection.
            // A seat that goes from (true, 3) to (false, 0) differs and is stored; one that was
            // (false, 0) all along yields "=", which spares a write and an announcement to
            // everyone.
            std::vector<std::pair<bool, int>> was;
            for (const RoomSeat& s : room.seats) was.emplace_back(s.autoplay, s.timeouts);
            if (std::string e = ResumeSeat(room, tokenHash, seat.get()); !e.empty()) return e;
            for (size_t k = 0; k < room.seats.size(); ++k)
                if (was[k] != std::pair(room.seats[k].autoplay, room.seats[k].timeouts)) return std::string();
            return std::string("=");  // nothing to write: the seat was the person's already
        };
        Change(code, op, [=, this](const std::string& error, const Room* room) {
            auto peer = weak.lock();
            if (!peer) return DropIfIdle(code);
            if (!error.empty()) {
                Refuse(*peer, error, about);
                DropIfIdle(code);
                return Finish(peer);
            }
            peer->Send(SeatedMessage(room->code, *seat, token, room->commitment));
            Attach(peer, *room, *seat);
            Finish(peer);
        });
    });
}

void RoomService::Act(const std::shared_ptr<Peer>& peer, const ClientMessage& m) {
    // The seat comes from the connection, not from the message, so a client can act only for the
    // seat it was given. Seat and time are fixed here and stay the same if Change repeats the
    // operation.
    const int seat = peer->seat_;
    const std::int64_t now = Now();
    Op op;
    switch (m.type) {
        case ClientType::Seed: op = [=](Room& r) { return GiveSeed(r, seat, m.clientSeed); }; break;
        case ClientType::Start: op = [=](Room& r) { return StartMatch(r, seat, now); }; break;
        case ClientType::Throw: op = [=](Room& r) { return ThrowDice(r, seat, now); }; break;
        case ClientType::Move: op = [=, t = m.moveToken](Room& r) { return MoveToken(r, seat, t, now); }; break;
        case ClientType::Leave: op = [=](Room& r) { return LeaveRoom(r, seat, now); }; break;
        default: Finish(peer); return;
    }
    const char* about = TypeName(m.type);
    const bool leaving = m.type == ClientType::Leave;
    std::weak_ptr<Peer> weak = peer;
    // On success nothing is sent from here: Took has already pushed the new state to the room's
    // peers, this one included. That is why a leaving peer is detached only now, after it got the
    // state in which it left.
    Change(peer->room_, op, [=, this](const std::string& error, const Room*) {
        auto peer = weak.lock();
        if (!peer) return;
        if (!error.empty()) Refuse(*peer, error, about);
        else if (leaving) Detach(*peer);
        Finish(peer);
    });
}

// ---- rooms in Redis ----

void RoomService::WithSubscription(const std::string& code, std::function<void(bool)> then) {
    // Makes the entry if there is none, and calls `then` once the channel is subscribed, or with
    // false if it can't be. When the subscription already stands, `then` runs before this returns,
    // so callers must have their own state in order first.
    LocalRoom& local = rooms_[code];
    if (local.sub == LocalRoom::Sub::Subscribed) return then(true);
    if (!subscriber_.Up()) {
        boost::asio::post(io_, [then = std::move(then)] { then(false); });
        return;
    }
    local.waiting.push_back(std::move(then));
    if (local.sub == LocalRoom::Sub::None) {
        local.sub = LocalRoom::Sub::Subscribing;
        subscriber_.Subscribe(Channel(code));
    }  // while unsubscribing, OnUnsubscribed subscribes again for those waiting
}

void RoomService::OnSubscribed(std::string_view channel) {
    const std::string prefix = options_.keyPrefix + "chan:";
    if (!channel.starts_with(prefix)) return;
    const std::string code(channel.substr(prefix.size()));
    auto it = rooms_.find(code);
    // A confirmation counts only for a room that is waiting for one; the entry may have been
    // dropped or have changed state since the request.
    if (it == rooms_.end() || it->second.sub != LocalRoom::Sub::Subscribing) return;
    // Read before the waiters run, since they may attach peers of their own, who get a current
    // state anyway.
    const bool again = !it->second.peers.empty();  // after a lost subscription: changes may have been missed
    it->second.sub = LocalRoom::Sub::Subscribed;
    // Taken out of the room first, because a waiter may call WithSubscription again or change
    // rooms_; the iterator isn't used after this.
    auto waiting = std::move(it->second.waiting);
    it->second.waiting.clear();
    for (auto& w : waiting) w(true);
    if (again) Refresh(code);
}

void RoomService::OnUnsubscribed(std::string_view channel) {
    const std::string prefix = options_.keyPrefix + "chan:";
    if (!channel.starts_with(prefix)) return;
    const std::string code(channel.substr(prefix.size()));
    auto it = rooms_.find(code);
    if (it == rooms_.end() || it->second.sub != LocalRoom::Sub::Unsubscribing) return;
    // Someone may have asked for the room while the unsubscription was under way. Then the entry
    // stays and is subscribed again, and OnSubscribed serves those waiting.
    if (it->second.waiting.empty() && it->second.peers.empty()) {
        rooms_.erase(it);
        return;
    }
    it->second.sub = LocalRoom::Sub::Subscribing;
    subscriber_.Subscribe(Channel(code));
}

// Rooms nobody here has sat in for a while are let go (not at once: a seat often comes back).
void RoomService::SweepIdleRooms() {
    const auto now = std::chrono::steady_clock::now();
    // Called after every poll of the turn clock, far more often than needed, hence the limit of
    // one sweep in five seconds.
    if (now - lastSweep_ < std::chrono::seconds(5)) return;
    lastSweep_ = now;
    for (auto it = rooms_.begin(); it != rooms_.end();) {
        LocalRoom& local = it->second;
        std::erase_if(local.peers, [](const std::weak_ptr<Peer>& w) { return w.expired(); });
        const bool idle = local.peers.empty() && local.waiting.empty() && now - local.idleSince > std::chrono::seconds(30);
        if (idle && local.sub == LocalRoom::Sub::Subscribed) {
            local.sub = LocalRoom::Sub::Unsubscribing;
            // Without the subscription the copy would no longer follow changes. The entry itself
            // stays until OnUnsubscribed erases it, so that a newcomer in between is noticed.
            local.room.reset();
            subscriber_.Unsubscribe(Channel(it->first));
        } else if (idle && local.sub == LocalRoom::Sub::None) {
            it = rooms_.erase(it);
            continue;
        }
        ++it;
    }
}

// Calls `then` with (false, nothing) when Redis gave no usable answer, (true, nothing) when the
// room doesn't exist or its record is damaged, and (true, room) otherwise. The local copy saves
// the round trip; a change built on an outdated copy fails the version check in Store and is
// repeated from a fresh read.
void RoomService::Load(const std::string& code, std::function<void(bool, std::optional<Room>)> then) {
    auto it = rooms_.find(code);
    if (it != rooms_.end() && it->second.sub == LocalRoom::Sub::Subscribed && it->second.room) return then(true, it->second.room);
    const std::string key = RoomKey(code);
    commands_.Command({"HGET", key, "d"}, [then = std::move(then)](const redisReply* r) {
        if (!r || r->type == REDIS_REPLY_ERROR) return then(false, std::nullopt);
        if (r->type != REDIS_REPLY_STRING) return then(true, std::nullopt);
        then(true, ReadRoomRecord(std::string(r->str, r->len)));
    });
}

// Calls `then` with 1 when stored, 0 when the version in Redis was not the expected one, and -1 on
// an error or a lost connection. With version 7 before, it expects 7 and writes 8; if another
// server has written its own 8 meanwhile, the result is 0. After -1 the write may still have
// happened, as the connection can break before the answer arrives.
void RoomService::Store(const Room& before, Room after, bool created, std::function<void(int)> then) {
    after.version = created ? 1 : before.version + 1;
    const std::string record = RoomRecord(after);
    const std::string expected = created ? "0" : std::to_string(before.version);
    const std::string version = std::to_string(after.version);
    // The time to live starts anew with every store, so a room expires only after that long
    // without a change.
    const int ttl = after.phase == "lobby" ? options_.lobbySeconds : options_.roomSeconds;
    const std::string ttlText = std::to_string(ttl);
    // Outside the playing phase the deadline is sent as 0, which makes the script take the room
    // off the turn clock.
    const std::string deadline = std::to_string(after.phase == "playing" ? after.deadline : 0);
    const std::string key = RoomKey(after.code), channel = Channel(after.code), zset = DeadlinesKey();
    commands_.Command({"EVAL", kStoreScript, "2", key, zset, expected, version, record, ttlText, deadline, after.code, channel},
                      [then = std::move(then)](const redisReply* r) {
                          if (!r || r->type != REDIS_REPLY_INTEGER) return then(-1);
                          then(static_cast<int>(r->integer));
                      });
}

// Loads, applies `op` to a copy, stores, and begins again on a conflict. `op` returns "" to store,
// "=" for success with nothing to write, or an error code. It can run several times, each time on
// a newly loaded room, so it must not pile up effects outside that room. `done` gets a room only
// on success, and the pointer is good only during the call.
void RoomService::Change(const std::string& code, Op op, Done done, int attempt) {
    Load(code, [=, this](bool reachable, std::optional<Room> room) {
        if (!reachable) return done("busy", nullptr);
        if (!room) return done("room_unknown", nullptr);
        Room after = *room;
        const std::string e = op(after);
        if (e == "=") return done("", &*room);
        if (!e.empty()) return done(e, nullptr);
        const Room before = *room;
        Store(before, after, false, [=, this](int result) mutable {
            if (result < 0) return done("busy", nullptr);
            if (result == 0) {
                // Changed meanwhile by another server: read it fresh and try again.
                if (attempt + 1 >= kMaxAttempts) return done("busy", nullptr);
                auto it = rooms_.find(code);
                // Dropping the copy makes the next Load go to Redis; otherwise the same old
                // version would lose again on each attempt.
                if (it != rooms_.end()) it->second.room.reset();
                return Change(code, op, done, attempt + 1);
            }
            after.version = before.version + 1;
            Took(after);
            done("", &after);
        });
    });
}

// A record newer than the one kept: keep it and send it on to the room's seats here.
void RoomService::Took(const Room& room) {
    auto it = rooms_.find(room.code);
    if (it == rooms_.end()) return;
    LocalRoom& local = it->second;
    // A change made here arrives twice, as the answer to Store and as an announcement, in either
    // order. The equal version stops the second one, so peers get each state once.
    if (local.room && local.room->version >= room.version) return;
    local.room = room;
    Push(local);
}

void RoomService::Push(LocalRoom& local) {
    for (auto& w : local.peers)
        if (auto p = w.lock()) SendState(*p, *local.room);
}

void RoomService::SendState(Peer& p, const Room& room) {
    if (p.logSent_ > static_cast<long>(room.log.size())) p.logSent_ = 0;  // Redis lost a change: all again
    // Sends only the log entries this peer lacks: with logSent_ at 5 and 8 entries in the log,
    // entries 5 to 7 go out and logSent_ becomes 8.
    p.Send(StateMessage(ViewOf(room, p.seat_, p.logSent_)));
    p.logSent_ = static_cast<long>(room.log.size());
}

void RoomService::Attach(const std::shared_ptr<Peer>& peer, const Room& room, int seat) {
    peer->room_ = room.code;
    peer->seat_ = seat;
    // A connection that has just taken a seat is sent the whole log.
    peer->logSent_ = 0;
    LocalRoom& local = rooms_[room.code];
    local.peers.push_back(peer);
    // A newer copy may have arrived by announcement in the meantime; it is kept, and is what the
    // peer gets.
    if (!local.room || local.room->version < room.version) local.room = room;
    SendState(*peer, *local.room);
}

void RoomService::Detach(Peer& peer) {
    if (peer.room_.empty()) return;
    // Copied because room_ is cleared next. An empty room_ also makes a second call harmless, as
    // when a peer leaves and its connection then closes.
    const std::string code = peer.room_;
    peer.room_.clear();
    peer.seat_ = -1;
    auto it = rooms_.find(code);
    if (it == rooms_.end()) return;
    std::erase_if(it->second.peers, [&](const std::weak_ptr<Peer>& w) {
        auto p = w.lock();
        return !p || p.get() == &peer;
    });
    DropIfIdle(code);
}

void RoomService::DropIfIdle(const std::string& code) {
    auto it = rooms_.find(code);
    if (it == rooms_.end() || !it->second.peers.empty() || !it->second.waiting.empty()) return;
    // Nothing is removed here; this only starts the idle time. Paths that give up on a room come
    // through here as well, since WithSubscription may have made an entry that nobody sits in.
    it->second.idleSince = std::chrono::steady_clock::now();  // SweepIdleRooms lets it go later
}

void RoomService::OnClosed(Peer& peer) {
    peer.closing_ = true;
    // Emptied so that a change still under way finds nothing more to handle when it finishes.
    peer.queued_.clear();
    Detach(peer);
}

void RoomService::OnAnnouncement(std::string_view channel, std::string_view payload) {
    const std::string prefix = options_.keyPrefix + "chan:";
    if (!channel.starts_with(prefix)) return;
    auto it = rooms_.find(std::string(channel.substr(prefix.size())));
    if (it == rooms_.end() || it->second.peers.empty()) return;
    // The payload is the version, a space and the record, as the script joins them. Only the first
    // space divides, so the record may contain more.
    const size_t space = payload.find(' ');
    if (space == std::string_view::npos) return;
    long version = 0;
    for (char c : payload.substr(0, space)) version = version * 10 + (c - '0');
    if (it->second.room && it->second.room->version >= version) return;  // our own change, or an old one
    if (auto room = ReadRoomRecord(std::string(payload.substr(space + 1)))) {
        room->version = version;
        Took(*room);
    }
}

// Reads the room again after a lost subscription or a Redis restart: Redis holds the truth, even
// an older one.
void RoomService::Refresh(const std::string& code) {
    commands_.Command({"HGET", RoomKey(code), "d"}, [this, code](const redisReply* r) {
        if (!r || r->type != REDIS_REPLY_STRING) return;
        auto room = ReadRoomRecord(std::string(r->str, r->len));
        auto it = rooms_.find(code);
        if (!room || it == rooms_.end()) return;
        // Any difference counts, not just a higher version as in Took: if Redis came back with
        // version 5 while 7 is kept here, 5 replaces it. Otherwise every later change from here
        // would expect a version that Redis no longer has.
        if (it->second.room && it->second.room->version == room->version) return;
        it->second.room = *room;
        Push(it->second);
    });
}

// ---- the turn clock ----

// Every server looks for run-out clocks in Redis, so a clock fires even when the server that set
// it has died; the compare-and-set makes sure only one plays the turn.
void RoomService::PollClock() {
    // The timer is set again only after the answer to the query, so two polls never overlap. While
    // Redis is down the command is answered with no reply, which keeps the loop going.
    clock_.expires_after(std::chrono::milliseconds(250));
    clock_.async_wait([this](boost::system::error_code ec) {
        if (ec) return;
        const std::string now = std::to_string(Now());
        // Rooms are scored by their deadline in milliseconds, so the range up to now holds those
        // whose clock has run out. At most 64 are taken in one round; the rest are found in the
        // next.
        commands_.Command({"ZRANGEBYSCORE", DeadlinesKey(), "-inf", now, "LIMIT", "0", "64"}, [this](const redisReply* r) {
            if (r && r->type == REDIS_REPLY_ARRAY)
                for (size_t i = 0; i < r->elements; ++i) {
                    if (r->element[i]->type != REDIS_REPLY_STRING) continue;
                    const std::string code(r->element[i]->str, r->element[i]->len);
                    const std::int64_t at = Now();
                    // The room may have moved on since the query; PlayTimedOutTurn then returns
                    // false, and "=" leaves the record alone.
                    Change(code, [at](Room& room) { return PlayTimedOutTurn(room, at) ? std::string() : std::string("="); },
                           [this, code](const std::string& error, const Room*) {
                               // The time to live covers the room's own key, not its entry among
                               // the deadlines. An expired room would otherwise be found again in
                               // every round and use up places in the limit.
                               if (error == "room_unknown") commands_.Command({"ZREM", DeadlinesKey(), code}, [](const redisReply*) {});
                           });
                }
            SweepIdleRooms();
            PollClock();
        });
    });
}

}  // namespace online
