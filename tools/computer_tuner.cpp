// ludo-computer-tuner: tunes the weights of the computer's evaluation by self-play in the rules
// engine. Coordinate search: each weight in turn is moved up and down by its step; a move is kept
// when the searching seat then takes first place more often over the same seeded matches
// (common random numbers: every candidate plays matches 1..N of the seed). Each round halves the
// steps. The searching seat sits in every place of the play order in turn, against --against.
//
//   ludo-computer-tuner --mode classic --players 4 --ahead 0 --matches 20000 --rounds 3 --seed 101 --threads 4
//
// prints each kept change and, at the end, the weights as the initializer that WeightsFor holds.
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "app/sim_options.h"
#include "app/sim_rules.h"
#include "classic/computer_search.h"
#include "engine/random.h"

namespace {

namespace rules = classic_rules;

struct Knob {
    const char* name;
    double rules::EvaluationWeights::*weight;
    double step;
    double low, high;
};
constexpr Knob kKnobs[] = {
    {"progress", &rules::EvaluationWeights::progress, 0.4, -5, 5},
    {"onBoard", &rules::EvaluationWeights::onBoard, 0.2, -5, 5},
    {"homePath", &rules::EvaluationWeights::homePath, 0.2, -5, 5},
    {"finished", &rules::EvaluationWeights::finished, 0.2, -5, 5},
    {"safeSquare", &rules::EvaluationWeights::safeSquare, 0.1, -5, 5},
    {"riskProgress", &rules::EvaluationWeights::riskProgress, 0.4, -10, 5},
    {"riskToken", &rules::EvaluationWeights::riskToken, 0.2, -5, 5},
    {"leader", &rules::EvaluationWeights::leader, 0.4, -5, 5},
    {"homePathOpen", &rules::EvaluationWeights::homePathOpen, 0.4, -5, 5},
    {"attack", &rules::EvaluationWeights::attack, 0.4, -5, 5},
    {"progressSquared", &rules::EvaluationWeights::progressSquared, 0.4, -5, 5},
    {"onTurn", &rules::EvaluationWeights::onTurn, 0.2, -5, 5},
    {"mobility", &rules::EvaluationWeights::mobility, 0.4, -5, 5},
    {"riskOnTurn", &rules::EvaluationWeights::riskOnTurn, 0.4, -5, 10},
    {"attackOnTurn", &rules::EvaluationWeights::attackOnTurn, 0.4, -5, 5},
    {"trailing", &rules::EvaluationWeights::trailing, 0.4, -5, 5},
    {"exposure", &rules::EvaluationWeights::exposure, 0.4, -5, 5},
    {"bestOpponent", &rules::EvaluationWeights::bestOpponent, 0.2, 0, 1},
    {"sharpness", &rules::EvaluationWeights::sharpness, 0.4, 0, 10},
};

struct Setup {
    bool quick = false;
    int players = 4;
    int ahead = 0;
    int matches = 4000;
    int rounds = 3;
    double step = 1;  // scales every knob's first step
    std::uint64_t seed = 101;
    int threads = 4;
    sim::Policy against = sim::Policy::Computer;
    rules::EvaluationWeights start;
    std::vector<std::string> sets;
};

// The weights the level plays with now, with the --set changes.
bool StartWeights(Setup& s) {
    s.start = rules::WeightsFor(s.quick, s.players);
    for (const std::string& set : s.sets) {
        const size_t eq = set.find('=');
        bool known = false;
        for (const Knob& k : kKnobs)
            if (eq != std::string::npos && set.substr(0, eq) == k.name) {
                s.start.*k.weight = std::stod(set.substr(eq + 1));
                known = true;
            }
        if (!known) return false;
    }
    return true;
}

// First places of the searching seat over matches 1..N, with `weights`.
int FirstPlaces(const Setup& s, const rules::EvaluationWeights& weights) {
    std::vector<int> wins(static_cast<size_t>(s.threads));
    std::vector<std::thread> threads;
    for (int t = 0; t < s.threads; ++t)
        threads.emplace_back([&, t] {
            const std::vector<int> order = rules::NewMatch(s.players, s.quick).order;
            for (int m = 1 + t; m <= s.matches; m += s.threads) {
                engine::Random random(sim::MatchSeed(s.seed, m));
                const int place = m % s.players;  // the searching seat's place in play order
                std::vector<sim::TokenChooser> choosers;
                for (int k = 0; k < s.players; ++k)
                    choosers.push_back(k == place ? sim::TokenChooser([&](const rules::MatchState& match, const rules::TokenIds&, int v) {
                        return rules::SearchPick(match, v, s.ahead, weights);
                    })
                                                  : sim::ChooserFor(s.against, random));
                sim::Summary summary;
                sim::PlayRulesMatch(s.quick, choosers, m, random, summary, nullptr);
                wins[static_cast<size_t>(t)] += summary.finishes[static_cast<size_t>(order[static_cast<size_t>(place)])][0];
            }
        });
    for (auto& thread : threads) thread.join();
    int total = 0;
    for (int w : wins) total += w;
    return total;
}

void Print(const rules::EvaluationWeights& w) {
    std::printf("{");
    for (const Knob& k : kKnobs) std::printf(" .%s = %.3g,", k.name, w.*k.weight);
    std::printf(" }\n");
}

bool Parse(int argc, char** argv, Setup& s) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i], value = argv[i + 1];
        if (flag == "--mode") s.quick = value == "quick";
        else if (flag == "--players") s.players = std::stoi(value);
        else if (flag == "--ahead") s.ahead = std::stoi(value);
        else if (flag == "--matches") s.matches = std::stoi(value);
        else if (flag == "--rounds") s.rounds = std::stoi(value);
        else if (flag == "--step") s.step = std::stod(value);
        else if (flag == "--set") s.sets.push_back(value);  // NAME=VALUE: start from another weight
        else if (flag == "--seed") s.seed = std::stoull(value);
        else if (flag == "--threads") s.threads = std::stoi(value);
        else if (flag == "--against") {
            std::string error;
            auto o = sim::ParseOptions({"--policy", value}, error);
            if (!o) return false;
            s.against = o->policy;
        } else {
            return false;
        }
    }
    return s.players >= 2 && s.players <= 4 && s.ahead >= 0 && s.matches > 0 && s.threads > 0 && argc % 2 == 1;
}

}  // namespace

int main(int argc, char** argv) {
    Setup s;
    try {
        if (!Parse(argc, argv, s) || !StartWeights(s)) throw std::invalid_argument("bad arguments");
    } catch (const std::exception&) {
        std::cerr << "usage: ludo-computer-tuner [--mode classic|quick] [--players 2..4] [--ahead N] [--matches N]\n"
                     "                           [--rounds N] [--step SCALE] [--seed S] [--threads N] [--against POLICY]\n"
                     "                           [--set NAME=VALUE]...\n";
        return 2;
    }
    rules::EvaluationWeights w = s.start;
    int best = FirstPlaces(s, w);
    std::printf("start: %.2f %% first places\n", 100.0 * best / s.matches);
    std::vector<double> steps;
    for (const Knob& k : kKnobs) steps.push_back(k.step * s.step);
    for (int round = 1; round <= s.rounds; ++round) {
        for (size_t i = 0; i < std::size(kKnobs); ++i) {
            const Knob& k = kKnobs[i];
            for (double sign : {+1.0, -1.0}) {
                rules::EvaluationWeights candidate = w;
                candidate.*k.weight = std::clamp(w.*k.weight + sign * steps[i], k.low, k.high);
                if (candidate.*k.weight == w.*k.weight) continue;
                const int wins = FirstPlaces(s, candidate);
                if (wins <= best) continue;
                std::printf("round %d: %s %.3g -> %.3g: %.2f %%\n", round, k.name, w.*k.weight, candidate.*k.weight,
                            100.0 * wins / s.matches);
                std::fflush(stdout);
                w = candidate;
                best = wins;
                break;
            }
        }
        for (double& step : steps) step /= 2;
        std::printf("after round %d: %.2f %% ", round, 100.0 * best / s.matches);
        Print(w);
        std::fflush(stdout);
    }
    return 0;
}
