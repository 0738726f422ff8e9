// ludo-levels: checks a level file, solves its levels exactly, writes the level pages.
#include <iostream>
#include <string>
#include <vector>

#include "app/levels_command.h"

int main(int argc, char** argv) {
    return levels::RunCommand(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
