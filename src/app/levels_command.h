#pragma once
// The `ludo-levels` command: check a level file, solve its levels, write the level pages.
#include <ostream>
#include <string>
#include <vector>

namespace levels {

std::string Usage();

// Runs the command named by `args` (without the program name). Returns the exit code: 0 done,
// 1 a fault in the file or a level the solver cannot work on, 2 bad arguments or a file that
// cannot be read or written. Results go to `out`, faults and errors (one line each) to `err`.
int RunCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace levels
