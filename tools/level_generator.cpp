// ludo-level-generator: makes the shipped level set. The first levels keep their layouts (players
// may have progress on them) and get their budgets tuned; the rest are drawn from a handful of
// ideas with a seeded random source. Every level's budget is chosen with the exact solver so that
// best play wins about as often as the difficulty curve asks. Prints the level file.
//
//   ludo-level-generator levels/levels.json > /tmp/levels.json && mv /tmp/levels.json levels/levels.json
//
// Run on the shipped file it gives the shipped file back (the tuning is exact and the draws are
// seeded), so a change to the ideas or the curve below shows as a plain diff of the level file.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "challenge/challenge_rules.h"
#include "challenge/level_file.h"
#include "challenge/level_solver.h"

namespace {

constexpr int kLevels = 100;
// New levels stay small, so that the whole set solves in well under a second; the kept levels
// may grow a little more to reach the curve.
struct Limits {
    int budget;
    size_t states;
};
constexpr Limits kNewLevel{40, 60000};
constexpr Limits kKeptLevel{50, 150000};

// The win chance best play should have at level n (1-based): 0.99 at the first, 0.35 at the last.
double Target(int n) {
    const double x = (n - 1) / double(kLevels - 1);
    return 0.35 + 0.64 * std::pow(1 - x, 1.25);
}
// How much best play should beat the naive player by, growing along the set.
double TargetGap(int n) { return 0.25 * (n - 1) / double(kLevels - 1); }

struct Scored {
    Challange level;
    challenge::LevelSolution solution;
    double score = 1e9;
};

bool Acceptable(const challenge::LevelSolution& r, const Limits& limits) {
    return r.bestWin >= 0.30 && r.bestWin <= 0.999 && r.bestStars.three > 0 && r.states <= limits.states;
}

// The budget whose best-play chance is nearest the target (the chance rises with the budget).
Scored Tune(Challange level, int n, const Limits& limits = kNewLevel) {
    Scored best;
    level.dice_count = 1;
    std::vector<std::string> faults;
    challenge::CheckLevel(level, n, "candidate", faults);
    if (!faults.empty()) return best;  // a drawn layout that breaks the level rules
    for (int budget = 1; budget <= limits.budget; ++budget) {
        level.dice_count = budget;
        challenge::LevelSolution r;
        try {
            r = challenge::SolveLevel(level);
        } catch (const challenge::SolverError&) {
            return best;
        }
        if (r.states > limits.states) break;
        if (Acceptable(r, limits)) {
            const double miss = std::abs(r.bestWin - Target(n));
            const double gapShort = std::max(0.0, TargetGap(n) - (r.bestWin - r.naive.win()));
            const double score = miss + 0.4 * gapShort;
            if (score < best.score) best = {level, r, score};
        }
        if (r.bestWin > Target(n) + 0.05) break;
    }
    return best;
}

std::string Plural(int n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

// ---- Ideas for new levels ----

struct Draw {
    std::mt19937 rng;
    int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    bool Chance(double p) { return std::bernoulli_distribution(p)(rng); }
};

struct Layout {
    Challange level;
    std::set<int> used;  // squares taken by tokens and elements
    bool Free(int p) const { return p >= 0 && p <= 56 && !used.count(p); }
};

void AddTokens(Layout& l, const std::vector<int>& at) {
    for (int p : at) {
        l.level.tokens.push_back({p});
        if (p >= 0) l.used.insert(p);
    }
}
bool Bomb(Layout& l, int p) {
    if (!l.Free(p) || p == 56) return false;
    l.level.bomb.push_back({p});
    l.used.insert(p);
    return true;
}
bool Power(Layout& l, int p) {
    if (!l.Free(p) || p >= 56) return false;
    l.level.power.push_back({p});
    l.used.insert(p);
    return true;
}
bool Extra(Layout& l, int p, int value) {
    if (!l.Free(p) || p >= 56) return false;
    l.level.dice.push_back({value, p});
    l.used.insert(p);
    return true;
}
bool Carry(Layout& l, int p, int by) {
    if (!l.Free(p) || p + by > 56 || p + by < 0 || by == 0 || p >= 56) return false;
    l.level.plus_minus.push_back({p, by});
    l.used.insert(p);
    return true;
}

enum class Idea { LongRun, Yard, BombField, Chains, ExtraDice, SeveralTokens, PowerRisk, Mixed };
constexpr Idea kIdeas[] = {Idea::LongRun, Idea::BombField, Idea::Chains, Idea::Yard,
                           Idea::ExtraDice, Idea::SeveralTokens, Idea::PowerRisk, Idea::Mixed};

// A layout for `idea`; the budget and the text come later. Later levels get more of everything.
Layout Make(Idea idea, Draw& d, int n) {
    Layout l;
    Challange& c = l.level;
    c.tokens_reachable = 1;
    const int more = n / 25;  // 0 to 4
    switch (idea) {
        case Idea::LongRun: {
            AddTokens(l, d.Chance(0.4) ? std::vector<int>{d.Int(0, 20), d.Int(0, 20)} : std::vector<int>{d.Int(0, 20)});
            for (int i = 0; i < 1 + more; ++i) Bomb(l, d.Int(20, 55));
            if (d.Chance(0.5)) Carry(l, d.Int(10, 35), d.Int(4, 12));
            break;
        }
        case Idea::Yard: {
            const int tokens = d.Int(1, 2);
            AddTokens(l, tokens == 1 ? std::vector<int>{-1} : std::vector<int>{-1, -1});
            c.tokens_reachable = tokens == 2 && n > 50 && d.Chance(0.5) ? 2 : 1;
            Carry(l, d.Int(2, 10), d.Int(8, 16));
            Carry(l, d.Int(20, 34), d.Int(6, 14));
            if (d.Chance(0.5)) Power(l, d.Int(12, 40));
            for (int i = 0; i < more + 1; ++i) Bomb(l, d.Int(10, 55));
            break;
        }
        case Idea::BombField: {
            const int start = d.Int(18, 34);
            AddTokens(l, {start, start - d.Int(1, 10)});
            const int bombs = 3 + more + d.Int(0, 2);
            for (int i = 0; i < bombs; ++i) Bomb(l, d.Int(start + 2, 55));
            if (d.Chance(0.5)) Extra(l, d.Int(start + 1, 54), d.Int(1, 2));
            break;
        }
        case Idea::Chains: {
            const int start = d.Int(6, 24);
            AddTokens(l, d.Chance(0.5) ? std::vector<int>{start, d.Int(0, start)} : std::vector<int>{start});
            const int squares = 4 + more;
            for (int i = 0; i < squares; ++i) {
                const int p = d.Int(start + 1, 54);
                if (d.Chance(0.55)) Carry(l, p, d.Int(2, 9));
                else Carry(l, p, -d.Int(2, 8));
            }
            for (int i = 0; i < more; ++i) Bomb(l, d.Int(start + 3, 55));
            break;
        }
        case Idea::ExtraDice: {
            const int start = d.Int(10, 30);
            AddTokens(l, d.Chance(0.5) ? std::vector<int>{start, d.Int(0, start)} : std::vector<int>{start});
            for (int i = 0; i < 3 + more / 2; ++i) Extra(l, d.Int(start + 1, 54), d.Int(1, 3));
            for (int i = 0; i < 1 + more; ++i) Bomb(l, d.Int(start + 2, 55));
            if (d.Chance(0.4)) Carry(l, d.Int(start + 1, 50), -d.Int(3, 6));
            break;
        }
        case Idea::SeveralTokens: {
            const int tokens = n > 60 && d.Chance(0.4) ? 3 : 2;
            std::vector<int> at;
            for (int i = 0; i < tokens; ++i) at.push_back(tokens == 3 ? d.Int(38, 50) : d.Int(26, 46));
            AddTokens(l, at);
            c.tokens_reachable = tokens == 3 ? d.Int(2, 3) : 2;
            for (int i = 0; i < 1 + more; ++i) Bomb(l, d.Int(40, 55));
            if (d.Chance(0.6)) Extra(l, d.Int(36, 54), 1);
            if (d.Chance(0.5)) Carry(l, d.Int(36, 50), d.Int(3, 6));
            break;
        }
        case Idea::PowerRisk: {
            const int start = d.Int(2, 20);
            AddTokens(l, {start, d.Chance(0.3) ? -1 : d.Int(0, start)});
            for (int i = 0; i < 2; ++i) {
                const int p = d.Int(start + 4, 48);
                if (Power(l, p)) {
                    Bomb(l, p - 1);
                    Bomb(l, p + 1);
                    if (more >= 2) Bomb(l, p - 2);
                }
            }
            for (int i = 0; i < more; ++i) Bomb(l, d.Int(start + 2, 55));
            break;
        }
        case Idea::Mixed: {
            const bool two = d.Chance(0.6);
            AddTokens(l, two ? std::vector<int>{d.Int(-1, 20) < 0 ? -1 : d.Int(5, 25), d.Int(20, 40)}
                             : std::vector<int>{d.Int(5, 25)});
            c.tokens_reachable = two && d.Chance(0.4) ? 2 : 1;
            for (int i = 0; i < 2 + more; ++i) Bomb(l, d.Int(8, 55));
            Power(l, d.Int(15, 45));
            Extra(l, d.Int(10, 50), d.Int(1, 2));
            Carry(l, d.Int(5, 45), d.Int(3, 10));
            Carry(l, d.Int(25, 54), -d.Int(3, 8));
            break;
        }
    }
    // Tokens in the yard sit on the yard spot of their index; the level file asks only that.
    return l;
}

std::string Info(Idea idea, const Challange& c) {
    const int need = c.tokens_reachable;
    const int tokens = static_cast<int>(c.tokens.size());
    std::string goal = "Bring " + Plural(need, "token", "tokens") + " home in " + std::to_string(c.dice_count) + " throws.";
    if (need < tokens) goal = Plural(tokens, "token", "tokens") + ", " + std::to_string(need) + " to bring home in " +
                              std::to_string(c.dice_count) + " throws.";
    switch (idea) {
        case Idea::LongRun: return "A long run. " + goal + (c.bomb.empty() ? "" : " Mind the bombs!");
        case Idea::Yard: return "Throw a 6 to leave the yard. " + goal;
        case Idea::BombField: return goal + " Thread the bomb field!";
        case Idea::Chains: return goal + " Plus squares carry you forward, minus squares pull you back.";
        case Idea::ExtraDice: return goal + " Land on dice squares to earn throws.";
        case Idea::SeveralTokens: return goal + " Choose which token to move.";
        case Idea::PowerRisk: return goal + " Power-ups run straight home, but bombs guard them.";
        case Idea::Mixed: return goal + " Use every square wisely!";
    }
    return goal;
}

// Writes the level file with one level on a few lines.
void Print(std::ostream& out, const std::vector<Challange>& levels) {
    auto list = [](const auto& items, auto one) {
        std::string s = "[";
        for (size_t i = 0; i < items.size(); ++i) s += (i ? ", " : "") + one(items[i]);
        return s + "]";
    };
    out << "{\"Levels\": [\n";
    for (size_t i = 0; i < levels.size(); ++i) {
        const Challange& c = levels[i];
        std::string info;
        for (char ch : c.level_info) info += ch == '"' ? std::string("\\\"") : std::string(1, ch);
        out << "  {\"level\": " << c.level << ", \"dice_count\": " << c.dice_count << ", \"tokens_reachable\": " << c.tokens_reachable
            << ",\n   \"level_info\": \"" << info << "\",\n"
            << "   \"tokens\": " << list(c.tokens, [](const Token& t) { return "{\"token_pos\": " + std::to_string(t.token_pos) + "}"; })
            << ", \"bomb\": " << list(c.bomb, [](const ::Bomb& b) { return "{\"bomb_pos\": " + std::to_string(b.bomb_pos) + "}"; })
            << ", \"power\": " << list(c.power, [](const ::Power& p) { return "{\"power_pos\": " + std::to_string(p.power_pos) + "}"; })
            << ",\n   \"dice\": " << list(c.dice, [](const Dices& e) {
                   return "{\"dice_value\": " + std::to_string(e.dice_value) + ", \"dice_pos\": " + std::to_string(e.dice_pos) + "}";
               })
            << ", \"plus_minus\": " << list(c.plus_minus, [](const PlusMinus& pm) {
                   return "{\"pos\": " + std::to_string(pm.pos) + ", \"val\": " + std::to_string(pm.val) + "}";
               })
            << "}" << (i + 1 < levels.size() ? "," : "") << "\n";
    }
    out << "]}\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: ludo-level-generator EXISTING_LEVEL_FILE > NEW_LEVEL_FILE\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    std::stringstream text;
    text << in.rdbuf();
    const challenge::LevelFileReading reading = challenge::ReadLevelFile(text.str(), argv[1]);
    if (!reading.ok()) {
        for (const std::string& f : reading.faults) std::cerr << f << '\n';
        return 1;
    }
    constexpr int kKept = 20;
    std::vector<Challange> out;
    // The first levels: their layouts stay; the budget is tuned and the text follows it.
    for (int n = 1; n <= kKept && n <= static_cast<int>(reading.levels.Levels.size()); ++n) {
        // Where no budget fits, a lone token gets a second one to dodge the bombs with, and then
        // the layout loses its last bombs one by one (keeping one).
        Challange kept = reading.levels.Levels[static_cast<size_t>(n - 1)];
        Scored s = Tune(kept, n, kKeptLevel);
        if (s.score > 0.04 && !kept.bomb.empty() && kept.tokens.size() == 1) {
            const int first = kept.tokens[0].token_pos;
            for (int behind = 1; behind <= 12; ++behind) {
                Challange two = kept;
                two.tokens.push_back({first - behind >= 0 ? first - behind : -1});
                const Scored t = Tune(two, n, kKeptLevel);
                if (t.score < s.score) s = t;
            }
            if (s.level.tokens.size() == 2) kept = s.level;
        }
        const bool aboutBombs = std::regex_search(kept.level_info, std::regex("[Bb]omb"));
        while (s.score > 0.04 && kept.bomb.size() > (aboutBombs ? 1u : 0u)) {
            kept.bomb.pop_back();
            const Scored fewer = Tune(kept, n, kKeptLevel);
            if (fewer.score < s.score) s = fewer;
        }
        if (s.score > 1e8) {
            std::cerr << "level " << n << ": no budget fits\n";
            return 1;
        }
        Challange c = s.level;
        c.level_info = std::regex_replace(c.level_info, std::regex("\\d+ throws"), std::to_string(c.dice_count) + " throws");
        c.level_info = std::regex_replace(c.level_info, std::regex("^The final test: "), "");
        if (!c.level_info.empty()) c.level_info[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(c.level_info[0])));
        out.push_back(c);
        std::cerr << "level " << n << ": best " << s.solution.bestWin << " (target " << Target(n) << "), naive "
                  << s.solution.naive.win() << ", states " << s.solution.states << ", budget " << c.dice_count << ", bombs "
                  << c.bomb.size() << '\n';
    }
    Draw d{std::mt19937(20240611)};
    for (int n = static_cast<int>(out.size()) + 1; n <= kLevels; ++n) {
        const Idea idea = kIdeas[static_cast<size_t>(n) % std::size(kIdeas)];
        Scored best;
        for (int attempt = 0; attempt < 40; ++attempt) {
            Layout l = Make(idea, d, n);
            l.level.level = n;
            l.level.level_info = "-";
            Scored s = Tune(l.level, n);
            if (s.score < best.score) best = s;
            if (best.score < 0.01) break;
        }
        if (best.score > 1e8) {
            std::cerr << "level " << n << ": no candidate fits\n";
            return 1;
        }
        best.level.level_info = Info(idea, best.level);
        out.push_back(best.level);
        std::cerr << "level " << n << ": best " << best.solution.bestWin << " (target " << Target(n) << "), naive "
                  << best.solution.naive.win() << ", states " << best.solution.states << '\n';
    }
    Print(std::cout, out);
    return 0;
}
