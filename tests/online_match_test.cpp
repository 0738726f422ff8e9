// Online matches through a real ludo-server and redis-server started by the test: two game scenes
// (this process and a second one) create and join a room and play it to the end by touches; the
// throw logs of both and the server's agree and the dice check passes. Then a client whose server
// is killed mid-match shows "Reconnecting...", takes its seat again through another server, and
// the match finishes. Skipped when the build has no ludo-server.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "classic/offline_dice_handler.h"
#include "classic/offline_player_manager.h"
#include "classic/offline_token_handler.h"
#include "game_fixture.h"
#include "online/protocol.h"
#include "online_game/online_play.h"
#include "online_servers.h"

namespace {

// The build's own ludo-server; LUDO_SERVER_PROGRAM in the environment names another.
const char* ServerProgram() {
    if (const char* named = std::getenv("LUDO_SERVER_PROGRAM")) return named;
#ifdef LUDO_SERVER_PROGRAM
    return LUDO_SERVER_PROGRAM;
#else
    return nullptr;
#endif
}

// Only a hang ends a match early: a slow machine just takes longer.
constexpr auto kHangLimit = std::chrono::minutes(10);

std::string LogText(const std::vector<online::LogEntry>& log) {
    std::ostringstream out;
    for (const online::LogEntry& e : log) out << e.n << ' ' << e.seat << ' ' << e.value << ' ' << e.token << '\n';
    return out.str();
}

class OnlineMatch : public GameFixture {
protected:
    OnlinePlay& online() const { return *OnlinePlay::instance; }
    const online::ClientSession* session() const { return online().session(); }
    std::string Text(std::string_view path) const { return Obj(path).GetComponent<engine::TextView>()->text; }

    // Touches the person's dice when it is offered, else a token on offer (the last one, so that
    // tokens leave the yard and the match moves on).
    bool ActForTheSeat() {
        const online::ClientSession* s = session();
        OfflineGamePlayManager* match = OfflineGamePlayManager::instance;
        if (!s || !match || StackManager::PanelOpen() || s->state().phase != "playing") return false;
        OfflinePlayerManager* seat = match->GetPlayer(s->state().you);
        if (!seat) return false;
        if (OfflineDiceHandler* dice = seat->dice(); dice && dice->touchable() && dice->gameObject().activeInHierarchy()) {
            scene->Touch(scene->WorldToScreen(dice->gameObject().position()));
            return true;
        }
        for (auto it = seat->myTokens.rbegin(); it != seat->myTokens.rend(); ++it)
            if (OfflineTokenHandler* token = it->get(); token && token->touchable()) {
                scene->Touch(scene->WorldToScreen(token->gameObject().position()));
                return true;
            }
        return false;
    }

    // Runs frames (and lets the network's answers arrive) until `done`, playing the seat.
    template <class F>
    bool PlayUntil(F done) {
        const auto until = std::chrono::steady_clock::now() + kHangLimit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            if (ActForTheSeat()) continue;
            // Animations run on the fast clock; while the network is awaited the clock goes on
            // at frame pace.
            if (!scene->StepToNextDue()) {
                Frame();
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        }
        return true;
    }
    bool WinnersShown() const {
        const OfflineGamePlayManager* match = OfflineGamePlayManager::instance;
        return match && match->WinnerPanel && match->WinnerPanel->activeInHierarchy();
    }

    void CreateRoom(int seats, int computers) {
        ASSERT_TRUE(Tap("Button_PlayOnline"));
        ASSERT_TRUE(Tap("Button_CreateRoom"));
        ASSERT_TRUE(Tap("OnlineCreatePanel/Card/Seats_" + std::to_string(seats)));
        ASSERT_TRUE(Tap("OnlineCreatePanel/Card/Computers_" + std::to_string(computers)));
        ASSERT_TRUE(Tap("OnlineCreatePanel/Card/Quick"));  // a shorter match
        TypeInto("OnlineCreatePanel/Card/Field_Name/InputField", "Ana");
        ASSERT_TRUE(Tap("OnlineCreatePanel/Card/Button_Create"));
        ASSERT_TRUE(PlayUntil([this] { return Find("OnlineLobbyPanel") && Shown("OnlineLobbyPanel") && !Text("OnlineLobbyPanel/Card/Text_Code").empty(); }));
    }

    void JoinRoom(const std::string& code) {
        ASSERT_TRUE(Tap("Button_PlayOnline"));
        ASSERT_TRUE(Tap("Button_JoinRoom"));
        TypeInto("OnlineJoinPanel/Card/Field_Code/InputField", code);
        TypeInto("OnlineJoinPanel/Card/Field_Name/InputField", "Ben");
        Frame();
        ASSERT_TRUE(Tap("OnlineJoinPanel/Card/Button_Join"));
    }

    void StartWhenFilled() {
        ASSERT_TRUE(PlayUntil([this] {
            const online::ClientSession* s = session();
            if (!s) return false;
            for (const online::SeatView& seat : s->state().seats)
                if (seat.kind == "open" || (seat.kind == "person" && seat.clientSeed.empty())) return false;
            return !s->state().seats.empty();
        }));
        ASSERT_TRUE(Tap("OnlineLobbyPanel/Card/Button_Start"));
    }

    // The server's own log: what a fresh connection taking the seat again is given.
    std::vector<online::LogEntry> ServersLog(const std::string& url) {
        online::ClientSession fresh(online::OpenConnection, url);
        fresh.Resume(session()->room(), session()->token());
        online_test::WaitFor([&] {
            fresh.Update(0);
            return fresh.state().phase == "over";
        });
        return fresh.state().log;
    }
};

// The second person: run by the test below as a process of its own.
TEST_F(OnlineMatch, JoinerSide) {
    const char* job = std::getenv("LUDO_ONLINE_JOINER");
    if (!job) GTEST_SKIP() << "run by the two-scene match test";
    std::istringstream parts(job);
    std::string url, code, out;
    std::getline(parts, url, '|');
    std::getline(parts, code, '|');
    std::getline(parts, out, '|');
    settings->SetString(OnlinePlay::kServerSetting, url);
    StartApp();
    JoinRoom(code);
    ASSERT_TRUE(PlayUntil([this] { return WinnersShown(); }));
    std::ofstream(out) << LogText(session()->state().log) << "check " << online().lastVerdict() << '\n';
}

TEST_F(OnlineMatch, TwoScenesPlayAFourSeatRoomWithTwoComputerSeatsToTheEnd) {
    if (!ServerProgram()) GTEST_SKIP() << "this build has no ludo-server";
    online_test::LocalServers servers(ServerProgram());
    ASSERT_TRUE(servers.StartRedis());
    ASSERT_TRUE(servers.StartServer(0));
    settings->SetString(OnlinePlay::kServerSetting, servers.Url(0));
    StartApp();
    CreateRoom(4, 2);
    const std::string code = Text("OnlineLobbyPanel/Card/Text_Code");
    ASSERT_EQ(code.size(), 6u);

    const std::filesystem::path joinerLog = servers.dir() / "joiner.log";
    const std::string job = servers.Url(0) + "|" + code + "|" + joinerLog.string();
    setenv("LUDO_ONLINE_JOINER", job.c_str(), 1);
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    pid_t joiner = online_test::Spawn({self, "--gtest_filter=OnlineMatch.JoinerSide"}, servers.dir() / "joiner.out");
    unsetenv("LUDO_ONLINE_JOINER");
    ASSERT_GT(joiner, 0);

    StartWhenFilled();
    ASSERT_TRUE(PlayUntil([this] { return WinnersShown(); }));
    int status = -1;
    waitpid(joiner, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the joining scene failed; see " << (servers.dir() / "joiner.out");

    const std::vector<online::LogEntry>& log = session()->state().log;
    ASSERT_GT(log.size(), 20u);
    std::ifstream in(joinerLog);
    std::string joinerText((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(joinerText, LogText(log) + "check ok\n");
    EXPECT_EQ(LogText(online().view() ? online().view()->shownLog() : log), LogText(log));  // every throw was shown
    EXPECT_EQ(LogText(ServersLog(servers.Url(0))), LogText(log));
    EXPECT_EQ(Text("WinnerPanel/BG/Text_DiceCheck"), "Dice checked: all " + std::to_string(log.size()) + " throws as the rules say");
    EXPECT_FALSE(Shown("WinnerPanel/Button_PlayAgain"));
    for (int seat = 0; seat < 4; ++seat)  // a seat of a room is nobody's to remove
        EXPECT_FALSE(OfflineGamePlayManager::instance->GetPlayer(seat)->ProfileChild("Button_RemovePlayerFromBoard")->activeSelf());
    const engine::GameObject* home = Find("WinnerPanel/Button_Home");
    const engine::GameObject* card = Find("WinnerPanel/BG");
    ASSERT_TRUE(home && card);
    EXPECT_FLOAT_EQ(home->localPosition.x, card->localPosition.x);  // Home alone stands in the middle
    // The next local match ends with both buttons again.
    OfflineGamePlayManager::instance->ResetOfflineGamePlayThings();
    OfflineGamePlayManager::instance->ShowWinnersPanel();
    EXPECT_TRUE(Shown("WinnerPanel/Button_PlayAgain"));
    EXPECT_LT(home->localPosition.x, card->localPosition.x);
}

TEST_F(OnlineMatch, AClientWhoseServerDiesReconnectsThroughAnotherAndFinishes) {
    if (!ServerProgram()) GTEST_SKIP() << "this build has no ludo-server";
    online_test::LocalServers servers(ServerProgram());
    ASSERT_TRUE(servers.StartRedis());
    ASSERT_TRUE(servers.StartServer(0));
    ASSERT_TRUE(servers.StartServer(1));
    settings->SetString(OnlinePlay::kServerSetting, servers.Url(0));
    // Every connection goes to the first server while it lives, then to the second (as the proxy
    // in front of them would send it).
    bool firstAlive = true;
    afterBuild = [&](engine::Scene& s) {
        s.FindObjectOfType<OnlinePlay>(true)->opener = [&](const std::string&) {
            return online::OpenConnection(servers.Url(firstAlive ? 0 : 1));
        };
    };
    StartApp();
    CreateRoom(2, 1);
    StartWhenFilled();
    ASSERT_TRUE(PlayUntil([this] { return session()->state().log.size() >= 10; }));

    servers.KillServer(0);
    firstAlive = false;
    engine::GameObject& banner = Obj("OnlineReconnecting");
    ASSERT_TRUE(PlayUntil([&] { return banner.activeInHierarchy(); }));
    EXPECT_EQ(Text("OnlineReconnecting/Text"), "Reconnecting...");
    ASSERT_TRUE(PlayUntil([&] { return !banner.activeInHierarchy(); }));
    ASSERT_TRUE(PlayUntil([this] { return WinnersShown(); }));
    EXPECT_EQ(Text("WinnerPanel/BG/Text_DiceCheck"),
              "Dice checked: all " + std::to_string(session()->state().log.size()) + " throws as the rules say");
}

}  // namespace

namespace {

class OnlineKeptMatch : public OnlineMatch {};

TEST_F(OnlineKeptMatch, AfterTheAppIsKilledContinueTakesTheSeatAgainAndTheMatchFinishes) {
    if (!ServerProgram()) GTEST_SKIP() << "this build has no ludo-server";
    online_test::LocalServers servers(ServerProgram());
    ASSERT_TRUE(servers.StartRedis());
    ASSERT_TRUE(servers.StartServer(0));
    UseSettingsFile();
    settings->SetString(OnlinePlay::kServerSetting, servers.Url(0));
    StartApp();
    CreateRoom(2, 1);
    StartWhenFilled();
    ASSERT_TRUE(PlayUntil([this] { return session()->state().log.size() >= 6; }));
    const std::string room = session()->room();

    RestartApp();  // the app killed and started again
    ASSERT_TRUE(Shown("Button_Continue"));
    EXPECT_EQ(Text("Button_Continue/Summary"), "Online room " + room);
    ASSERT_TRUE(Tap("Button_Continue"));
    ASSERT_TRUE(PlayUntil([this] { return WinnersShown(); }));
    EXPECT_EQ(session()->room(), room);
    EXPECT_EQ(Text("WinnerPanel/BG/Text_DiceCheck"),
              "Dice checked: all " + std::to_string(session()->state().log.size()) + " throws as the rules say");
}

}  // namespace
