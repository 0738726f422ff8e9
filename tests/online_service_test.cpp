// The server's room service on a real Redis (started by the test on a free loopback port in a
// temporary folder) with stand-in connections: rooms by code across two services (two servers),
// message checks that change nothing, the rate and join limits, secrets kept to their seat, and
// the turn clock fired by another server than the one that set it.
#include <gtest/gtest.h>
#include <hiredis/hiredis.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/asio/io_context.hpp>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "online/fair_dice.h"
#include "online/protocol.h"
#include "online/room_code.h"
#include "online/room_service.h"

namespace {

using online::ServerMessage;

// Drives room services directly, without sockets: a test hands a text to `OnMessage` of one
// service and reads the answers that a recording peer has kept. The fixture's two services share
// one io_context and one Redis but hold no pointer to each other from the test, so what one learns
// of the other's rooms is checked through peers and through the stored record. Nothing
// asynchronous moves unless the test runs the io_context, which `RunUntil` does in short slices.
// Tests therefore send, wait for a condition, then check.
class FakePeer : public online::Peer {
public:
    std::vector<std::string> got;
    bool closed = false;
    bool policy = false;
    std::string address = "10.0.0.1";
    void Send(std::string text) override { got.push_back(std::move(text)); }
    void Close(bool p) override {
        closed = true;
        policy = p;
    }
    const std::string& Address() const override { return address; }

    // Parses the recorded texts anew on each call and returns copies in order of arrival, so
    // `back()` is the latest of that type. Callers that use `back()` or `[0]` must first have
    // waited for such a message, as the vector may be empty.
    std::vector<ServerMessage> Messages(const std::string& type) const {
        std::vector<ServerMessage> out;
        for (const std::string& t : got) {
            ServerMessage m = online::ParseServerMessage(t);
            if (m.type == type) out.push_back(m);
        }
        return out;
    }
    size_t Count(const std::string& type) const { return Messages(type).size(); }
    // Gives the code of the latest error even when other messages came after it, or an empty
    // string when there was none. A message that brings no new error leaves the earlier code
    // showing.
    std::string LastError() const {
        auto e = Messages("error");
        return e.empty() ? "" : e.back().error.code;
    }
};

// A redis-server of the test's own.
class RedisProcess {
public:
    RedisProcess() {
        // A writable array, because `mkdtemp` replaces the six X's in place and returns a pointer
        // to this same buffer.
        char pattern[] = "/tmp/ludo-service-test.XXXXXX";
        dir_ = mkdtemp(pattern);
        for (int attempt = 0; attempt < 10 && pid_ <= 0; ++attempt) {
            // Mixes the process id in so that test programs running side by side tend to start on
            // different ports. With process id 1234 the first attempt uses 42046 and the second
            // 26775.
            port_ = 20000 + static_cast<int>((::getpid() * 7919 + attempt * 104729) % 30000);
            const pid_t pid = fork();
            if (pid == 0) {
                const std::string port = std::to_string(port_);
                execlp("redis-server", "redis-server", "--port", port.c_str(), "--bind", "127.0.0.1", "--save", "",
                       "--appendonly", "yes", "--dir", dir_.c_str(), "--logfile", (dir_ + "/redis.log").c_str(), nullptr);
                // Reached only when the exec failed. `_exit` ends the child without running the
                // parent's exit handlers or flushing its copied output buffers, and the parent's
                // polling then sees that it died.
                _exit(127);
            }
            // 200 rounds with 25 ms of sleep give one attempt about 5 s before the next port is
            // tried.
            for (int i = 0; i < 200; ++i) {  // polls until it answers (or has died)
                if (Ping()) {
                    // Set only after an answer, so `running()` means that a ping succeeded, and
                    // the outer loop ends here.
                    pid_ = pid;
                    break;
                }
                int status = 0;
                // With WNOHANG this returns 0 while the child still runs and its id once it has
                // ended, so a failed start is noticed without waiting out the 5 s.
                if (waitpid(pid, &status, WNOHANG) == pid) break;
                std::this_thread::sleep_for(std::chrono::milliseconds(25));
            }
            if (pid_ <= 0) {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
            }
        }
    }
    ~RedisProcess() {
        if (pid_ > 0) {
            // The data is thrown away, so no orderly shutdown is needed. Waiting for the process
            // to end comes before removing the folder, or it could still be writing there.
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        // Passing an error code keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    bool running() const { return pid_ > 0; }
    int port() const { return port_; }

    // Opens a new connection each time, so it can be called before the server listens. An error
    // reply, such as one sent while data is loading, is not a status reply and counts as not
    // ready.
    bool Ping() const {
        redisContext* c = redisConnect("127.0.0.1", port_);
        bool ok = false;
        if (c && !c->err) {
            auto* r = static_cast<redisReply*>(redisCommand(c, "PING"));
            ok = r && r->type == REDIS_REPLY_STATUS;
            if (r) freeReplyObject(r);
        }
        if (c) redisFree(c);
        return ok;
    }
    // Returns a string reply as it is and an integer reply as decimal text; a missing value, an
    // error or a failed connection gives an empty string. The command is hiredis's format string:
    // spaces separate the arguments, and a percent sign would be taken as a placeholder.
    std::string Get(const std::string& command) const {
        redisContext* c = redisConnect("127.0.0.1", port_);
        std::string out;
        if (c && !c->err) {
            auto* r = static_cast<redisReply*>(redisCommand(c, command.c_str()));
            if (r && r->type == REDIS_REPLY_STRING) out.assign(r->str, r->len);
            if (r && r->type == REDIS_REPLY_INTEGER) out = std::to_string(r->integer);
            if (r) freeReplyObject(r);
        }
        if (c) redisFree(c);
        return out;
    }

private:
    std::string dir_;
    int port_ = 0;
    pid_t pid_ = -1;
};

class OnlineService : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(redis_.running()) << "redis-server did not start (is it installed? scripts/ensure-deps.sh)";
        options_.redisPort = redis_.port();
        // The peers here share one address, so this limit is set high to let the limit per
        // connection be the one that shows.
        options_.joinsPerAddress = 1000;
        a_ = std::make_unique<online::RoomService>(io_, options_);
        b_ = std::make_unique<online::RoomService>(io_, options_);
        a_->Start();
        b_->Start();
        // Both services must be connected before a test speaks to them, or its first message could
        // meet a service that is not ready.
        RunUntil([&] { return a_->Healthy() && b_->Healthy(); });
    }

    // Runs the io_context until `done` holds; fails after 10 s (polls, never a fixed wait).
    void RunUntil(const std::function<bool()>& done) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            // A fatal assertion leaves only this function. After a timeout the test body goes on,
            // with the failure recorded.
            ASSERT_LT(std::chrono::steady_clock::now(), limit) << "timed out";
            io_.run_for(std::chrono::milliseconds(5));
        }
    }

    // The hello is answered inside `OnMessage`, so the welcome is already recorded on return and
    // is not counted by a later `Say`.
    std::shared_ptr<FakePeer> Connect(online::RoomService& s) {
        auto p = std::make_shared<FakePeer>();
        s.OnMessage(p, online::HelloMessage());
        return p;
    }
    // Sends and waits for the next message to that peer.
    void Say(online::RoomService& s, const std::shared_ptr<FakePeer>& p, const std::string& text, size_t answers = 1) {
        // Counted before sending, since an answer can arrive within `OnMessage` itself. Messages
        // of any type count towards `answers`, and a closed peer ends the wait because no more
        // will come.
        const size_t before = p->got.size();
        s.OnMessage(p, text);
        RunUntil([&] { return p->got.size() >= before + answers || p->closed; });
    }
    // A room that does not exist reads as version 0, since the empty reply becomes 0.
    long RoomVersion(const std::string& code) { return std::atol(redis_.Get("HGET ludo:room:" + code + " v").c_str()); }

    // Members are destroyed in reverse order: the services go first, then the io_context they
    // refer to, and Redis last.
    RedisProcess redis_;
    boost::asio::io_context io_;
    online::ServiceOptions options_;
    std::unique_ptr<online::RoomService> a_, b_;
};

const online::RoomSettings kTwoPeople{2, 0, false, 30};

TEST_F(OnlineService, ARoomMadeOnOneServerIsJoinedAndPlayedOnAnother) {
    auto host = Connect(*a_);
    auto guest = Connect(*b_);
    ASSERT_EQ(host->Count("welcome"), 1u);
    Say(*a_, host, online::CreateMessage(kTwoPeople, "Ana"), 2);  // seated, then the state
    const auto seated = host->Messages("seated");
    ASSERT_EQ(seated.size(), 1u) << host->got.back();
    const std::string code = seated[0].room;
    EXPECT_TRUE(online::IsLowerHex(seated[0].token, 32));
    // A room in its lobby expires within the hour unless it starts.
    const long lobbyTtl = std::atol(redis_.Get("TTL ludo:room:" + code).c_str());
    // The lower bound leaves 100 s for the time that has passed since the room was made.
    EXPECT_GT(lobbyTtl, 3500);
    EXPECT_LE(lobbyTtl, 3600);
    // Typed leniently: lower case and a dash.
    std::string typed = code.substr(0, 3) + "-" + code.substr(3);
    // `tolower` is undefined for negative values, which a plain char may hold, hence the cast to
    // unsigned char.
    for (char& c : typed) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    Say(*b_, guest, online::JoinMessage(typed, "Ben"), 2);
    ASSERT_EQ(guest->Count("seated"), 1u) << guest->got.back();
    // A seat's number is not its index in the state: the guest has seat 2 and is found at
    // `seats[1]` below.
    EXPECT_EQ(guest->Messages("seated")[0].seat, 2);
    // The host, on the other server, hears of the guest.
    RunUntil([&] { return host->Messages("state").back().state.seats[1].kind == "person"; });
    Say(*a_, host, online::SeedMessage(std::string(64, 'a')));
    Say(*b_, guest, online::SeedMessage(std::string(64, 'b')));
    Say(*a_, host, online::SimpleMessage("start"));
    // `Say` waited for the host's answer only; the guest hears of the start through the other
    // service, possibly later.
    RunUntil([&] { return guest->Messages("state").back().state.phase == "playing"; });
    EXPECT_GT(std::atol(redis_.Get("TTL ludo:room:" + code).c_str()), 5 * 3600);  // hours after its last change
    // No token and no server seed in any message but the token's own seated.
    for (const std::string& t : guest->got) EXPECT_EQ(t.find(seated[0].token), std::string::npos);
    const std::string record = redis_.Get("HGET ludo:room:" + code + " d");
    // The searched text, from its opening quote to the quote before the value, is 14 characters
    // long, so the seed's 64 digits begin right after it.
    const std::string seed = record.substr(record.find("\"serverSeed\":\"") + 14, 64);
    for (const auto* p : {host.get(), guest.get()})
        for (const std::string& t : p->got) EXPECT_EQ(t.find(seed), std::string::npos);
    EXPECT_EQ(record.find(seated[0].token), std::string::npos);  // Redis keeps only its hash
}

TEST_F(OnlineService, BadAndUntimelyMessagesGetAnErrorAndChangeNothing) {
    auto host = Connect(*a_);
    Say(*a_, host, online::CreateMessage({3, 1, false, 30}, "Ana"), 2);
    const std::string code = host->Messages("seated")[0].room;
    // An accepted change raises the version, so an equal version afterwards shows that the refused
    // messages stored nothing.
    const long version = RoomVersion(code);
    struct Case {
        std::string text;
        const char* code;
    } cases[] = {
        {"{\"type\":\"throw\"", "bad_json"},
        {"{\"type\":\"fly\"}", "unknown_type"},
        {"{\"type\":\"move\",\"token\":9}", "bad_field"},
        {online::SimpleMessage("throw"), "not_now"},
        {online::MoveMessage(0), "not_now"},
        {online::SimpleMessage("start"), "not_ready"},
        {online::CreateMessage(kTwoPeople, "Again"), "already_in_room"},
        {online::HelloMessage(), "not_now"},
    };
    for (const Case& c : cases) {
        Say(*a_, host, c.text);
        EXPECT_EQ(host->LastError(), c.code) << c.text;
    }
    // Three of the eight texts are malformed, and ten malformed ones close a connection in the
    // flood test. A longer table here could run into that limit or the rate limit.
    EXPECT_FALSE(host->closed);
    EXPECT_EQ(RoomVersion(code), version);

    auto stranger = Connect(*b_);
    Say(*b_, stranger, online::SimpleMessage("throw"));
    EXPECT_EQ(stranger->LastError(), "not_in_room");
    Say(*b_, stranger, online::JoinMessage("ZZZZZZ", "Cy"));
    EXPECT_EQ(stranger->LastError(), "room_unknown");
    // A real code with a token that was not handed out: the answer must differ from the one for an
    // unknown room.
    Say(*b_, stranger, online::ResumeMessage(code, std::string(32, '0')));
    EXPECT_EQ(stranger->LastError(), "bad_token");
    EXPECT_EQ(RoomVersion(code), version);
}

TEST_F(OnlineService, TheFirstMessageMustBeAHelloOfThisProtocol) {
    auto p = std::make_shared<FakePeer>();
    // Called without running the io_context, so the error and the close must both happen before
    // `OnMessage` returns.
    a_->OnMessage(p, online::SimpleMessage("throw"));
    EXPECT_EQ(p->LastError(), "hello_first");
    EXPECT_TRUE(p->closed);
    auto q = std::make_shared<FakePeer>();
    a_->OnMessage(q, "{\"type\":\"hello\",\"protocol\":2}");
    EXPECT_EQ(q->LastError(), "protocol_version");
    EXPECT_TRUE(q->closed);
}

TEST_F(OnlineService, FloodsBadMessagesAndJoinsAreCut) {
    auto fast = Connect(*a_);
    // Sent in one burst with no waiting, so the pings fall almost at the same moment. Of the 25,
    // at most 20 may be answered before the close.
    for (int k = 0; k < 25 && !fast->closed; ++k) a_->OnMessage(fast, online::PingMessage(k));
    EXPECT_TRUE(fast->closed);
    EXPECT_TRUE(fast->policy);
    EXPECT_LE(fast->Count("pong"), 20u);

    auto bad = Connect(*a_);
    for (int k = 0; k < 10; ++k) a_->OnMessage(bad, "not json");
    EXPECT_TRUE(bad->closed);

    auto guesser = Connect(*b_);
    int refused = 0;
    for (int k = 0; k < 12; ++k) {
        Say(*b_, guesser, online::JoinMessage(online::RoomCodeFromBits(static_cast<std::uint32_t>(k)), "G"));
        // Adds 1 for each refusal. This test makes no room, so the first ten tries fail as unknown
        // codes and the last two of the twelve as too many.
        refused += guesser->LastError() == "too_many_joins";
    }
    EXPECT_EQ(refused, 2);  // ten a minute per connection
}

TEST_F(OnlineService, ASeatComesBackOnAnotherServerAndTheClockFiresWithoutTheServerThatSetIt) {
    auto host = Connect(*a_);
    Say(*a_, host, online::CreateMessage({2, 1, false, 10}, "Ana"), 2);
    const auto seated = host->Messages("seated")[0];
    Say(*a_, host, online::SeedMessage(std::string(64, 'a')));
    Say(*a_, host, online::SimpleMessage("start"));
    ASSERT_EQ(host->Messages("state").back().state.phase, "playing");
    // Kept to tell a turn played later from the state at the start.
    const long started = RoomVersion(seated.room);

    // Server a dies with its connection; the person comes back on server b.
    a_->OnClosed(*host);
    a_.reset();
    auto back = Connect(*b_);
    Say(*b_, back, online::ResumeMessage(seated.room, seated.token), 2);
    ASSERT_EQ(back->Count("seated"), 1u) << back->got.back();
    EXPECT_EQ(back->Messages("seated")[0].seat, seated.seat);
    const online::StateView s = back->Messages("state").back().state;
    EXPECT_EQ(s.logFrom, 0);
    // Coming back does not raise the version, so the rise awaited below must come from a played
    // turn.
    EXPECT_EQ(s.version, started);

    // Nobody throws: a third server whose clock is a minute on finds the deadline in Redis
    // passed and plays the turn; server b, holding the seat, sends it on.
    online::ServiceOptions later = options_;
    // Only this copy of the options has the shifted clock; server b keeps the true time. The
    // 60,000 ms put the deadline in the past without a real wait.
    later.clock = [] { return online::NowMs() + 60'000; };
    online::RoomService c(io_, later);
    c.Start();
    RunUntil([&] { return RoomVersion(seated.room) > started; });
    // A second wait, because the new version can be in Redis before server b has passed the state
    // to its peer.
    RunUntil([&] { return !back->Messages("state").back().state.log.empty(); });
    const online::StateView after = back->Messages("state").back().state;
    EXPECT_EQ(after.log.front().seat, 0);
    EXPECT_EQ(after.seats[0].timeouts, 1);
}

}  // namespace
