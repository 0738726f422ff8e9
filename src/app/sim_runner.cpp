/*
 * Runs a batch of matches on one of two engines and times it. The scene path drives the menu and
 * board as a player would and learns what happened by listening to sound effects and reading the
 * winners' list; the rules path calls the plain simulator, either in sequence on one random stream
 * or split over threads. Both fill the same summary. The scene path goes through static game
 * objects, so its matches run one after another, and it goes back to the menu after each.
 */
#include "app/sim_runner.h"

#include "app/sim_rules.h"

#include <algorithm>
#include <chrono>
#include <sstream>
#include <thread>
#include <iomanip>
#include <map>
#include <stdexcept>

#include "challenge/challenge_ui_handler.h"
#include "classic/offline_dice_handler.h"
#include "classic/offline_game_play_manager.h"
#include "classic/offline_main_menu_canvas.h"
#include "classic/offline_player_manager.h"
#include "classic/setup_memory.h"
#include "engine/engine.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/person_player.h"
#include "scene/game_scene.h"

namespace sim {

namespace {

// Counts what the game plays. A throw is seen as its dice roll sound, which the dice plays once at
// the start of every throw, after the value has been decided.
class ObservingAudio : public engine::AudioDevice {
public:
    std::ostream* throwLog = nullptr;
    int match = 0;
    long throws = 0, captures = 0, throwsThisMatch = 0;

    void PlayOneShot(const engine::AudioClipPtr& clip) override {
        if (clip->name() == "rollDice") {
            ++throws;
            ++throwsThisMatch;
            if (throwLog) {
                // The seat and value come from static game state at the moment of the sound; a
                // null seat is logged as -1.
                auto& seat = OfflineGamePlayManager::currentPlayerTurn;
                *throwLog << "match " << match << " throw " << throwsThisMatch << " seat "
                          << (seat ? seat->playerId : -1) << " value " << OfflineDiceHandler::diceValue << '\n';
            }
        } else if (clip->name() == "tokenKill") {
            ++captures;
        }
    }
    void SetMuted(bool m) override { muted_ = m; }
    bool Muted() const override { return muted_; }

private:
    bool muted_ = false;
};

bool WinnersPanelShown() {
    auto* m = OfflineGamePlayManager::instance;
    return m && m->WinnerPanel && m->WinnerPanel->activeSelf();
}

platform::TokenPolicy ToTokenPolicy(Policy p) {
    switch (p) {
        case Policy::First: return platform::TokenPolicy::First;
        case Policy::Random: return platform::TokenPolicy::Random;
        case Policy::Computer: return platform::TokenPolicy::Computer;
        case Policy::Medium: return platform::TokenPolicy::Medium;
        case Policy::Hard: return platform::TokenPolicy::Hard;
    }
    return platform::TokenPolicy::First;
}

// The level the scene's computer seats play for a policy (the options allow only these).
classic_rules::ComputerLevel ComputerLevelOf(Policy p) {
    // Anything but Medium and Hard becomes Easy, so First and Random would too.
    if (p == Policy::Hard) return classic_rules::ComputerLevel::Hard;
    if (p == Policy::Medium) return classic_rules::ComputerLevel::Medium;
    return classic_rules::ComputerLevel::Easy;
}

// The real thing: the game scene on the fast (or 60 Hz) clock.
void RunScene(const Options& options, std::ostream* throwLog, Summary& summary) {
    platform::HeadlessPlatform device;
    ObservingAudio audio;
    audio.throwLog = throwLog;
    engine::Settings settings;  // in memory: a simulation leaves nothing behind
    engine::Log log;
    engine::Random random(options.seed);
    // Declared after the objects it points to, so it is destroyed before them.
    engine::Scene scene({&device, &audio, &settings, &log, &random});
    scene.SetBuilder([](engine::Scene& s) { scene::BuildGameScene(s); });
    scene.Start();

    platform::PersonPlayer person(scene, ToTokenPolicy(options.policy));
    for (int m = 1; m <= options.matches; ++m) {
        // Reseeding gives a match the same start of its stream whichever matches ran before. Here
        // a thread count above 0 only switches this on; the matches still run one by one.
        if (options.threads > 0) random.Seed(MatchSeed(options.seed, m));
        audio.match = m;
        audio.throwsThisMatch = 0;
        // The way a person starts a match against the computer from the main menu.
        OfflineMainMenuCanvas::instance->ComputerPanelOpen();
        setup_memory::RememberHouseRules(settings, options.house);
        OfflineMainMenuCanvas::instance->CompuerPanelPlayerSelectMethod(options.players);
        OfflineMainMenuCanvas::instance->ChooseOfflineGamePlayMode(options.quickMode ? 1 : 0);
        // One level serves all the computer seats, taken from the second seat in play order, since
        // the first belongs to the person.
        OfflineMainMenuCanvas::instance->SelectComputerLevel(static_cast<int>(ComputerLevelOf(SeatPolicy(options, 1))));
        OfflineMainMenuCanvas::instance->PlayWithComputer();

        // The stall guard watches progress, not game time: a throw takes about 100 frames at
        // 60 Hz and about 18 fast-clock frames, so many frames without one mean the match is stuck.
        long throwsSeen = audio.throws;
        long framesWithoutThrow = 0;
        const std::string match = "match " + std::to_string(m);
        try {
            while (!WinnersPanelShown()) {
                // While the person has something to do, no time passes; the clock moves only once
                // Act returns false.
                if (person.Act()) continue;
                // Hz60 moves by fixed frames, while the fast clock jumps to the next scheduled
                // work. If there is none and the person cannot act either, waiting longer would
                // change nothing.
                if (options.clocking == Clocking::Hz60) scene.Step(1.0 / 60);
                else if (!scene.StepToNextDue()) throw std::runtime_error("nothing is due and seat 0 cannot act");
                if (audio.throws != throwsSeen) {
                    throwsSeen = audio.throws;
                    framesWithoutThrow = 0;
                } else if (++framesWithoutThrow > options.framesWithoutThrow) {
                    // With the default of 100000 this fires on the 100001st frame in a row without
                    // a throw. The catch below adds the match number and the game time.
                    throw std::runtime_error("no throw in " + std::to_string(options.framesWithoutThrow) + " frames");
                }
            }
        } catch (const std::exception& e) {
            throw std::runtime_error(match + " stalled at " + std::to_string(scene.clock().now) + " s of game time: " + e.what());
        }
        auto& order = OfflineGamePlayManager::instance->winPlayerList;
        for (size_t rank = 0; rank < order.size() && rank < 4; ++rank)
            if (order[rank]) ++summary.finishes[static_cast<size_t>(order[rank]->playerId)][rank];
        ++summary.matches;
        OfflineMainMenuCanvas::instance->HomeButton();
        // A step of zero seconds lets the scene run once after going home without adding to the
        // game time.
        scene.Step(0);
    }
    summary.throws = audio.throws;
    summary.captures = audio.captures;
    summary.gameSeconds = scene.clock().now;
}

// The rules alone, each match with its own seed, the matches split into one run of neighbours
// per thread; the parts are added and their logs written in match order.
void RunRulesOnThreads(const Options& options, std::ostream* throwLog, Summary& summary) {
    // No more threads than matches, so each thread gets at least one; with no matches nothing is
    // started.
    const int n = std::min(options.threads, options.matches);
    std::vector<Summary> parts(static_cast<size_t>(n));
    std::vector<std::ostringstream> logs(static_cast<size_t>(n));
    std::vector<std::thread> threads;
    for (int t = 0; t < n; ++t) {
        // Cutting at matches * t / n leaves no gap or overlap: 10 matches on 3 threads give 1-3,
        // 4-6 and 7-10. The product is taken in 64 bits since it can exceed an int.
        const int first = 1 + static_cast<int>(static_cast<long long>(options.matches) * t / n);
        const int end = 1 + static_cast<int>(static_cast<long long>(options.matches) * (t + 1) / n);
        // Loop values are copied because t changes while the thread runs. Each thread writes only
        // its own part and log, so no lock is needed.
        threads.emplace_back([&, t, first, end] {
            for (int m = first; m < end; ++m) {
                // A fresh generator per match, so its draws do not depend on which thread plays it
                // or on its neighbours.
                engine::Random random(MatchSeed(options.seed, m));
                PlayRulesMatches(options, m, 1, random, parts[static_cast<size_t>(t)],
                                 throwLog ? &logs[static_cast<size_t>(t)] : nullptr);
            }
        });
    }
    for (auto& thread : threads) thread.join();
    for (int t = 0; t < n; ++t) {
        Add(summary, parts[static_cast<size_t>(t)]);
        if (throwLog) *throwLog << logs[static_cast<size_t>(t)].str();
    }
}

}  // namespace

void Add(Summary& into, const Summary& part) {
    into.matches += part.matches;
    into.throws += part.throws;
    into.captures += part.captures;
    for (size_t s = 0; s < 4; ++s)
        for (size_t r = 0; r < 4; ++r) into.finishes[s][r] += part.finishes[s][r];
    into.gameSeconds += part.gameSeconds;
}

Summary Run(const Options& options, std::ostream* throwLog) {
    Summary summary;
    auto wallStart = std::chrono::steady_clock::now();
    if (options.engine == Engine::Scene) {
        RunScene(options, throwLog, summary);
    } else if (options.threads == 0) {
        engine::Random random(options.seed);
        PlayRulesMatches(options, 1, options.matches, random, summary, throwLog);
    } else {
        RunRulesOnThreads(options, throwLog, summary);
    }
    // steady_clock does not jump when the system time is changed. The span includes starting and
    // joining the threads.
    summary.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    return summary;
}

void PrintSummary(const Options& o, const Summary& s, std::ostream& out) {
    out << "matches: " << s.matches << " (" << o.players << " players, " << (o.quickMode ? "quick" : "classic")
        << " rules, seed " << o.seed << ")\n";
    out << "finishing order counts (rank 1..4) per seat:\n";
    for (int seat = 0; seat < 4; ++seat) {
        int total = 0;
        for (int r = 0; r < 4; ++r) total += s.finishes[static_cast<size_t>(seat)][static_cast<size_t>(r)];
        // Seats that took no part have no finishes and are left out, as in matches of two.
        if (total == 0) continue;
        out << "  seat " << seat << ":";
        for (int r = 0; r < o.players; ++r) out << ' ' << s.finishes[static_cast<size_t>(seat)][static_cast<size_t>(r)];
        out << '\n';
    }
    // The fixed format and the last precision stay set on the caller's stream after the return.
    out << std::fixed << std::setprecision(1);
    out << "mean throws per match: " << (s.matches ? static_cast<double>(s.throws) / s.matches : 0.0) << '\n';
    out << "captures: " << s.captures << '\n';
    out << std::setprecision(3) << "wall time: " << s.wallSeconds << " s\n";
    out << std::setprecision(0) << "throws per second: " << (s.wallSeconds > 0 ? s.throws / s.wallSeconds : 0.0) << '\n';
}

}  // namespace sim
