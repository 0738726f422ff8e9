/*
 * Checks a level file, solves its levels or writes pages about them, depending on the first
 * argument. RunCommand picks the handler, which checks its own arguments, loads the file through
 * Load and, for solving and pages, passes the levels to Solve before handing the results to the
 * report functions. Load and Solve print their own errors and return an empty optional, so a
 * handler then only has to return an exit code. Nothing is kept between calls: all output goes to
 * the two streams passed in or to the files written by Docs.
 */
#include "app/levels_command.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "app/levels_report.h"
#include "art/png.h"
#include "challenge/level_file.h"
#include "challenge/level_solver.h"

namespace levels {

namespace {

constexpr const char* kName = "ludo-levels: ";

// Returns the exit code for bad arguments, so that a handler can report and leave in one return
// statement.
int BadArguments(std::ostream& err, const std::string& why) {
    err << kName << why << " (ludo-levels --help shows the usage)\n";
    return 2;
}

// Reads and checks the file; prints its faults. Empty when it cannot be used.
std::optional<Challanges> Load(const std::string& path, std::ostream& err, int& code) {
    // The game's own reader: a regular file within the game's size limit, so a device or a FIFO
    // is refused at once instead of read for ever.
    std::string why;
    // An unreadable file gives code 2 and a readable one that fails the check gives code 1. `code`
    // is set on both failing paths and left alone on success, so callers read it only when the
    // result is empty.
    const std::optional<std::string> text = challenge::ReadTextFile(path, &why);
    if (!text) {
        err << kName << "cannot read " << path << ": " << why << '\n';
        code = 2;
        return std::nullopt;
    }
    challenge::LevelFileReading reading = challenge::ReadLevelFile(*text, path);
    // Faults are printed as the reader worded them, without the program name, and before the
    // verdict from ok() is looked at.
    for (const std::string& fault : reading.faults) err << fault << '\n';
    if (!reading.ok()) {
        code = 1;
        return std::nullopt;
    }
    // Moves the levels out of the local reading instead of copying them; `reading` is not used
    // again.
    return std::move(reading.levels);
}

// Solves the chosen level (0: all); prints a line for a level the solver cannot work on.
std::optional<std::vector<SolvedLevel>> Solve(const Challanges& file, int only, std::ostream& err) {
    std::vector<SolvedLevel> solved;
    // A level that fails does not stop the loop, so one run reports each chosen level the solver
    // refuses. One failure still empties the whole result, which keeps partial tables and pages
    // from being made.
    bool failed = false;
    for (const Challange& level : file.Levels) {
        // Compares with the number stored in the level, not with its position in the file.
        if (only != 0 && level.level != only) continue;
        try {
            // The level is copied beside its solution, so the report functions need nothing but
            // this list.
            solved.push_back({level, challenge::SolveLevel(level)});
        } catch (const challenge::SolverError& e) {
            err << kName << "level " << level.level << ": " << e.what() << '\n';
            failed = true;
        }
    }
    if (failed) return std::nullopt;
    return solved;
}

// Writes to a temporary file beside the target and then renames it, so a failed write leaves an
// earlier file at `path` as it was. The inner block matters: it closes the stream before the
// rename.
bool WriteText(const std::string& path, const std::string& text, std::ostream& err) {
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary);
        out << text;
        // Flushing here brings out errors that buffering would hide until the destructor, which
        // cannot report them.
        if (!out.flush()) {
            err << kName << "cannot write " << temporary << '\n';
            return false;
        }
    }
    std::error_code renameError;
    std::filesystem::rename(temporary, path, renameError);
    if (renameError) {
        err << kName << "cannot rename " << temporary << " to " << path << ": " << renameError.message() << '\n';
        return false;
    }
    return true;
}

int Check(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 2) return BadArguments(err, "check needs exactly one FILE");
    int code = 0;
    const std::optional<Challanges> file = Load(args[1], err, code);
    if (!file) return code;
    out << args[1] << ": " << file->Levels.size() << " levels, no faults\n";
    return 0;
}

// Options and the file name may come in any order. `only` stays 0 without --level, which Solve
// reads as all levels.
int SolveCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string path;
    int only = 0;
    bool json = false;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--json") {
            json = true;
        } else if (a == "--level") {
            if (i + 1 >= args.size()) return BadArguments(err, "--level needs a value");
            const std::string& v = args[++i];
            size_t used = 0;
            try {
                only = std::stoi(v, &used);
            } catch (const std::exception&) {
                used = 0;
            }
            // `used` is how many characters stoi consumed: "12x" gives 2 against a length of 3 and
            // is refused, while "12" gives 2 of 2 and passes.
            if (used != v.size() || only < 1) return BadArguments(err, "--level must be a level number from 1");
        } else if (!a.empty() && a[0] == '-') {
            return BadArguments(err, "unknown option " + a);
        } else if (path.empty()) {
            path = a;
        } else {
            return BadArguments(err, "unexpected argument " + a);
        }
    }
    if (path.empty()) return BadArguments(err, "solve needs a FILE");
    int code = 0;
    const std::optional<Challanges> file = Load(path, err, code);
    if (!file) return code;
    // Can only be checked once the file is loaded. For 20 levels, --level 21 ends here with code 2
    // rather than printing an empty table.
    if (only > static_cast<int>(file->Levels.size()))
        return BadArguments(err, "--level " + std::to_string(only) + " is past the file's " +
                                     std::to_string(file->Levels.size()) + " levels");
    const std::optional<std::vector<SolvedLevel>> solved = Solve(*file, only, err);
    if (!solved) return 1;
    if (json) PrintJson(out, *solved);
    else PrintTable(out, *solved);
    return 0;
}

int Docs(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 3) return BadArguments(err, "docs needs a FILE and a DIRECTORY");
    int code = 0;
    const std::optional<Challanges> file = Load(args[1], err, code);
    if (!file) return code;
    // Solving comes before any output, so a level the solver refuses leaves the directory
    // untouched.
    const std::optional<std::vector<SolvedLevel>> solved = Solve(*file, 0, err);
    if (!solved) return 1;
    const std::filesystem::path dir = args[2];
    if (!std::filesystem::is_directory(dir)) return BadArguments(err, "no directory " + args[2]);
    const std::string pictureName = "levels-curve.png";
    std::string error;
    // The picture goes first because the page links to it: if it cannot be written, no new page is
    // made.
    if (!art::WritePng(CurvePicture(*solved), (dir / pictureName).string(), &error)) {
        err << kName << error << '\n';
        return 2;
    }
    if (!WriteText((dir / "levels.md").string(), LevelsMarkdown(*solved, pictureName), err)) return 2;
    out << "wrote " << (dir / "levels.md").string() << " and " << (dir / pictureName).string() << '\n';
    return 0;
}

}  // namespace

std::string Usage() {
    return "usage: ludo-levels check FILE                      the level file's faults, one a line (exit 1 on any)\n"
           "       ludo-levels solve FILE [--level N] [--json]  exact win and star chances of every level\n"
           "       ludo-levels docs FILE DIRECTORY              writes DIRECTORY/levels.md and levels-curve.png";
}

// The command word stays in `args`, so the handlers count it too: check wants a size of 2, docs a
// size of 3, and solve starts reading at index 1.
int RunCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) return BadArguments(err, "no command");
    const std::string& command = args[0];
    if (command == "--help" || command == "-h" || command == "help") {
        out << Usage() << '\n';
        return 0;
    }
    if (command == "check") return Check(args, out, err);
    if (command == "solve") return SolveCommand(args, out, err);
    if (command == "docs") return Docs(args, out, err);
    return BadArguments(err, "unknown command " + command);
}

}  // namespace levels
