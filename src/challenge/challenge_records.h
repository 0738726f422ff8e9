#pragma once
// The level file's records, read by key name. A level file is a JSON object whose one key
// "Levels" holds the levels in play order; every level has all nine keys (arrays may be empty).
#include <string>
#include <vector>

enum class ElementType { ExtraDice = 0, PowerUp = 1, Bomb = 2, Plus = 3, Minus = 4 };

struct Token {
    int token_pos = -1;  // -1: the yard spot of the token's index; 0..56: a square of seat 0's path
};
struct Bomb {
    int bomb_pos = 0;
};
struct Power {
    int power_pos = 0;
};
struct Dices {
    int dice_value = 0;  // throws added to the budget
    int dice_pos = 0;
};
struct PlusMinus {
    int pos = 0;
    int val = 0;  // 1 or more: carries the token forward; below 1: back by the absolute value
};

struct Challange {
    int level = 0;
    int dice_count = 0;
    int tokens_reachable = 0;
    std::string level_info;
    std::vector<Token> tokens;
    std::vector<Bomb> bomb;
    std::vector<Power> power;
    std::vector<Dices> dice;
    std::vector<PlusMinus> plus_minus;
};

struct Challanges {
    std::vector<Challange> Levels;
};
