/*
 * Drives simulated players against the game servers and checks the states they receive against a
 * replay of its own. Run builds the rooms and connects only the first seat of each; the room code
 * in that seat's "seated" answer lets the others connect. From then on a message passes through
 * OnText, OnState and Decide to Act, after a paced wait, and what Act sends brings the next state.
 * The seats of a room share its BotRoom for pace, timing and the count of finished seats. All of
 * this runs on the one thread inside Run, so nothing is locked. The last room done, or the
 * deadline, stops the run.
 */
#include "online/bot.h"

#include <algorithm>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <optional>

#include "classic/classic_match.h"
#include "engine/json_reader.h"
#include "engine/random.h"
#include "online/fair_dice.h"
#include "online/match_log.h"

namespace online {

namespace rules = classic_rules;
namespace net = boost::asio;
using Clock = std::chrono::steady_clock;

namespace {

class Bots;
// Sets the shortest gap between two actions of one seat: 1000 / 15 is 66 ms in whole numbers.
constexpr int kMaxSendsPerSecond = 15;

struct BotRoom {
    int number = 0;
    int seats = 4;
    std::string code;
    std::vector<std::shared_ptr<class BotSeat>> people;
    // How many seats have seen the "over" state; the room is done when this reaches the number of
    // people.
    int over = 0;
    bool finished = false;
    bool failed = false;
    // The earliest time for the next action of any seat in the room. Decide moves it forward when
    // it books an action, not when the action is sent.
    Clock::time_point nextAction{};
    // The action being timed: sent at `sentAt` after the room stood at `sentVersion`.
    bool measuring = false;
    Clock::time_point sentAt{};
    long sentVersion = 0;
    int received = 0;
};

class BotSeat : public std::enable_shared_from_this<BotSeat> {
public:
    BotSeat(Bots& bots, BotRoom& room, int index, std::string clientSeed, net::io_context& io)
        : bots_(bots), room_(room), index_(index), clientSeed_(std::move(clientSeed)), timer_(io) {}
    void Connect();
    // stopped_ is set before the socket closes, so that OnClosed does not book a reconnection and
    // a late Decide or Act does nothing. Calling it twice is harmless: RoomDone and StopAll can
    // both reach the same seat.
    void Stop() {
        stopped_ = true;
        timer_.cancel();
        if (ws_) ws_->Close();
    }
    // The connection's callbacks hold this seat: cut them so that both can go.
    void Drop() {
        timer_.cancel();
        if (ws_) ws_->Abort();
        ws_.reset();
    }
    long version() const { return version_; }
    // True only once a state has arrived on the present connection, because OnClosed clears last_.
    bool seated() const { return open_ && seat_ >= 0 && last_.has_value(); }
    bool countedForTiming = false;

private:
    void OnText(std::string_view text);
    void OnState(const StateView& s);
    void Diverged(const std::string& what);
    void Decide();
    void Act(const std::string& awaiting, long forVersion);
    void OnClosed();
    void Enter();

    Bots& bots_;
    BotRoom& room_;
    int index_;
    std::string clientSeed_;
    // The one timer for reconnecting, retrying and acting. Setting a new expiry cancels the wait
    // before it, so a seat has at most one of these ahead of it.
    net::steady_timer timer_;
    std::shared_ptr<WsClient> ws_;
    bool open_ = false, stopped_ = false, over_ = false;
    std::string token_;
    int seat_ = -1;
    long version_ = 0;
    // The history seen so far, kept across reconnections so that a whole state sent later can be
    // compared with it. replay_ is the match that results from these entries.
    std::vector<LogEntry> log_;
    rules::MatchState replay_;
    std::optional<StateView> last_;
    // The state version already acted on, or -1 to allow acting on the current one again.
    // startedVersion_ does the same for the host's "start".
    long actedVersion_ = -1;
    Clock::time_point nextSend_{};
    long startedVersion_ = -1;
    bool seedSent_ = false;
};

class Bots {
public:
    explicit Bots(const BotOptions& o) : o_(o), random_(o.seed) {}

    BotReport Run() {
        report_.rooms = o_.rooms;
        const auto started = Clock::now();
        // Sized once, before any seat exists: each seat keeps a reference to its BotRoom, which a
        // later resize would leave dangling.
        rooms_.resize(static_cast<size_t>(o_.rooms));
        for (int r = 0; r < o_.rooms; ++r) {
            BotRoom& room = rooms_[static_cast<size_t>(r)];
            room.number = r + 1;
            // The upper bound of Range is exclusive, hence the + 1: with 2 to 4 seats it draws 0,
            // 1 or 2 and gives 2, 3 or 4.
            room.seats = o_.seatsLow + random_.Range(0, o_.seatsHigh - o_.seatsLow + 1);
            // At least one seat stays with a person, since someone has to create the room: 4 seats
            // with 4 computers asked for gives 4 - min(4, 3) = 1.
            const int people = room.seats - std::min(o_.computers, room.seats - 1);
            for (int k = 0; k < people; ++k) room.people.push_back(std::make_shared<BotSeat>(*this, room, k, RandomSeed(), io_));
            room.people[0]->Connect();  // the others join once the room has its code
        }
        net::steady_timer deadline(io_);
        const int limit = o_.durationSeconds > 0 ? o_.durationSeconds : o_.timeoutSeconds;
        deadline.expires_after(std::chrono::seconds(limit));
        deadline.async_wait([this, limit](boost::system::error_code ec) {
            if (ec) return;
            // Running out of time is reported only when the matches were meant to be played to
            // their end; a load run is expected to stop here.
            if (o_.durationSeconds == 0) std::fprintf(stderr, "ludo-bot: time is up after %d s\n", limit);
            StopAll();
        });
        deadlineTimer_ = &deadline;
        io_.run();
        for (BotRoom& room : rooms_)
            for (auto& p : room.people) p->Drop();
        // StopAll stopped the context, and without a restart run_for would return at once.
        io_.restart();
        io_.run_for(std::chrono::seconds(2));  // the aborted operations end, letting go of what they hold
        report_.seconds = std::chrono::duration<double>(Clock::now() - started).count();
        for (const BotRoom& room : rooms_) report_.finished += room.finished && !room.failed;
        return report_;
    }

    const BotOptions& options() const { return o_; }
    engine::Random& random() { return random_; }
    net::io_context& io() { return io_; }
    BotReport& report() { return report_; }
    // Drawn anew for each connection, so a seat that comes back may resume on a different server
    // from the one it left.
    const ServerAddress& AnyServer() { return o_.servers[static_cast<size_t>(random_.Range(0, static_cast<int>(o_.servers.size())))]; }

    // To be called once per room, as done_ is compared with the number of rooms. The error and
    // closed paths check `finished` first; the normal end comes from the last seat to see "over".
    void RoomDone(BotRoom& room) {
        room.finished = true;
        for (auto& p : room.people) p->Stop();
        if (++done_ == o_.rooms) StopAll();
    }

    // Called by each seat for its first state newer than the timed action. With 3 people the first
    // two calls only count, and the third records the time since sentAt.
    void Timed(BotRoom& room) {
        if (!room.measuring || ++room.received < static_cast<int>(room.people.size())) return;
        room.measuring = false;
        report_.latencyMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - room.sentAt).count());
    }

private:
    std::string RandomSeed() {
        Seed s;
        // Each 64-bit draw fills 8 bytes, lowest first (0x0102 gives 02, 01, then zeros), so the
        // seed's size has to be a multiple of 8.
        for (size_t i = 0; i < s.size(); i += 8) {
            const std::uint64_t v = random_.NextU64();
            for (size_t b = 0; b < 8; ++b) s[i + b] = static_cast<std::uint8_t>(v >> (8 * b));
        }
        return ToHex(s);
    }
    void StopAll() {
        for (BotRoom& room : rooms_)
            for (auto& p : room.people) p->Stop();
        if (deadlineTimer_) deadlineTimer_->cancel();
        io_.stop();
    }

    const BotOptions& o_;
    engine::Random random_;
    // Declared before rooms_ and so destroyed after it: the seats' timers need a living context.
    net::io_context io_{1};
    std::vector<BotRoom> rooms_;
    BotReport report_;
    int done_ = 0;
    net::steady_timer* deadlineTimer_ = nullptr;
};

// The callbacks hold the seat and the seat holds ws_, a cycle that lasts until OnClosed or Drop
// resets ws_.
void BotSeat::Connect() {
    if (stopped_) return;
    auto self = shared_from_this();
    WsClient::Events events;
    events.open = [self] {
        self->open_ = true;
        self->ws_->Send(HelloMessage());
    };
    events.text = [self](std::string_view text) { self->OnText(text); };
    events.closed = [self] { self->OnClosed(); };
    ws_ = WsClient::Connect(bots_.io(), bots_.AnyServer(), std::move(events));
}

// Runs on each "welcome" and on a retry. A token means the seat was taken before and is resumed;
// otherwise the first seat creates the room and the others join by its code.
void BotSeat::Enter() {
    if (!token_.empty()) return ws_->Send(ResumeMessage(room_.code, token_));
    if (index_ == 0) {
        RoomSettings s;
        s.seats = room_.seats;
        s.computers = room_.seats - static_cast<int>(room_.people.size());
        s.quick = bots_.options().quick;
        return ws_->Send(CreateMessage(s, "Bot " + std::to_string(room_.number)));
    }
    ws_->Send(JoinMessage(room_.code, "Bot " + std::to_string(room_.number) + "." + std::to_string(index_)));
}

void BotSeat::OnClosed() {
    open_ = false;
    last_.reset();
    ws_.reset();
    if (stopped_ || room_.finished) return;
    ++bots_.report().reconnects;
    room_.measuring = false;  // a timing across a reconnection measures the reconnection
    // The wait is 50 to 249 ms, so seats that lose a server together do not all return at the same
    // moment.
    timer_.expires_after(std::chrono::milliseconds(50 + bots_.random().Range(0, 200)));
    timer_.async_wait([self = shared_from_this()](boost::system::error_code ec) {
        if (!ec) self->Connect();
    });
}

void BotSeat::Diverged(const std::string& what) {
    ++bots_.report().divergences;
    std::fprintf(stderr, "ludo-bot: room %d (%s) seat %d: DIVERGENCE: %s\n", room_.number, room_.code.c_str(), seat_, what.c_str());
}

void BotSeat::OnText(std::string_view text) {
    ServerMessage m;
    try {
        m = ParseServerMessage(text);
    } catch (const std::exception& e) {
        Diverged(std::string("a message that does not read: ") + e.what());
        return;
    }
    if (m.type == "welcome") {
        Enter();
    } else if (m.type == "seated") {
        token_ = m.token;
        seat_ = m.seat;
        // The same version may come again after a resume, and an action lost with the old
        // connection must then be sent again.
        actedVersion_ = -1;
        startedVersion_ = -1;
        // Only the first seating has an empty code; when this seat resumes, the others are not
        // connected a second time.
        if (index_ == 0 && room_.code.empty()) {
            room_.code = m.room;
            for (size_t k = 1; k < room_.people.size(); ++k) room_.people[k]->Connect();
        }
    } else if (m.type == "state") {
        OnState(m.state);
    } else if (m.type == "error") {
        const bool entering = m.error.about == "create" || m.error.about == "join" || m.error.about == "resume";
        if ((m.error.code == "busy" && entering) || m.error.code == "not_in_room") {
            // Redis was away while taking the seat: take it again shortly.
            timer_.expires_after(std::chrono::milliseconds(100));
            timer_.async_wait([self = shared_from_this()](boost::system::error_code ec) {
                if (!ec && self->open_) self->Enter();
            });
        } else if (m.error.code == "busy" || m.error.code == "not_your_turn" || m.error.code == "not_now") {
            // A race with a change on its way, or Redis away: look again shortly.
            actedVersion_ = -1;
            startedVersion_ = -1;
            timer_.expires_after(std::chrono::milliseconds(100));
            timer_.async_wait([self = shared_from_this()](boost::system::error_code ec) {
                if (!ec) self->Decide();
            });
        } else if (m.error.code != "seed_given") {
            // Other errors end the room as failed, except "seed_given", which is passed over.
            room_.failed = true;
            std::fprintf(stderr, "ludo-bot: room %d seat %d: error %s (%s) on %s\n", room_.number, seat_, m.error.code.c_str(),
                         m.error.message.c_str(), m.error.about.c_str());
            if (!room_.finished) bots_.RoomDone(room_);
        }
    }
}

bool SameMatch(const rules::MatchState& a, const rules::MatchState& b, std::string* what) {
    // The comma operator stores the name of the difference and then returns false. The order is
    // compared first because the later checks index the seats by it.
    if (a.order != b.order) return *what = "the play order", false;
    if (a.winners != b.winners) return *what = "the winners", false;
    if (!a.order.empty() && a.SeatOnTurn() != b.SeatOnTurn()) return *what = "the seat on turn", false;
    for (int s : a.order) {
        const auto& x = a.seats[static_cast<size_t>(s)];
        const auto& y = b.seats[static_cast<size_t>(s)];
        if (x.positions != y.positions) return *what = "seat " + std::to_string(s) + "'s tokens", false;
        if (x.lastTwo != y.lastTwo) return *what = "seat " + std::to_string(s) + "'s last throws", false;
        if (x.homePathOpen != y.homePathOpen) return *what = "seat " + std::to_string(s) + "'s home path", false;
    }
    return true;
}

void BotSeat::OnState(const StateView& s) {
    if (s.logFrom == 0) {
        // A whole state (after seating): it must carry on the history already seen.
        if (s.log.size() < log_.size()) Diverged("the history went back from " + std::to_string(log_.size()) + " throws to " + std::to_string(s.log.size()));
        // Only the shared part is compared: the server's log may be longer by the throws made
        // while this seat was away.
        for (size_t i = 0; i < std::min(s.log.size(), log_.size()); ++i)
            if (!(s.log[i] == log_[i])) {
                Diverged("the history forked at throw " + std::to_string(i + 1));
                break;
            }
        log_ = s.log;
        replay_ = rules::NewMatch(s.settings.seats, s.settings.quick);
        if (std::string fault = ReplayLog(replay_, log_); !fault.empty()) Diverged(fault);
    } else {
        // Both early returns drop the state before anything is stored, so log_, replay_ and last_
        // stay in step. With 12 entries held, the next part has to start at 12.
        if (s.version <= version_) return Diverged("an older state came after a newer one");
        if (s.logFrom != static_cast<long>(log_.size())) return Diverged("a gap in the log");
        for (const LogEntry& e : s.log) {
            if (std::string fault = ReplayEntry(replay_, e); !fault.empty()) Diverged(fault);
            log_.push_back(e);
        }
    }
    version_ = s.version;
    if (s.match) {
        // A copy, because the pending throw is not in the log yet; recorded in replay_, it would
        // count twice once its entry arrives.
        rules::MatchState mine = replay_;
        if (s.pending) {
            const PendingThrow& p = *s.pending;
            if (mine.Over() || p.seat != mine.SeatOnTurn()) Diverged("a pending throw out of turn");
            else {
                // Asked before the throw is recorded, as the allowed faces depend on the position
                // it was made from.
                const rules::ThrowFaces f = NextThrowFaces(mine);
                if (p.value < f.low || p.value > f.high) Diverged("a pending throw the rule does not allow");
                rules::RecordThrow(mine, p.value);
                const rules::TokenIds movable = rules::MovableTokens(mine, p.value);
                const std::span<const int> ids = movable;
                // Compared as sequences, so the same tokens in another order also count as a
                // divergence.
                if (std::vector<int>(ids.begin(), ids.end()) != p.movable) Diverged("the movable tokens differ");
            }
        }
        std::string what;
        if (!SameMatch(mine, *s.match, &what)) Diverged("the match differs from the replay: " + what);
    }
    if (room_.measuring && s.version > room_.sentVersion && !countedForTiming) {
        countedForTiming = true;
        bots_.Timed(room_);
    }
    last_ = s;
    if (s.phase == "over" && !over_) {
        over_ = true;
        std::vector<std::string> seeds;
        for (const SeatView& v : s.seats) seeds.push_back(v.clientSeed);
        const Verdict v = VerifyMatch(s.settings.seats, s.settings.quick, s.serverSeed, s.commitment, seeds, log_);
        if (!v.ok) Diverged("the dice do not verify: " + v.text);
        // One seat writes for the whole room. The state may carry only the end of the log, so the
        // full log_ goes into the copy.
        if (index_ == 0 && !bots_.options().logDir.empty()) {
            StateView whole = s;
            whole.logFrom = 0;
            whole.log = log_;
            std::ofstream out(bots_.options().logDir + "/room-" + std::to_string(room_.number) + "-" + s.room + ".json");
            out << StateMessage(whole) << '\n';
        }
        if (++room_.over == static_cast<int>(room_.people.size())) {
            for (size_t k = 1; k < room_.people.size(); ++k)
                if (room_.people[k]->version() != version_) Diverged("the seats ended on different states");
            bots_.RoomDone(room_);
        }
        return;
    }
    if (s.phase == "closed") {
        room_.failed = true;
        Diverged("the room closed");
        if (!room_.finished) bots_.RoomDone(room_);
        return;
    }
    Decide();
}

void BotSeat::Decide() {
    if (!last_ || !open_ || stopped_) return;
    const StateView& s = *last_;
    const SeatView* mine = nullptr;
    for (const SeatView& v : s.seats)
        if (v.seat == seat_) mine = &v;
    if (!mine) return;
    if (s.phase == "lobby") {
        if (mine->clientSeed.empty() && !seedSent_) {
            seedSent_ = true;
            ws_->Send(SeedMessage(clientSeed_));
        }
        // Ready means no open seat and a seed from each person; a computer seat needs none.
        const bool ready = std::all_of(s.seats.begin(), s.seats.end(), [](const SeatView& v) {
            return v.kind != "open" && (v.kind != "person" || !v.clientSeed.empty());
        });
        if (seat_ == s.host && ready && startedVersion_ != s.version) {
            startedVersion_ = s.version;
            ws_->Send(SimpleMessage("start"));
        }
        return;
    }
    if (s.phase != "playing" || !s.match || s.match->SeatOnTurn() != seat_ || mine->autoplay || s.awaiting.empty()) return;
    // One action per version, though Decide can run again for the same state after an error.
    if (actedVersion_ == s.version) return;
    actedVersion_ = s.version;
    const double rate = bots_.options().movesPerSecond;
    const auto now = Clock::now();
    // The room's pace, and each connection's within the server's limit of 20 messages a second.
    const auto at = std::max({now, room_.nextAction, nextSend_});
    room_.nextAction = at + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
    nextSend_ = at + std::chrono::milliseconds(1000 / kMaxSendsPerSecond);
    timer_.expires_at(at);
    timer_.async_wait([self = shared_from_this(), awaiting = s.awaiting, v = s.version](boost::system::error_code ec) {
        if (!ec) self->Act(awaiting, v);
    });
}

void BotSeat::Act(const std::string& awaiting, long forVersion) {
    // A newer state or a lost connection during the wait makes the planned action stale; Decide
    // plans again from the next state.
    if (!open_ || stopped_ || !last_ || last_->version != forVersion) return;
    // Timed only while every seat is connected: a seat on its way back would time its return.
    const bool allHere = std::all_of(room_.people.begin(), room_.people.end(), [](const auto& p) { return p->seated(); });
    // One timing at a time for each room: an action sent while another is being measured is not
    // timed itself.
    if (!room_.measuring && allHere) {
        room_.measuring = true;
        room_.sentAt = Clock::now();
        room_.sentVersion = forVersion;
        room_.received = 0;
        for (auto& p : room_.people) p->countedForTiming = false;
    }
    ++bots_.report().moves;
    if (awaiting == "throw") return ws_->Send(SimpleMessage("throw"));
    // Whatever is awaited other than "throw" is answered as a move, which needs a pending throw
    // with at least one movable token.
    const PendingThrow& p = *last_->pending;
    int token = p.movable.front();
    switch (bots_.options().policy) {
        case BotPolicy::First: break;
        case BotPolicy::Random: token = p.movable[static_cast<size_t>(bots_.random().Range(0, static_cast<int>(p.movable.size())))]; break;
        case BotPolicy::Computer: {
            rules::MatchState m = replay_;
            // The pick is made from the position with the throw recorded, the same one OnState
            // used to check the movable tokens.
            rules::RecordThrow(m, p.value);
            rules::TokenIds movable;
            for (int t : p.movable) movable.push_back(t);
            token = rules::ComputerPick(m, movable, p.value);
            break;
        }
    }
    ws_->Send(MoveMessage(token));
}

}  // namespace

BotReport RunBots(const BotOptions& options) { return Bots(options).Run(); }

}  // namespace online
