/*
 * Turns a list of solved levels into a text table, JSON, a Markdown page and a chart. Each output
 * walks the list in the order given and reads the stored solutions without solving anything again.
 * The three text outputs share ElementsSummary, so a level's elements are worded alike in each.
 * The functions keep no state and can be called in any order; the page merely names the picture,
 * and the caller must store it where that name resolves.
 */
#include "app/levels_report.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>

#include "art/canvas.h"

namespace levels {

namespace {

// Count(1, "bomb", "bombs") gives "1 bomb" and a count of 3 gives "3 bombs". Words with one form,
// such as "plus", are passed twice.
std::string Count(size_t n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

// Rounds to a fixed number of decimals: Fixed(0.98765, 3) gives "0.988". The buffer holds 32
// bytes, ample for the chances passed here; longer text would be cut, not overflow.
std::string Fixed(double value, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// `of` is a plain function pointer, so a lambda passed here must capture nothing.
double Total(const std::vector<SolvedLevel>& solved, double (*of)(const challenge::LevelSolution&)) {
    double sum = 0;
    for (const SolvedLevel& s : solved) sum += of(s.solution);
    return sum;
}

}  // namespace

std::string ElementsSummary(const Challange& level) {
    size_t plus = 0, minus = 0;
    // Values of 1 and up count as plus, everything else as minus: 3, -2 and 1 give two plus and
    // one minus.
    for (const PlusMinus& pm : level.plus_minus) (pm.val >= 1 ? plus : minus) += 1;
    std::vector<std::string> parts;
    if (!level.bomb.empty()) parts.push_back(Count(level.bomb.size(), "bomb", "bombs"));
    if (!level.power.empty()) parts.push_back(Count(level.power.size(), "power-up", "power-ups"));
    if (!level.dice.empty()) parts.push_back(Count(level.dice.size(), "extra dice", "extra dice"));
    if (plus > 0) parts.push_back(Count(plus, "plus", "plus"));
    if (minus > 0) parts.push_back(Count(minus, "minus", "minus"));
    if (parts.empty()) return "none";
    std::string out = parts.front();
    for (size_t i = 1; i < parts.size(); ++i) out += ", " + parts[i];
    return out;
}

// Formats each line into a fixed buffer; snprintf cuts a line that would not fit instead of
// running past its end.
void PrintTable(std::ostream& out, const std::vector<SolvedLevel>& solved) {
    char line[256];
    // These widths must match those of the row format below, or the headings drift off their
    // columns.
    std::snprintf(line, sizeof line, "%5s %6s %6s %4s  %7s %7s %7s %7s %7s %9s %8s  %s\n", "level", "throws", "tokens", "need",
                  "best", "naive", "3 star", "2 star", "1 star", "states", "ms", "elements");
    out << line;
    size_t largest = 0;
    for (const SolvedLevel& s : solved) {
        const challenge::LevelSolution& r = s.solution;
        // The argument order follows the headings, and each conversion must fit its argument's
        // type, %zu for the size_t counts. The summary string is a temporary that lives until the
        // call ends, so its c_str() stays valid. Seconds are multiplied by 1000 for the ms column.
        std::snprintf(line, sizeof line, "%5d %6d %6zu %4d  %7.4f %7.4f %7.4f %7.4f %7.4f %9zu %8.2f  %s%s\n", s.level.level,
                      s.level.dice_count, s.level.tokens.size(), s.level.tokens_reachable, r.bestWin, r.naive.win(),
                      r.bestStars.three, r.bestStars.two, r.bestStars.one, r.states, r.seconds * 1000,
                      ElementsSummary(s.level).c_str(), r.loops ? " (states loop)" : "");
        out << line;
        largest = std::max(largest, r.states);
    }
    // An empty list still gets this line, with 0 levels, 0.000 s and a largest count of 0.
    std::snprintf(line, sizeof line, "%zu levels solved in %.3f s; largest state count %zu\n", solved.size(),
                  Total(solved, [](const challenge::LevelSolution& r) { return r.seconds; }), largest);
    out << line;
}

void PrintJson(std::ostream& out, const std::vector<SolvedLevel>& solved) {
    // Made an array explicitly: a default json value is null, and an empty list would then print
    // null instead of [].
    nlohmann::json levels = nlohmann::json::array();
    for (const SolvedLevel& s : solved) {
        const challenge::LevelSolution& r = s.solution;
        // A braced list of pairs that each start with a string becomes a JSON object, which is how
        // the nested star figures get their keys. Unlike the table, "seconds" is not converted to
        // milliseconds, and chances are not rounded to four decimals.
        levels.push_back({{"level", s.level.level},
                          {"dice_count", s.level.dice_count},
                          {"tokens", s.level.tokens.size()},
                          {"tokens_reachable", s.level.tokens_reachable},
                          {"elements", ElementsSummary(s.level)},
                          {"best_win", r.bestWin},
                          {"stars_play", {{"three", r.bestStars.three}, {"two", r.bestStars.two}, {"one", r.bestStars.one},
                                          {"expected_stars", r.bestStars.expectedStars()}}},
                          {"naive", {{"win", r.naive.win()}, {"three", r.naive.three}, {"two", r.naive.two}, {"one", r.naive.one}}},
                          {"states", r.states},
                          {"loops", r.loops},
                          {"seconds", r.seconds}});
    }
    out << nlohmann::json{{"levels", levels}}.dump(1) << '\n';
}

// `pictureName` goes into the link unchanged. A bare file name therefore works only while the page
// and the picture lie in the same folder, as Docs writes them.
std::string LevelsMarkdown(const std::vector<SolvedLevel>& solved, const std::string& pictureName) {
    std::ostringstream md;
    md << "# The challenge levels\n\n"
          "Made by `ludo-levels docs levels/levels.json docs` from the shipped level file. Every number is exact:\n"
          "the solver walks all states a level can reach (where each token stands, the throws left, the tokens\n"
          "still needed) with a fair dice, through the same rule functions the game plays. Where a minus square\n"
          "carries a token back onto an extra-dice square, the throws may never run out: the budget is then cut at\n"
          "a ceiling, a lower bound counts a move past it as reaching the ceiling and an upper bound as a sure win,\n"
          "and the ceiling is raised until the two agree to within 1e-9. The solver's tables take at most 64 MB,\n"
          "for these figures and for the game's hint alike.\n\n"
          "- **best**: the chance to win when every throw moves the token that gives the best chance to win;\n"
          "- **naive**: the same for a player who always moves the first token that can move;\n"
          "- **3 stars**: the chance of a three-star win under the play that makes the most stars on average,\n"
          "  without hints (a level won with a hint earns at most two stars).\n\n"
       << "![Win chance per level: best play (blue) and naive play (orange); grid lines at every 0.1 and every "
          "10 levels](" << pictureName << ")\n\n"
       << "*Win chance per level (0 at the bottom, 1 at the top; a grid line every 0.1 and every 10 levels): "
          "best play in blue, naive play in orange.*\n\n"
       << "| Level | Throws | Tokens (needed) | Elements | Best | Naive | 3 stars |\n"
       << "|---:|---:|:---:|---|---:|---:|---:|\n";
    // The cells must stay in the order of the heading row above. A row reads, for example, "| 3 |
    // 10 | 4 (2) | 1 bomb | 0.750 | 0.500 | 0.250 |", where the 2 is the number of tokens needed.
    for (const SolvedLevel& s : solved) {
        md << "| " << s.level.level << " | " << s.level.dice_count << " | " << s.level.tokens.size() << " ("
           << s.level.tokens_reachable << ") | " << ElementsSummary(s.level) << " | " << Fixed(s.solution.bestWin, 3) << " | "
           << Fixed(s.solution.naive.win(), 3) << " | " << Fixed(s.solution.bestStars.three, 3) << " |\n";
    }
    return md.str();
}

// Later shapes cover earlier ones, so the order is background, grid, then curves. The margins
// leave a plot 1110 wide (1200 - 60 - 30) and 560 high (640 - 30 - 50).
engine::Image CurvePicture(const std::vector<SolvedLevel>& solved) {
    constexpr int kWidth = 1200, kHeight = 640;
    constexpr float kLeft = 60, kRight = 30, kTop = 30, kBottom = 50;
    art::Canvas canvas(kWidth, kHeight);
    canvas.Fill(art::RoundedRect{{0, 0}, {kWidth, kHeight}, 0}, art::Rgb(0xFBFAF7));
    const float plotW = kWidth - kLeft - kRight, plotH = kHeight - kTop - kBottom;
    // At least 2, so that n - 1 below is never zero; a single level then sits at the left edge.
    const size_t n = std::max<size_t>(solved.size(), 2);
    // Maps a list index and a chance to pixels. y grows downwards, hence 1 - p: a chance of 1 lies
    // at y 30, 0.5 at 310 and 0 at 590. Index 0 falls on x 60 and the last of two or more levels
    // on x 1170.
    auto at = [&](size_t i, double p) {
        return art::Vec2{kLeft + plotW * static_cast<float>(i) / static_cast<float>(n - 1),
                         kTop + plotH * (1 - static_cast<float>(p))};
    };
    // Grid: every 0.1 across, every 10 levels down; 0, 0.5 and 1 stronger.
    for (int k = 0; k <= 10; ++k) {
        const float y = kTop + plotH * (1 - k / 10.0f);
        const bool strong = k % 5 == 0;
        canvas.Fill(art::Capsule{{kLeft, y}, {kLeft + plotW, y}, strong ? 1.2f : 0.6f}, art::Rgb(strong ? 0x9A9A9A : 0xD6D6D6));
    }
    // Steps through list positions, not level numbers, so lines stand at the 1st, 11th and 21st
    // entries.
    for (size_t i = 0; i < solved.size(); i += 10) {
        const float x = at(i, 0).x;
        canvas.Fill(art::Capsule{{x, kTop}, {x, kTop + plotH}, 0.6f}, art::Rgb(0xD6D6D6));
    }
    auto curve = [&](double (*of)(const challenge::LevelSolution&), engine::Color colour) {
        // Written as i + 1 < size because size() - 1 would wrap round to a huge number for an
        // empty list. The dots come in a second loop so that they lie over the segments.
        for (size_t i = 0; i + 1 < solved.size(); ++i)
            canvas.Fill(art::Capsule{at(i, of(solved[i].solution)), at(i + 1, of(solved[i + 1].solution)), 2.2f}, colour);
        for (size_t i = 0; i < solved.size(); ++i) canvas.Fill(art::Circle{at(i, of(solved[i].solution)), 4.5f}, colour);
    };
    // Naive play is drawn first, so where the two curves meet the best-play curve stays visible on
    // top.
    curve([](const challenge::LevelSolution& r) { return r.naive.win(); }, art::Rgb(0xF08A24));
    curve([](const challenge::LevelSolution& r) { return r.bestWin; }, art::Rgb(0x2F6FDE));
    return canvas.ToImage();
}

}  // namespace levels
