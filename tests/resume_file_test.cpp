// The kept match file: written at rest points and gone when the match ends or is given up, kept
// when a level is left through Home; a bad file of any kind is set aside with one line, offers no
// "Continue" and leaves the game playable.
#include <fstream>
#include <nlohmann/json.hpp>

#include "resume_fixture.h"
#include "shell/quit_question.h"

namespace {

using nlohmann::json;

// Four friends at one board. The two members left out keep their defaults, and StartClassic names
// the first row "Ann", the name the first test looks for in the file.
const ClassicCase kFourFriends{5, 4, false, false, platform::TokenPolicy::First};

// Reads in binary so that comparisons are byte for byte. A file that cannot be opened gives an
// empty string, which json::parse then refuses by throwing.
std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
// The stream is a temporary, so it is flushed and closed at the end of the statement and the text
// is on disk before the game starts and looks for it.
void WriteText(const std::filesystem::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

// A real snapshot of a match a few throws in.
json KeptMatch(ResumeGame& game, const ClassicCase& c) {
    game.Start(c.seed);
    game.StartClassic(c);
    // Stops as soon as twelve throws are heard. The file read below comes from the last rest
    // point, so it may be older than the twelfth throw. The cap turns a stuck match into a failed
    // expectation instead of an endless loop.
    for (int i = 0; i < 100000 && game.audio.lines.size() < 12; ++i) game.ClassicStep();
    // A fatal ASSERT needs a function returning void, so this one only records the failure.
    EXPECT_GE(game.audio.lines.size(), 12u);
    return json::parse(ReadText(game.file()));
}

// A real snapshot of level 5 three rest points in (with the first seed that gets that far).
json KeptLevel(ResumeGame& game) {
    for (std::uint64_t seed = 9;; ++seed) {
        game.Start(seed);
        // Start leaves levelRests as it was, so without this the rest points of an earlier seed or
        // call would count towards the three.
        game.levelRests.clear();
        // The button takes an index from zero: 4 opens level 5.
        game.ui().Level_Button(4);
        for (int i = 0; i < 100000 && game.levelRests.size() < 3 && !game.LevelOver(); ++i) game.LevelStep();
        // A level that is over has removed its file and there would be nothing to parse, so the
        // next seed is tried.
        if (!game.LevelOver()) break;
    }
    return json::parse(ReadText(game.file()));
}

// Lists the set-aside files in the folder. The search with rfind from position 0 can only match at
// the start of a name, so the result 0 means "begins with".
std::vector<std::filesystem::path> SetAside(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> aside;
    for (auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().filename().string().rfind("resume.json.bad-", 0) == 0) aside.push_back(entry.path());
    return aside;
}

// One game and one folder serve the whole test, so each block starts from the file the block
// before it left or removed.
TEST(ResumeFile, KeptAtRestPointsAndGoneWhenTheMatchEndsOrIsGivenUp) {
    ResumeGame game("kept");
    json kept = KeptMatch(game, kFourFriends);
    EXPECT_EQ(kept["version"], 1);
    EXPECT_EQ(kept["kind"], "classic");
    EXPECT_EQ(kept["classic"]["seats"][0]["name"], "Ann");
    // The text reads back as the same snapshot.
    const resume::Snapshot read = resume::FromJson(kept.dump(), "kept");
    // Compares text, not parsed values: key order and spacing must survive the round trip through
    // Snapshot as well.
    EXPECT_EQ(resume::ToJson(read), ReadText(game.file()));

    // A file from before the computer levels reads as Easy; the level is written back by name.
    EXPECT_EQ(kept["classic"]["computer_level"], "easy");
    json older = kept;
    older["classic"].erase("computer_level");
    const resume::Snapshot olderRead = resume::FromJson(older.dump(), "older");
    ASSERT_TRUE(olderRead.classic());
    EXPECT_EQ(olderRead.classic()->computerLevel, classic_rules::ComputerLevel::Easy);
    json hard = kept;
    hard["classic"]["computer_level"] = "hard";
    EXPECT_EQ(resume::FromJson(hard.dump(), "hard").classic()->computerLevel, classic_rules::ComputerLevel::Hard);
    EXPECT_EQ(json::parse(resume::ToJson(resume::FromJson(hard.dump(), "hard")))["classic"]["computer_level"], "hard");

    // Given up through the quit question: nothing to continue.
    game.Start(1);
    // Start dropped the running match without ending it, so this menu was built from the file
    // alone.
    ASSERT_TRUE(game.ContinueShown());
    EXPECT_EQ(game.Find("Summary")->GetComponent<engine::TextView>()->text.rfind("Classic, 4 players \u2014 ", 0), 0u);
    ASSERT_TRUE(game.TapContinue());
    QuitQuestion::instance->QuitPanelOpen(OfflineMainMenuCanvas::kQuitModeText);
    QuitQuestion::instance->Quit_Yes();
    game.scene->Step(1.0 / 60);
    EXPECT_FALSE(std::filesystem::exists(game.file()));
    EXPECT_FALSE(game.ContinueShown());

    // A level left through Home is kept; given up through the quit question it is not.
    KeptLevel(game);
    // Unlike the quit question, Home must leave the file in place, and the frame after it brings
    // the menu up to date before "Continue" is looked for.
    game.ui().Home_Button();
    game.scene->Step(1.0 / 60);
    EXPECT_TRUE(std::filesystem::exists(game.file()));
    EXPECT_TRUE(game.ContinueShown());
    EXPECT_EQ(game.Find("Summary")->GetComponent<engine::TextView>()->text.rfind("Level 5, ", 0), 0u);
    ASSERT_TRUE(game.TapContinue());
    EXPECT_TRUE(game.ui().GamePlay->activeSelf());
    QuitQuestion::instance->QuitPanelOpen("Are you sure you want to Quit this Level ?");
    QuitQuestion::instance->Quit_Yes();
    EXPECT_FALSE(std::filesystem::exists(game.file()));

    // Starting a new match replaces a kept level.
    KeptLevel(game);
    game.ui().Home_Button();
    // Only Start uses a seed, so the 3 has no effect here: the match begins in the scene that is
    // already running.
    game.StartClassic({3, 2, true, true, platform::TokenPolicy::First});
    EXPECT_EQ(json::parse(ReadText(game.file()))["kind"], "classic");
    // The log belongs to the fixture and outlives each Start, so this covers every run of the
    // test, not just the last.
    for (const auto& line : game.log.lines()) {
        if (line.level == engine::LogLevel::Error) {
            EXPECT_EQ(line.text.find("match"), std::string::npos) << line.text;
        }
    }
}

TEST(ResumeFile, ARemovedSeatStaysRemovedAfterContinue) {
    ResumeGame game("removed");
    game.Start(21);
    game.StartClassic(kFourFriends);
    // Goes on past the sixth throw until the match is at rest, because the removal below has to
    // happen while a throw is awaited.
    for (int i = 0; i < 100000 && (game.audio.lines.size() < 6 || !resume::ClassicAtRest(game.match())); ++i) game.ClassicStep();
    ASSERT_TRUE(resume::ClassicAtRest(game.match()));
    // Seat 3 leaves through the removal question while the match waits for a throw.
    const int removed = OfflineGamePlayManager::currentPlayerTurn->playerId == 3 ? 1 : 3;
    // The seat that leaves is not the one on turn: with seat 3 to throw, seat 1 goes instead.
    game.match().OpenRemovePlayerConfirmationPanel(removed);
    game.match().removePlayerConfirmationPanelRef->Find("Panel_RemoveConfirmationDialogue/Button_Yes")->GetComponent<engine::Button>()->Click();
    // Read straight after the click with no frame in between, so the removal itself must have
    // updated the file.
    const json kept = json::parse(ReadText(game.file()));
    game.Start(2);
    ASSERT_TRUE(game.TapContinue());
    EXPECT_FALSE(game.match().IsInPlay(*game.match().GetPlayer(removed)));
    EXPECT_TRUE(game.match().GetPlayer(removed)->ProfileChild("Image_Left")->activeSelf());
    // Four seats less the removed one.
    EXPECT_EQ(game.match().playerOnBoard.size(), 3u);
    bool seen = false;
    for (auto& seat : kept["classic"]["seats"])
        if (seat["seat"] == removed) seen = seat["status"] == "removed";
    EXPECT_TRUE(seen) << kept.dump();
}

// One way to spoil a kept file. The function gets its own copies of both snapshots, so it may edit
// them freely and the next case still starts from good ones.
struct BadCase {
    const char* name;
    // Turns the kept text into the bad one.
    std::function<std::string(json classic, json level)> make;
    const char* reason;  // in the one log line
};

// Sets the one value the pointer names and returns the whole text. "/classic/seats/0/tokens/0" is
// the first token of the first seat, and a braced value such as {1} becomes a JSON array.
std::string With(json j, const std::string& pointer, json value) {
    j[json::json_pointer(pointer)] = std::move(value);
    return j.dump();
}

TEST(ResumeFile, BadFilesAreSetAsideWithOneLineAndNoContinue) {
    // A case that edits one field leaves the rest as the game wrote it, so the reason logged has
    // to come from that field. Indexes count from zero and level numbers from one, hence index
    // 5000 is reported as level 5001. The "huge" case only adds trailing spaces, which JSON
    // allows, so its size is all there is to refuse.
    const BadCase cases[] = {
        {"empty", [](json, json) { return std::string(); }, "resume.json"},
        {"not json", [](json, json) { return std::string("{\"version\": 1,"); }, "resume.json"},
        {"truncated", [](json c, json) { const std::string t = c.dump(); return t.substr(0, t.size() / 2); }, "resume.json"},
        {"older version", [](json c, json) { return With(c, "/version", 0); }, "version 0"},
        {"newer version", [](json c, json) { return With(c, "/version", 2); }, "version 2"},
        {"no version", [](json c, json) { c.erase("version"); return c.dump(); }, "\"version\""},
        {"unknown kind", [](json c, json) { return With(c, "/kind", "chess"); }, "\"kind\""},
        {"zero random state", [](json c, json) { return With(c, "/random", {"0000000000000000", "0000000000000000", "0000000000000000", "0000000000000000"}); }, "all zeros"},
        {"random not hex", [](json c, json) { return With(c, "/random/1", "xyz"); }, "hexadecimal"},
        {"five players", [](json c, json) { return With(c, "/classic/players", 5); }, "2 to 4"},
        {"unknown computer level", [](json c, json) { return With(c, "/classic/computer_level", "expert"); }, "\"computer_level\""},
        {"players as text", [](json c, json) { return With(c, "/classic/players", "4"); }, "\"players\""},
        {"token past home", [](json c, json) { return With(c, "/classic/seats/0/tokens/0", 57); }, "position 57"},
        {"token off the ring in classic rules", [](json c, json) { return With(c, "/classic/seats/1/tokens/2", -2); }, "position -2"},
        {"two seats on a square that is not safe",
         [](json c, json) {
             c["classic"]["seats"][0]["tokens"] = {1, -1, -1, -1};   // ring square 1
             // Seat 1 enters the 52-square ring 13 squares after seat 0, so its 40 is 40 + 13 - 52
             // = 1.
             c["classic"]["seats"][1]["tokens"] = {40, -1, -1, -1};  // seat 1's 40 is ring square 1 too
             return c.dump();
         },
         "not safe"},
        {"a winner with tokens out", [](json c, json) { return With(c, "/classic/winners", {1}); }, "winners"},
        {"turn with a removed seat",
         [](json c, json) {
             // Status and tokens change together, so that what remains to object to is the turn
             // pointing at a seat that has left.
             c["classic"]["seats"][1]["status"] = "removed";
             c["classic"]["seats"][1]["tokens"] = {-1, -1, -1, -1};
             c["classic"]["turn"] = 1;
             return c.dump();
         },
         "on turn"},
        {"remembered throw of 7", [](json c, json) { return With(c, "/classic/seats/2/last_throws/1", 7); }, "1 to 6"},
        {"control character in a name", [](json c, json) { return With(c, "/classic/seats/0/name", "A\x1b[2Jn"); }, "name"},
        {"three tokens", [](json c, json) { c["classic"]["seats"][0]["tokens"].erase(3); return c.dump(); }, "4 entries"},
        {"level the file does not have", [](json, json l) { return With(l, "/level/index", 5000); }, "no level 5001"},
        {"level renumbered", [](json, json l) { return With(l, "/level/number", 77); }, "level 77"},
        {"level tokens do not match", [](json, json l) { l["level"]["tokens"].push_back(3); return l.dump(); }, "tokens"},
        {"level budget spent", [](json, json l) { return With(l, "/level/throws_left", 0); }, "the throws left must be from 1 to 2000000"},
        {"level budget past the cap", [](json, json l) { return With(l, "/level/throws_left", 2000001); }, "the throws left must be from 1 to 2000000"},
        {"level token home without the goal", [](json, json l) { return With(l, "/level/tokens/0", 56); }, "home"},
        {"huge", [](json c, json) { return c.dump() + std::string(70 * 1024, ' '); }, "resume.json"},
    };
    ResumeGame source("bad_source");
    // Both snapshots come from the same file in turn, so the match has to be in memory before the
    // level replaces it.
    const json classic = KeptMatch(source, kFourFriends);
    const json level = KeptLevel(source);
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture per case empties the folder and starts a new log, which is what makes the
        // counts of exactly one below meaningful.
        ResumeGame game("bad");
        const std::string bad = c.make(classic, level);
        WriteText(game.file(), bad);
        game.Start(1);
        EXPECT_FALSE(game.ContinueShown());
        EXPECT_FALSE(std::filesystem::exists(game.file()));
        const auto aside = SetAside(game.dir);
        // Fatal, because the next line indexes the first entry.
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadText(aside[0]), bad) << "kept as it was";
        EXPECT_EQ(game.log.Count("The saved match could not be continued"), 1);
        EXPECT_TRUE(game.log.Contains(c.reason)) << game.log.lines().back().text;
        // The game plays on: a new match starts and is kept.
        game.StartClassic({4, 2, true, false, platform::TokenPolicy::First});
        EXPECT_TRUE(std::filesystem::exists(game.file()));
    }

    // A folder in the file's place is set aside too.
    ResumeGame game("bad_folder");
    // A folder cannot be read as text, so this takes a different path from the cases above, yet it
    // must end the same way: moved aside, one line logged, no "Continue".
    std::filesystem::create_directories(game.file());
    game.Start(1);
    EXPECT_FALSE(game.ContinueShown());
    EXPECT_EQ(SetAside(game.dir).size(), 1u);
    EXPECT_EQ(game.log.Count("The saved match could not be continued"), 1);
}

}  // namespace
