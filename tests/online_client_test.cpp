// The game's online side against a connection double: the protocol's order, reconnecting with
// backoff and the seat's token, the throw log put together from its pieces, the panels, and every
// error a player can meet shown as its toast.
#include <gtest/gtest.h>

#include <fstream>

#include "game_fixture.h"
#include "online/client_session.h"
#include "online/digest.h"
#include "online/fair_dice.h"
#include "online/protocol.h"
#include "online/room_code.h"
#include "online_doubles.h"
#include "online_game/online_play.h"
#include "shell/toast.h"

namespace {

using Kind = online::SessionNotice::Kind;

// Letters that are easy to find again: the tests search sent messages and log lines for the whole
// token. The token has 32 characters and the commitment 64.
const std::string kToken(32, 'a');
const std::string kCommitment(64, 'c');

// Empties the session's list of notices while reading it, so each call reports only what came
// since the last one. The order is kept, and the tests compare it.
std::vector<Kind> Kinds(online::ClientSession& session) {
    std::vector<Kind> kinds;
    for (const auto& n : session.TakeNotices()) kinds.push_back(n.kind);
    return kinds;
}

// Builds a server state for a room of two, whose seats are numbered 0 and 2. logFrom is the place
// in the whole log of the first entry passed in: a piece with logFrom 2 continues after two
// entries already sent.
std::string LobbyState(long version, int you, std::vector<online::LogEntry> log = {}, long logFrom = 0) {
    online::StateView v;
    v.room = "K7Q2MZ";
    v.version = version;
    v.you = you;
    v.settings.seats = 2;
    v.commitment = kCommitment;
    v.seats = {{0, "Ana", "person", "", false, 0}, {2, "", "open", "", false, 0}};
    v.logFrom = logFrom;
    v.log = std::move(log);
    return online::StateMessage(v);
}

// Look-alikes are replaced before anything is dropped: "o0il1" becomes "00111", with o read as 0
// and both i and l as 1. Separators and foreign characters vanish, and what is left ends at six
// characters, so "ab cd ef gh" loses its last two letters.
TEST(OnlineCodeField, KeepsWhatStandsForCodeCharactersInTheCodesSpelling) {
    const struct {
        const char* typed;
        const char* kept;
    } cases[] = {{"k7q-2mz", "K7Q2MZ"}, {"o0il1", "00111"}, {"ab cd ef gh", "ABCDEF"}, {"u!?é", ""}, {"", ""}};
    for (const auto& c : cases) EXPECT_EQ(online::RoomCodeFieldText(c.typed), c.kept) << c.typed;
}

TEST(OnlineServerAddress, OnlyWebSocketAddressesAreTaken) {
    // The parts are compared only for accepted addresses, so the refused ones leave them blank. A
    // missing path becomes "/", a missing port with wss becomes 443, and the brackets of an IPv6
    // host stay part of it. 99999 is refused because ports end at 65535.
    const struct {
        const char* url;
        bool ok;
        const char* host;
        const char* port;
        const char* path;
    } cases[] = {{"ws://127.0.0.1:8090/", true, "127.0.0.1", "8090", "/"},
                 {"wss://ludo.example.org/play", true, "ludo.example.org", "443", "/play"},
                 {"ws://[::1]:8090", true, "[::1]", "8090", "/"},
                 {"http://127.0.0.1:8090/", false, "", "", ""},
                 {"ws://:8090/", false, "", "", ""},
                 {"ws://host:99999/", false, "", "", ""},
                 {"ws://host;rm -rf/:80/", false, "", "", ""},
                 {"ws://host:80/a b", false, "", "", ""}};
    for (const auto& c : cases) {
        online::ServerAddress a;
        ASSERT_EQ(online::ParseServerAddress(c.url, a), c.ok) << c.url;
        if (!c.ok) continue;
        EXPECT_EQ(a.host, c.host);
        EXPECT_EQ(a.port, c.port);
        EXPECT_EQ(a.path, c.path);
    }
}

TEST(OnlineSession, SpeaksInTheProtocolsOrderAndGivesItsSeedAfterTheCommitment) {
    FakeNetwork net;
    online::ClientSession session(net.Opener(), "ws://127.0.0.1:1/");
    session.Create("Ana", 2, 0, false);
    ASSERT_EQ(net.lines.size(), 1u);
    FakeLine& line = net.last();
    // The hello is handed to the connection before it has opened; the create request has to wait
    // for the welcome.
    ASSERT_EQ(line.sent.size(), 1u);
    EXPECT_TRUE(line.SentType("hello"));  // nothing else before the welcome
    line.Open();
    line.Say(online::WelcomeMessage());
    // What the line says takes effect only in Update, whose argument is the current time in
    // seconds. The tests choose that time themselves and need no waiting.
    session.Update(0);
    EXPECT_TRUE(line.SentType("create"));
    EXPECT_FALSE(line.SentType("seed"));
    line.Say(online::SeatedMessage("K7Q2MZ", 0, kToken, kCommitment));
    line.Say(LobbyState(1, 0));
    session.Update(0.1);
    // Two messages handled in one Update give two notices in the order of arrival. The seed goes
    // out only now, since the commitment came with the seat.
    EXPECT_EQ(Kinds(session), (std::vector<Kind>{Kind::Seated, Kind::State}));
    ASSERT_TRUE(line.SentType("seed"));
    const std::string& seed = line.sent.back();
    EXPECT_NE(seed.find("clientSeed"), std::string::npos);
    EXPECT_EQ(session.room(), "K7Q2MZ");
    EXPECT_EQ(session.token(), kToken);
}

TEST(OnlineSession, ALostConnectionIsRetriedWithBackoffAndTheSeatTakenAgainWithItsToken) {
    FakeNetwork net;
    online::ClientSession session(net.Opener(), "ws://127.0.0.1:1/");
    session.Join("k7q-2mz", "Ben");
    net.last().Open();
    net.last().Say(online::WelcomeMessage());
    session.Update(0);
    EXPECT_NE(net.last().sent.back().find("K7Q2MZ"), std::string::npos);  // the code as read
    net.last().Say(online::SeatedMessage("K7Q2MZ", 2, kToken, kCommitment));
    session.Update(0);
    // Throws away the notices of joining, so that the next check sees only the loss.
    session.TakeNotices();

    net.last().Close("the server went away");
    session.Update(10);
    EXPECT_EQ(Kinds(session), (std::vector<Kind>{Kind::ConnectionLost}));
    EXPECT_TRUE(session.reconnecting());
    EXPECT_TRUE(net.lines[0]->gone);
    // Retries after 0.5 s, then 1 s, 2 s, ... each time a try fails.
    const double tries[] = {10.5, 11.5, 13.5, 17.5};
    // The connection is lost at 10, so the first try is due at 10.5. Each failure doubles the
    // wait, counted from that failure: 10.5 + 1 = 11.5, then + 2 = 13.5, then + 4 = 17.5.
    for (double at : tries) {
        const size_t before = net.lines.size();
        // A hundredth of a second early, no new line may be opened; at the exact time there must
        // be one more.
        session.Update(at - 0.01);
        EXPECT_EQ(net.lines.size(), before) << at;
        session.Update(at);
        ASSERT_EQ(net.lines.size(), before + 1) << at;
        net.last().Close("refused");
        // Lets the session notice the refusal at the same moment. Noticed later, the next wait
        // would start later and miss the times in the table.
        session.Update(at);
    }
    // Counted from the loss at 10, these are 50 and 60 seconds. The failed tries in between must
    // not start the count anew, or leaving would be offered too late.
    EXPECT_LT(session.secondsLost(60), online::ClientSession::kOfferLeaveSeconds);
    EXPECT_GE(session.secondsLost(70), online::ClientSession::kOfferLeaveSeconds);

    session.Update(40);  // a try long due
    FakeLine& back = net.last();
    back.Open();
    back.Say(online::WelcomeMessage());
    session.Update(40);
    // A session that already has a seat answers the welcome with resume and its token, where a
    // second join would ask for a new seat.
    ASSERT_TRUE(back.SentType("resume"));
    EXPECT_NE(back.sent.back().find(kToken), std::string::npos);
    back.Say(online::SeatedMessage("K7Q2MZ", 2, kToken, kCommitment));
    session.Update(40);
    // Taking the seat again is told as Reconnected alone, with no second Seated.
    EXPECT_EQ(Kinds(session), (std::vector<Kind>{Kind::Reconnected}));
    EXPECT_FALSE(session.reconnecting());
    EXPECT_FALSE(back.SentType("seed"));  // given once, before
}

TEST(OnlineSession, TheLogIsPutTogetherFromItsPiecesAndOldStatesAreIgnored) {
    FakeNetwork net;
    online::ClientSession session(net.Opener(), "ws://127.0.0.1:1/");
    session.Create("Ana", 2, 0, false);
    FakeLine& line = net.last();
    line.Open();
    line.Say(online::WelcomeMessage());
    line.Say(online::SeatedMessage("K7Q2MZ", 0, kToken, kCommitment));
    // The first piece brings entries 0 and 1 and the next one starts at 2, so together they make
    // three. The state with version 2 comes after version 4 and is dropped; its empty log from 0
    // would otherwise wipe the entries.
    line.Say(LobbyState(3, 0, {{1, 0, 4, -1}, {2, 2, 6, -1}}, 0));
    line.Say(LobbyState(4, 0, {{3, 2, 6, 1}}, 2));
    line.Say(LobbyState(2, 0, {}, 0));  // overtaken
    session.Update(0);
    ASSERT_EQ(session.state().log.size(), 3u);
    EXPECT_EQ(session.state().log[2], (online::LogEntry{3, 2, 6, 1}));
    EXPECT_EQ(session.state().version, 4);

    // Three entries are held and this piece starts at 7, so entries 3 to 6 would be missing. Its
    // version is newer than the one held, so only the gap can be the reason for refusing it.
    line.Say(LobbyState(5, 0, {{9, 0, 1, -1}}, 7));  // a gap: refused, the log stays
    session.Update(0);
    const auto notices = session.TakeNotices();
    ASSERT_FALSE(notices.empty());
    EXPECT_EQ(notices.back().kind, Kind::Error);
    EXPECT_EQ(session.state().log.size(), 3u);
}

// Runs the real panels over a FakeNetwork. Tests tap and type as a player would, answer as the
// server through net.last(), and call Frame to let the game take in what was said.
class OnlinePanels : public GameFixture {
protected:
    FakeNetwork net;
    void SetUp() override {
        // Set before StartApp, because the hook has to put the fake opener in place while the
        // scene is being built. It stays set, so a restarted app gets the fake network as well.
        afterBuild = [this](engine::Scene& s) {
            if (auto* online = s.FindObjectOfType<OnlinePlay>(true)) online->opener = net.Opener();
        };
        StartApp();
    }
    std::string ToastText() const { return Toast::instance ? Toast::instance->shownText() : ""; }
    // The frame between typing and tapping lets the panel rewrite the code in its field first. A
    // failed ASSERT ends only this helper and not the calling test, which is why callers check
    // net.lines or the sent type themselves.
    void JoinWith(const std::string& code) {
        ASSERT_TRUE(Tap("Button_PlayOnline"));
        ASSERT_TRUE(Tap("Button_JoinRoom"));
        TypeInto("OnlineJoinPanel/Card/Field_Code/InputField", code);
        Frame();
        ASSERT_TRUE(Tap("OnlineJoinPanel/Card/Button_Join"));
    }
};

TEST_F(OnlinePanels, EveryRefusalAndFailureIsShownAsItsToast) {
    // Pairs a server's error code with the words shown to the player. The message sent along is
    // always "server words", so a toast that repeated the server's text would fail.
    const struct {
        const char* code;  // "" for a server that never answers
        const char* toast;
    } cases[] = {
        {"room_unknown", "No room has that code. Check it with your friend."},
        {"room_full", "That room is full."},
        {"room_started", "That room's match has already started."},
        {"protocol_version", "The server and this game are of different versions: update the game."},
        {"", "The game server cannot be reached. Try again later."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.toast);
        JoinWith("k7q2mz");
        ASSERT_FALSE(net.lines.empty());
        FakeLine& line = net.last();
        if (*c.code) {
            line.Open();
            line.Say(online::WelcomeMessage());
            Frame();
            ASSERT_TRUE(line.SentType("join"));
            line.Say(online::ErrorMessage({c.code, "server words", "join"}));
            // The connection closes right after this refusal. The toast must still name the
            // version and not turn into the one for an unreachable server.
            if (std::string(c.code) == "protocol_version") line.Close();
        } else {
            line.Close("connection refused");
        }
        Frame();
        EXPECT_EQ(ToastText(), c.toast);
        EXPECT_TRUE(Shown("OnlineJoinPanel"));  // the player can try again
        // Closes the join panel so that the next case can reach the menu's online button.
        BackKey();
    }
}

TEST_F(OnlinePanels, ACodeThatCannotBeOneIsRefusedBeforeAnythingIsSent) {
    JoinWith("ab1");
    // Three characters cannot be a code, so not even a connection is opened for it.
    EXPECT_TRUE(net.lines.empty());
    EXPECT_EQ(ToastText(), "A room code has 6 letters and digits.");
}

TEST_F(OnlinePanels, TheCodeFieldReadsLookAlikesAsTheirPartners) {
    ASSERT_TRUE(Tap("Button_PlayOnline"));
    ASSERT_TRUE(Tap("Button_JoinRoom"));
    TypeInto("OnlineJoinPanel/Card/Field_Code/InputField", "k7o-il2");
    Frame();
    // The o becomes 0, the hyphen goes, and i and l both become 1: k7o-il2 reads K70112.
    EXPECT_EQ(Obj("OnlineJoinPanel/Card/Field_Code/InputField").GetComponent<engine::TextEntry>()->text, "K70112");
}

TEST_F(OnlinePanels, TheCreatePanelRemembersItsChoicesAndTheLobbyShowsTheRoom) {
    ASSERT_TRUE(Tap("Button_PlayOnline"));
    ASSERT_TRUE(Tap("Button_CreateRoom"));
    ASSERT_TRUE(Tap("OnlineCreatePanel/Card/Seats_3"));
    ASSERT_TRUE(Tap("OnlineCreatePanel/Card/Computers_1"));
    // With three seats, at most two can be computers, so the choice of three is hidden.
    EXPECT_FALSE(Shown("OnlineCreatePanel/Card/Computers_3"));  // one seat at least is a person's
    ASSERT_TRUE(Tap("OnlineCreatePanel/Card/Quick"));
    TypeInto("OnlineCreatePanel/Card/Field_Name/InputField", "Ana");
    ASSERT_TRUE(Tap("OnlineCreatePanel/Card/Button_Create"));
    FakeLine& line = net.last();
    line.Open();
    line.Say(online::WelcomeMessage());
    Frame();
    ASSERT_TRUE(line.SentType("create"));
    // The fragments are matched as written, without spaces, so these checks depend on the exact
    // spelling of the JSON as well as on its values.
    EXPECT_NE(line.sent.back().find("\"seats\":3"), std::string::npos);
    EXPECT_NE(line.sent.back().find("\"computers\":1"), std::string::npos);
    EXPECT_NE(line.sent.back().find("\"rules\":\"quick\""), std::string::npos);
    EXPECT_NE(line.sent.back().find("\"name\":\"Ana\""), std::string::npos);
    line.Say(online::SeatedMessage("K7Q2MZ", 0, kToken, kCommitment));
    line.Say(LobbyState(1, 0));
    Frame();
    ASSERT_TRUE(Shown("OnlineLobbyPanel"));
    EXPECT_EQ(Obj("OnlineLobbyPanel/Card/Text_Code").GetComponent<engine::TextView>()->text, "K7Q2MZ");
    EXPECT_EQ(Obj("OnlineLobbyPanel/Card/Seat_0/Name").GetComponent<engine::TextView>()->text, "Ana");
    EXPECT_TRUE(Shown("OnlineLobbyPanel/Card/Button_Start"));  // the host's

    ASSERT_TRUE(Tap("OnlineLobbyPanel/Card/Button_Leave"));
    EXPECT_TRUE(line.SentType("leave"));
    EXPECT_TRUE(Shown("MainMenu_Panel"));
    // The new app has to take the choices from what was stored, since nothing is chosen again
    // before the highlights and the name are checked.
    RestartApp();
    ASSERT_TRUE(Tap("Button_PlayOnline"));
    ASSERT_TRUE(Tap("Button_CreateRoom"));
    EXPECT_TRUE(Shown("OnlineCreatePanel/Card/Seats_3/Image"));
    EXPECT_TRUE(Shown("OnlineCreatePanel/Card/Computers_1/Image"));
    EXPECT_TRUE(Shown("OnlineCreatePanel/Card/Quick/Image"));
    EXPECT_EQ(Obj("OnlineCreatePanel/Card/Field_Name/InputField").GetComponent<engine::TextEntry>()->text, "Ana");
}

}  // namespace

namespace {

class OnlineKept : public OnlinePanels {
protected:
    void SetUp() override {
        // Has to come before the base SetUp, which starts the app; the file must be in use by
        // then.
        UseSettingsFile();
        OnlinePanels::SetUp();
    }
    std::filesystem::path ResumeFile() const { return settings->file().parent_path() / "resume.json"; }
    // Joins room K7Q2MZ by its code typed in small letters and takes seat 2 of its lobby.
    void SeatedInALobby() {
        JoinWith("k7q2mz");
        FakeLine& line = net.last();
        line.Open();
        line.Say(online::WelcomeMessage());
        line.Say(online::SeatedMessage("K7Q2MZ", 2, kToken, kCommitment));
        line.Say(LobbyState(1, 2));
        Frame();
    }
};

TEST_F(OnlineKept, ARoomIsKeptForContinueWhichTakesTheSeatAgainAndItsTokenIsNeverLogged) {
    SeatedInALobby();
    ASSERT_TRUE(std::filesystem::exists(ResumeFile()));

    RestartApp();  // as after the app was killed
    ASSERT_TRUE(Shown("Button_Continue"));
    EXPECT_EQ(Obj("Button_Continue/Summary").GetComponent<engine::TextView>()->text, "Online room K7Q2MZ");
    ASSERT_TRUE(Tap("Button_Continue"));
    // Continue opens a new connection. The line from before the restart is still in net.lines, so
    // the latest one has to be asked for.
    FakeLine& again = net.last();
    again.Open();
    again.Say(online::WelcomeMessage());
    Frame();
    ASSERT_TRUE(again.SentType("resume"));
    EXPECT_NE(again.sent.back().find(kToken), std::string::npos);
    EXPECT_FALSE(again.SentType("seed"));
    // The room is gone (it expired): the kept room goes too.
    again.Say(online::ErrorMessage({"room_unknown", "No room has that code.", "resume"}));
    Frame();
    EXPECT_FALSE(std::filesystem::exists(ResumeFile()));
    // Goes through the whole log of joining, restarting and resuming, as a token in any one line
    // would let its reader take the seat.
    for (const auto& l : log.lines()) EXPECT_EQ(l.text.find(kToken), std::string::npos) << l.text;
}

TEST_F(OnlineKept, AKeptRoomFileWithABadTokenIsSetAsideWithoutShowingIt) {
    // The temporary stream closes at the end of this statement, so the whole text is on disk
    // before the restart reads it.
    std::ofstream(ResumeFile()) << R"({"version":1,"random":["0000000000000001","0000000000000002","0000000000000003","0000000000000004"],"kind":"online",
        "online":{"room":"K7Q2MZ","token":"not-a-token-but-a-secret"}})";
    RestartApp();
    EXPECT_FALSE(Shown("Button_Continue"));
    // The log gives the reason for setting the file aside, and the loop below makes sure that the
    // value itself is not quoted with it.
    EXPECT_TRUE(log.Contains("has no seat token"));
    for (const auto& l : log.lines()) EXPECT_EQ(l.text.find("not-a-token-but-a-secret"), std::string::npos) << l.text;
}

}  // namespace

namespace {

// The page's digests (no libcrypto there) against OpenSSL's, on the standard vectors and the
// lengths where padding changes.
TEST(OnlineDigests, ThePortableDigestsAgreeWithLibcrypto) {
    std::vector<std::string> messages = {"", "abc", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"};
    // Padding adds at least nine bytes, one marker and eight for the length, and SHA-256 works in
    // blocks of 64. So 55 bytes still fit one block and 56 need a second; 119 and 120 are the same
    // step one block later.
    for (size_t n : {55u, 56u, 63u, 64u, 65u, 119u, 120u, 200u}) messages.push_back(std::string(n, 'x'));
    // HMAC pads a key of up to 64 bytes but hashes a longer one first, so 32 and 100 bytes take
    // both ways.
    const std::string key(32, 'k'), longKey(100, 'K');
    for (const std::string& m : messages) {
        const auto* p = reinterpret_cast<const std::uint8_t*>(m.data());
        EXPECT_EQ(online::PortableSha256(p, m.size()), online::Sha256(p, m.size())) << m.size();
        for (const std::string* k : {&key, &longKey}) {
            const auto* kp = reinterpret_cast<const std::uint8_t*>(k->data());
            EXPECT_EQ(online::PortableHmacSha256(kp, k->size(), p, m.size()), online::HmacSha256(kp, k->size(), p, m.size()));
        }
    }
    // Checks against the published digest of "abc" too, since the comparisons above show only that
    // the two implementations agree with each other.
    const online::Digest abc = online::PortableSha256(reinterpret_cast<const std::uint8_t*>("abc"), 3);
    EXPECT_EQ(online::ToHex(abc.data(), abc.size()), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

}  // namespace

namespace {

class OnlineInvitation : public OnlineKept {};

TEST_F(OnlineInvitation, OpensTheJoinPanelUnlessItIsTheRoomKeptForContinue) {
    // A reloaded invitation page: its room is the one kept, so Continue is offered, not a new join.
    SeatedInALobby();
    for (const char* invitation : {"k7q2mz", "AB12CD"}) {
        SCOPED_TRACE(invitation);
        const std::string code = invitation;
        // Takes the code by value because the hook stays set after this pass of the loop. It
        // replaces the fixture's own hook, so it has to install the fake opener again, or the
        // restarted app would use its real one.
        afterBuild = [this, code](engine::Scene& s) {
            auto* online = s.FindObjectOfType<OnlinePlay>(true);
            online->opener = net.Opener();
            online->joinAtStart = code;
        };
        RestartApp();
        Frame();
        // The kept room is K7Q2MZ while the invitation is in small letters, so the two must be
        // matched regardless of case.
        const bool kept = code == "k7q2mz";
        EXPECT_EQ(Shown("OnlineJoinPanel"), !kept);
        // Holds for both invitations: one to another room opens the join panel but does not
        // discard the kept room.
        EXPECT_TRUE(Shown("Button_Continue"));
        if (!kept) {
            EXPECT_EQ(Obj("OnlineJoinPanel/Card/Field_Code/InputField").GetComponent<engine::TextEntry>()->text, "AB12CD");
        }
    }
}

}  // namespace
