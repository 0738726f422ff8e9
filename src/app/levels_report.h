#pragma once
// What `ludo-levels` prints and writes about solved levels: a text table, JSON, the Markdown page
// of the level set and the picture of its difficulty curve.
#include <ostream>
#include <string>
#include <vector>

#include "challenge/challenge_records.h"
#include "challenge/level_solver.h"
#include "engine/sprite.h"

namespace levels {

struct SolvedLevel {
    Challange level;
    challenge::LevelSolution solution;
};

// The level's elements in a few words ("2 bombs, 1 power-up"), "none" without any.
std::string ElementsSummary(const Challange& level);

void PrintTable(std::ostream& out, const std::vector<SolvedLevel>& solved);
void PrintJson(std::ostream& out, const std::vector<SolvedLevel>& solved);
// The page docs/levels.md: how the numbers are made, the table, the curve picture `pictureName`.
std::string LevelsMarkdown(const std::vector<SolvedLevel>& solved, const std::string& pictureName);
// Win chance per level, best play and naive play, on a plain chart.
engine::Image CurvePicture(const std::vector<SolvedLevel>& solved);

}  // namespace levels
