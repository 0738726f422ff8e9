// House rules in the game: whole matches through touches give the rules engine's log, the turn
// speed changes only time, the Rules page, the winners panel under Teams, and the kept match.
#include <fstream>
#include <sstream>

#include "app/sim_options.h"
#include "app/sim_runner.h"
#include "engine/json_reader.h"
#include "classic/setup_memory.h"
#include "game_fixture.h"
#include "resume/snapshot.h"
#include "resume_fixture.h"
#include "scene/main_menu.h"

namespace {

using classic_rules::HouseRules;
using classic_rules::TurnSpeed;

// Turns a comma-separated list of rule names into HouseRules, leaving the speed at its default. A
// bad name fails the running test with the parser's message, but the function still returns, so
// the caller goes on with whatever was parsed.
HouseRules Named(const std::string& list) {
    HouseRules house;
    std::string error;
    EXPECT_TRUE(classic_rules::ParseRuleList(list, house, error)) << error;
    return house;
}

// Plays the matches described by the options on the chosen engine and returns the whole log as
// text. The options are taken by value, so setting the engine here leaves the caller's copy alone
// and the same options can serve several runs. The summary is filled in only when asked for.
std::string Log(sim::Options o, sim::Engine engine, sim::Summary* summary = nullptr) {
    o.engine = engine;
    std::ostringstream log;
    const sim::Summary s = sim::Run(o, &log);
    if (summary) *summary = s;
    return log.str();
}

// The scene plays seat 0 by touches (and the computer the others); the rules engine plays the
// same seeded matches on the plain match state.
TEST(HouseRulesGame, EachOptionPlayedByTouchesGivesTheRulesEnginesLog) {
    // Each rule is played alone in two set-ups that differ in player count, mode or policy, and
    // the last row turns all five on together. The rows with teams have four players, since pairs
    // cannot be formed with fewer.
    const struct {
        const char* rules;
        int players;
        bool quick;
        sim::Policy policy;
    } cases[] = {
        {"plain-dice", 4, false, sim::Policy::Computer},   {"plain-dice", 2, true, sim::Policy::First},
        {"no-safe", 4, false, sim::Policy::Random},        {"no-safe", 3, true, sim::Policy::Computer},
        {"blocks", 4, false, sim::Policy::Computer},       {"blocks", 2, false, sim::Policy::Random},
        {"leave-on-1", 4, false, sim::Policy::First},      {"leave-on-1", 3, true, sim::Policy::Computer},
        {"teams", 4, false, sim::Policy::Computer},        {"teams", 4, true, sim::Policy::First},
        {"plain-dice,no-safe,blocks,leave-on-1,teams", 4, false, sim::Policy::Random},
    };
    for (const auto& c : cases) {
        sim::Options o;
        o.players = c.players;
        o.quickMode = c.quick;
        o.policy = c.policy;
        // Both engines get the same seed, so the two logs can be compared as whole texts.
        o.seed = 3;
        o.house = Named(c.rules);
        const std::string rules = Log(o, sim::Engine::Rules);
        // Two empty logs would be equal, so an engine that wrote nothing must not pass as
        // agreement.
        ASSERT_FALSE(rules.empty());
        const std::string scene = Log(o, sim::Engine::Scene);
        // Comparing inside EXPECT_TRUE keeps a failure short: EXPECT_EQ would print both full
        // match logs.
        EXPECT_TRUE(scene == rules) << c.rules << ", " << c.players << " players" << (c.quick ? ", quick" : "");
    }
}

// The same seeded match is played at three speeds. The logs must be identical, which shows that no
// throw or move depends on the timing, while the game seconds must shrink. Fast has to save more
// than a quarter of the normal time, and Instant has to be quicker still.
TEST(HouseRulesGame, TurnSpeedChangesOnlyTheTime) {
    sim::Options o;
    o.players = 4;
    o.policy = sim::Policy::Computer;
    o.seed = 5;
    sim::Summary normal, fast, instant;
    const std::string log = Log(o, sim::Engine::Scene, &normal);
    o.house.speed = TurnSpeed::Fast;
    EXPECT_EQ(Log(o, sim::Engine::Scene, &fast), log);
    o.house.speed = TurnSpeed::Instant;
    EXPECT_EQ(Log(o, sim::Engine::Scene, &instant), log);
    EXPECT_LT(fast.gameSeconds, 0.75 * normal.gameSeconds);
    EXPECT_LT(instant.gameSeconds, fast.gameSeconds);
}

// The order of names in --house does not matter: "teams,blocks" equals "blocks,teams". A list that
// is valid in itself is still refused when it does not fit the number of players, and an unknown
// name is refused with that name in the message.
TEST(HouseRulesGame, TheSimulatorTakesAnySubsetAndRefusesWhatCannotBePlayed) {
    std::string error;
    auto o = sim::ParseOptions({"--house", "teams,blocks", "--players", "4"}, error);
    ASSERT_TRUE(o.has_value()) << error;
    EXPECT_EQ(o->house, Named("blocks,teams"));
    EXPECT_FALSE(sim::ParseOptions({"--house", "teams", "--players", "2"}, error).has_value()) << "two players cannot form teams";
    EXPECT_EQ(error, "--house teams needs --players 4");
    EXPECT_FALSE(sim::ParseOptions({"--house", "blocks,doubles"}, error).has_value());
    EXPECT_NE(error.find("unknown house rule \"doubles\""), std::string::npos) << error;
}

// ---- the Rules page ----

class RulesPageTest : public GameFixture {
protected:
    // The settings file has to come first, because StartApp hands the scene a pointer to the
    // settings that exist at that moment.
    void SetUp() override {
        UseSettingsFile();
        StartApp();
    }
    // A rule counts as on when the Image under its button is active. Its own flag is read, not its
    // visibility, so the answer does not depend on the page being open.
    bool On(const std::string& rule) const { return Obj("RulesPanel/Card/Rule_" + rule + "/Image").activeSelf(); }
    std::string Hint() const { return Obj("RuleSet/Hint").GetComponent<engine::TextView>()->text; }
};

// Follows a choice through the places that show or keep it: the marks on the page, the stored
// settings, the hint on the main menu, and the page again after a restart. It also checks that
// closing the page, by its button or by the back key, leads back to the panel it was opened from.
TEST_F(RulesPageTest, ReachedFromBothPanelsItsChoiceIsRememberedAndShownInTheHint) {
    ASSERT_TRUE(Tap("Button_PlayWithComputer"));
    ASSERT_TRUE(Tap("ComputerPanel/BG/Button_Rules"));
    ASSERT_TRUE(Shown("RulesPanel"));
    EXPECT_EQ(StackTop(), Find("RulesPanel"));
    for (const char* rule : {"plain-dice", "no-safe", "blocks", "leave-on-1", "teams"}) EXPECT_FALSE(On(rule)) << rule;
    EXPECT_TRUE(Obj("RulesPanel/Card/Speed_normal/Image").activeSelf());

    ASSERT_TRUE(Tap("RulesPanel/Card/Rule_blocks"));
    ASSERT_TRUE(Tap("RulesPanel/Card/Rule_teams"));
    // An even number of taps must leave a rule as it was, so plain-dice is missing from both the
    // stored list and the hint.
    ASSERT_TRUE(Tap("RulesPanel/Card/Rule_plain-dice"));
    ASSERT_TRUE(Tap("RulesPanel/Card/Rule_plain-dice"));  // and off again
    ASSERT_TRUE(Tap("RulesPanel/Card/Speed_fast"));
    Frame();
    EXPECT_TRUE(On("blocks"));
    EXPECT_TRUE(On("teams"));
    EXPECT_FALSE(On("plain-dice"));
    // The speeds exclude each other: choosing fast also clears the mark on normal, unlike the
    // rules, which are switched one by one.
    EXPECT_FALSE(Obj("RulesPanel/Card/Speed_normal/Image").activeSelf());
    EXPECT_TRUE(Obj("RulesPanel/Card/Speed_fast/Image").activeSelf());
    // The choice is already in the settings before Done is tapped, so leaving the page another way
    // would not lose it.
    EXPECT_EQ(settings->GetString(setup_memory::kHouseRules), "blocks,teams");
    EXPECT_EQ(settings->GetString(setup_memory::kTurnSpeed), "fast");

    ASSERT_TRUE(Tap("RulesPanel/Card/Button_Done"));
    EXPECT_FALSE(Shown("RulesPanel"));
    EXPECT_EQ(StackTop(), Find("ComputerPanel")) << "back on the setup panel";
    ASSERT_TRUE(Tap("ComputerPanel/BG/Button_Close"));
    EXPECT_EQ(Hint(), "Classic: bring all four tokens home to win\nHouse rules: Blocks, Teams \u00b7 fast turns");

    // A new run opens the page, from the friends' panel, as it was left.
    RestartApp();
    Frame();
    EXPECT_EQ(Hint(), "Classic: bring all four tokens home to win\nHouse rules: Blocks, Teams \u00b7 fast turns");
    ASSERT_TRUE(Tap("Button_PlayWithFriends"));
    ASSERT_TRUE(Tap("LocalPanel/Button_Rules"));
    Frame();
    EXPECT_TRUE(On("blocks"));
    EXPECT_TRUE(On("teams"));
    EXPECT_TRUE(Obj("RulesPanel/Card/Speed_fast/Image").activeSelf());
    BackKey();
    EXPECT_FALSE(Shown("RulesPanel")) << "the back key closes the page";
    EXPECT_TRUE(Shown("LocalPanel"));
}

// The rules are written to the settings while the app is running, and the match started afterwards
// must pick them up. The same stored choice is then played with three seats and with four: no-safe
// holds in the first match, but teams takes effect only in the second.
TEST_F(RulesPageTest, TheMatchTakesTheChosenRulesAndTeamsOnlyWithFourSeats) {
    setup_memory::RememberHouseRules(*settings, Named("no-safe,teams"));
    ASSERT_TRUE(Tap("Button_PlayWithComputer"));
    ASSERT_TRUE(Tap("ComputerPanel/BG/3player"));
    ASSERT_TRUE(Tap("ComputerPanel/BG/Button_Start"));
    // This reference is read again after HomeButton, so the test relies on the same manager
    // serving both matches.
    auto& match = *OfflineGamePlayManager::instance;
    EXPECT_TRUE(match.matchRules().noSafeSquares);
    EXPECT_FALSE(match.matchRules().teams) << "three seats play every one for itself";
    EXPECT_TRUE(Shown("Profile_1/Button_RemovePlayerFromBoard"));

    OfflineMainMenuCanvas::instance->HomeButton();
    Frame();
    ASSERT_TRUE(Tap("Button_PlayWithComputer"));
    ASSERT_TRUE(Tap("ComputerPanel/BG/4player"));
    ASSERT_TRUE(Tap("ComputerPanel/BG/Button_Start"));
    EXPECT_TRUE(match.matchRules().teams);
    // With teams on, the button that takes a player off the board is hidden for all four seats,
    // whereas the three-seat match above shows it.
    for (int seat = 0; seat < 4; ++seat)
        EXPECT_FALSE(Shown("Profile_" + std::to_string(seat) + "/Button_RemovePlayerFromBoard"))
            << "a pair without one of its seats could never finish";
}

// ---- a teams match to its end, and kept and continued ----

const ClassicCase kTeamsCase{21, 4, true, false, platform::TokenPolicy::Computer, Named("blocks,teams")};

// Plays a whole teams match and checks that the finishing order comes in pairs, with the first two
// seats partners and the last two as well. The panel then needs one row for each pair, with both
// names joined by "&", and the third row stays hidden. The limit on steps turns a match that never
// ends into a failed test instead of a hang.
TEST(HouseRulesTeams, TheWinnersPanelRanksThePairs) {
    ResumeGame game("teams_panel");
    game.Start(kTeamsCase.seed);
    game.StartClassic(kTeamsCase);
    while (!game.ClassicOver() && game.steps < 300000) game.ClassicStep();
    ASSERT_TRUE(game.ClassicOver());
    const std::vector<int> order = game.FinishingOrder();
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order[1], classic_rules::PartnerOf(order[0]));
    EXPECT_EQ(order[3], classic_rules::PartnerOf(order[2]));
    auto text = [&](const std::string& path) { return game.Find("WinnerPanel")->Find(path)->GetComponent<engine::TextView>()->text; };
    EXPECT_EQ(text("BG/Text_Title"), "Winning team");
    auto name = [&](int seat) { return game.match().GetPlayer(seat)->ShownName(); };
    EXPECT_EQ(text("BG/Row_1/NameHolder/Text_Name"), name(order[0]) + " & " + name(order[1]));
    EXPECT_EQ(text("BG/Row_2/NameHolder/Text_Name"), name(order[2]) + " & " + name(order[3]));
    EXPECT_FALSE(game.Find("WinnerPanel")->Find("BG/Row_3")->activeSelf());
}

// Plays one match twice: once straight through as the reference, and once stopped midway and
// continued from its file after a new start. The recorded lines and the finishing order must be
// the same, so neither the stop nor the rules chosen in between may leave a trace.
TEST(HouseRulesTeams, AKeptMatchGoesOnWithItsOwnRules) {
    std::vector<std::string> throws;
    std::vector<int> order;
    {
        ResumeGame reference("teams_reference");  // one game at a time: the controllers' instances are shared
        reference.Start(kTeamsCase.seed);
        reference.StartClassic(kTeamsCase);
        while (!reference.ClassicOver() && reference.steps < 300000) reference.ClassicStep();
        ASSERT_TRUE(reference.ClassicOver());
        throws = reference.audio.lines;
        order = reference.FinishingOrder();
    }

    // Stopped at a rest point once a seat is home and throws for its partner.
    ResumeGame game("teams_stopped");
    game.Start(kTeamsCase.seed);
    game.StartClassic(kTeamsCase);
    // Stops where three things hold at once: a seat has already won, the match is at rest, and no
    // line has been recorded since the last rest. The last condition means that the kept file
    // covers everything heard so far.
    while (!game.ClassicOver() && game.steps < 300000 &&
           !(!game.match().winPlayerList.empty() && resume::ClassicAtRest(game.match()) &&
             game.throwsAtRest == game.audio.lines.size()))
        game.ClassicStep();
    ASSERT_FALSE(game.ClassicOver());
    // Exactly one seat is home, so its partner is still playing and the continued match has to
    // carry on the rule that a finished seat throws for its partner.
    ASSERT_EQ(game.match().winPlayerList.size(), 1u);
    // The file is read before the next start, to show that the rules are written in it by name.
    const std::string kept = [&] {
        std::ifstream in(game.file());
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }();
    EXPECT_NE(kept.find("blocks,teams"), std::string::npos) << kept;

    // The next run chose other rules meanwhile; the kept match keeps its own.
    setup_memory::RememberHouseRules(*game.settings, HouseRules{});
    // A different seed makes the check stricter: the later throws can match the reference only if
    // the state of the random numbers comes from the kept file.
    game.Start(kTeamsCase.seed + 100);
    // Cuts the recording back to the rest point, so that the lines of the continued match follow
    // on directly and the whole list can be compared with the reference.
    game.audio.lines.resize(game.throwsAtRest);
    ASSERT_TRUE(game.TapContinue());
    game.People(kTeamsCase);
    EXPECT_TRUE(game.match().matchRules().teams);
    while (!game.ClassicOver() && game.steps < 600000) game.ClassicStep();
    ASSERT_TRUE(game.ClassicOver());
    EXPECT_EQ(game.audio.lines, throws);
    EXPECT_EQ(game.FinishingOrder(), order);
    // Continuing a match must not overwrite the static choice, which belongs to the next new
    // match.
    EXPECT_EQ(OfflineGamePlayManager::houseRules, HouseRules{}) << "the rules chosen for the next match stay";
}

// ---- the kept match file ----

resume::Snapshot TeamsSnapshot() {
    // Builds a four-seat local match with two rules on and a speed other than the default, so that
    // a round trip through the file would show the loss of either. The tests below copy it and
    // change one thing at a time. The random state comes from a real generator.
    resume::ClassicSnapshot m;
    m.players = 4;
    m.with = OfflineGamePlayWithLocalOrComputer::WITH_LOCAL_PLAYER;
    for (int s = 0; s < 4; ++s) {
        resume::SeatSnapshot seat;
        seat.seat = s;
        seat.name = "P" + std::to_string(s);
        m.seats.push_back(seat);
    }
    m.house = Named("teams,no-safe");
    m.house.speed = TurnSpeed::Instant;
    resume::Snapshot snapshot;
    snapshot.match = m;
    snapshot.random = engine::Random(3).state();
    return snapshot;
}

// Checks the file in both directions. A match with rules reads back equal. One without them writes
// no "house" entry at all, and its absence reads as all rules off. An unknown rule name makes the
// whole file fail to load.
TEST(HouseRulesResume, TheFileKeepsTheRulesAndAFileWithoutThemReadsAllOff) {
    const resume::Snapshot teams = TeamsSnapshot();
    EXPECT_EQ(resume::FromJson(resume::ToJson(teams), "t"), teams);

    resume::Snapshot plain = teams;
    std::get<resume::ClassicSnapshot>(plain.match).house = {};
    const std::string text = resume::ToJson(plain);
    EXPECT_EQ(text.find("house"), std::string::npos) << "a plain match's file is as it was";
    EXPECT_EQ(resume::FromJson(text, "t").classic()->house, HouseRules{});

    std::string bad = resume::ToJson(teams);
    // Both names are seven letters long, so only the rule name changes and the JSON around it
    // stays well formed.
    bad.replace(bad.find("no-safe"), 7, "doubles");
    EXPECT_THROW(resume::FromJson(bad, "t"), engine::JsonError);
}

// Goes through the checks on a loaded match that depend on teams, where ClassicFault gives nothing
// for a playable match and a text for a faulty one. Each step changes the snapshot a little, so
// the order of the lines matters.
TEST(HouseRulesResume, TeamPositionsAreNoFaultButTeamsNeedFourSeats) {
    resume::ClassicSnapshot m = *TeamsSnapshot().classic();
    // Token positions count from each seat's own start, and the starts lie 13 squares apart on a
    // loop of 52. Seat 0 at 10 is on square 10; seat 2 at 36 gives 36 + 26 - 52 = 10; seat 1 at 49
    // gives 49 + 13 - 52 = 10.
    m.seats[0].tokens = {10, -1, -1, -1};
    m.seats[2].tokens = {36, -1, -1, -1};  // square 10 too: partners share it
    EXPECT_EQ(resume::ClassicFault(m), std::nullopt);
    m.seats[1].tokens = {49, -1, -1, -1};  // square 10 as well: an opponent may not
    EXPECT_NE(resume::ClassicFault(m), std::nullopt);
    // Clears the clash again, so that the next checks can only fail for their own reason.
    m.seats[1].tokens = {-1, -1, -1, -1};

    // A seat home on turn throws for its partner.
    m.seats[0].tokens = {56, 56, 56, 56};
    // The tokens, the status and the winners list are set together so that they agree with each
    // other, which leaves the turn of a finished seat as the only point in question.
    m.seats[0].status = resume::SeatStatus::Won;
    m.winners = {0};
    m.turnSeat = 0;
    EXPECT_EQ(resume::ClassicFault(m), std::nullopt);
    // Nothing but the rule changes here, so the fault must come from the turn belonging to a seat
    // that is already home.
    m.house.teams = false;
    EXPECT_NE(resume::ClassicFault(m), std::nullopt) << "without Teams a seat home is out of play";

    resume::ClassicSnapshot removed = *TeamsSnapshot().classic();
    removed.seats[3].status = resume::SeatStatus::Removed;
    EXPECT_EQ(resume::ClassicFault(removed), "seat 3: no seat leaves a match of two against two");

    resume::ClassicSnapshot three = *TeamsSnapshot().classic();
    // The player count and the seat list shrink together, so the message is about teams and not
    // about a count that does not match the seats.
    three.players = 3;
    three.seats.pop_back();
    EXPECT_EQ(resume::ClassicFault(three), "teams need four players");
}

// Settings are read leniently, unlike a kept match: "doubles" is skipped while the names around it
// still count, and the unknown speed "warp" falls back to the default. With nothing stored, all
// rules are off.
TEST(HouseRulesMemory, UnknownNamesInTheSettingsAreDroppedAlone) {
    engine::Settings settings;
    EXPECT_EQ(setup_memory::HouseRules(settings), HouseRules{});
    settings.SetString(setup_memory::kHouseRules, "blocks,doubles,teams");
    settings.SetString(setup_memory::kTurnSpeed, "warp");
    EXPECT_EQ(setup_memory::HouseRules(settings), Named("blocks,teams"));
    setup_memory::RememberHouseRules(settings, Named("leave-on-1"));
    EXPECT_EQ(settings.GetString(setup_memory::kHouseRules), "leave-on-1");
    // Remembering the rules writes both keys, so the speed that could not be read is replaced by a
    // valid name.
    EXPECT_EQ(settings.GetString(setup_memory::kTurnSpeed), "normal");
}

}  // namespace
