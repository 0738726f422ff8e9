// The seeded throw logs of the simulator stay byte-identical to the logs kept in
// tests/fixtures/sim_logs: a change meant to keep behaviour (speed, structure) keeps them, and
// the rules-only engine writes the same logs as the scene.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/sim_runner.h"

namespace {

// Replays recorded simulator runs and compares the complete log text with the kept files, once for
// the scene engine and once for the rules engine. Each complete line of cases.txt becomes a
// FixtureCase, which yields both the name of the kept log and the options of the run. The log is
// written to a string, and on a mismatch the first differing line is reported.
struct FixtureCase {
    std::string mode, policy;
    int players = 0, matches = 0;
    std::uint64_t seed = 0;
    // Classic, 4 players, policy first, seed 7 and 10 matches give classic_p4_first_s7_m10.log.
    std::string FileName() const {
        return mode + "_p" + std::to_string(players) + "_" + policy + "_s" + std::to_string(seed) + "_m" +
               std::to_string(matches) + ".log";
    }
    sim::Options ToOptions() const {
        sim::Options o;
        o.matches = matches;
        o.players = players;
        // The words are not checked: a mode other than quick leaves quickMode false, and a policy
        // other than first or random plays Computer.
        o.quickMode = mode == "quick";
        o.seed = seed;
        o.policy = policy == "first" ? sim::Policy::First : policy == "random" ? sim::Policy::Random : sim::Policy::Computer;
        return o;
    }
};

const std::string kFolder = LUDO_TEST_FIXTURES "/sim_logs/";

std::vector<FixtureCase> ReadCases() {
    std::ifstream in(kFolder + "cases.txt");
    std::vector<FixtureCase> cases;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        FixtureCase c;
        fields >> c.mode >> c.players >> c.policy >> c.seed >> c.matches;
        // A line with a missing or unreadable field is dropped. A file that cannot be opened gives
        // no cases, which the test's lower bound of 18 reports.
        if (fields) cases.push_back(c);
    }
    return cases;
}

std::string ReadFile(const std::string& path) {
    // Binary mode keeps the line ends as stored, so the comparison is byte for byte. A file that
    // cannot be opened gives an empty string, which the test refuses.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The first line where two logs part, for a readable failure.
std::string FirstDifference(const std::string& want, const std::string& got) {
    std::istringstream a(want), b(got);
    std::string la, lb;
    for (int n = 1;; ++n) {
        bool ha = static_cast<bool>(std::getline(a, la)), hb = static_cast<bool>(std::getline(b, lb));
        if (!ha && !hb) return "none";
        if (!ha || !hb || la != lb)
            return "line " + std::to_string(n) + ": kept \"" + (ha ? la : "<end>") + "\", now \"" + (hb ? lb : "<end>") + "\"";
    }
}

TEST(SimFixtures, BothEnginesWriteTheKeptLogs) {
    auto cases = ReadCases();
    ASSERT_GE(cases.size(), 18u) << "cannot read " << kFolder << "cases.txt";
    for (auto engine : {sim::Engine::Scene, sim::Engine::Rules}) {
        const char* name = engine == sim::Engine::Scene ? "scene" : "rules";
        for (const auto& c : cases) {
            std::string want = ReadFile(kFolder + c.FileName());
            ASSERT_FALSE(want.empty()) << c.FileName();
            sim::Options o = c.ToOptions();
            o.engine = engine;
            std::ostringstream log;
            sim::Run(o, &log);
            // Comparing inside EXPECT_TRUE keeps a failure from printing both complete logs; only
            // the first differing line is added.
            EXPECT_TRUE(log.str() == want) << name << " " << c.FileName() << " first difference at "
                                           << FirstDifference(want, log.str());
        }
    }
}

}  // namespace
