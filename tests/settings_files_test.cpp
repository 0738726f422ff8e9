// The settings store against files that are not what they seem: FIFOs, links, folders, huge or
// binary files, leftovers of an interrupted save, and files it may not read.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/atomic_file.h"
#include "engine/settings.h"

namespace fs = std::filesystem;

namespace {

// A private folder for one test. The process id and the object's address keep live folders apart,
// and anything left under a reused name is removed first.
struct TempDir {
    fs::path path;
    TempDir() {
        path = fs::temp_directory_path() / ("ludo-settings-" + std::to_string(::getpid()) + "-" +
                                            std::to_string(reinterpret_cast<uintptr_t>(this)));
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() {
        // Errors go into `ec`, because an exception leaving a destructor would end the program.
        // The owner's rights are added back first, since a folder without them could not be
        // emptied.
        std::error_code ec;
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path, ec);
    }
};

// A file that cannot be opened reads as an empty text, so a comparison with expected content fails
// instead of throwing.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

std::vector<fs::path> MovedAside(const fs::path& dir) {
    std::vector<fs::path> found;
    // rfind with position 0 is a test for the prefix. The result is sorted because a directory is
    // listed in no fixed order.
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind("settings.json.bad-", 0) == 0) found.push_back(e.path());
    std::sort(found.begin(), found.end());
    return found;
}

// Gives `path` a modification time an hour ago (the link itself for a link).
void MakeOld(const fs::path& path) {
    struct timespec times[2];
    times[0].tv_sec = times[1].tv_sec = ::time(nullptr) - 3600;
    times[0].tv_nsec = times[1].tv_nsec = 0;
    // Without the no-follow flag the time would go to the file a link points to, and the link
    // itself would still look new.
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

TEST(SettingsFiles, AnythingButASmallGoodFileIsMovedAsideAtOnceAndDefaultsUsed) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& file, const fs::path& dir)> make;
        const char* says;
    };
    // The file one byte over the limit has 7 bytes before the x's and 3 after them, so
    // kMaxFileBytes - 9 of them make kMaxFileBytes + 1. The NUL case gives its length, 8 + 1 + 8 =
    // 17, because a plain C string would stop at the NUL. Cut down to 32 bits, 2^64 - 2^31 would
    // turn into the valid-looking -2147483648, so the range must be checked on the full number.
    const Case cases[] = {
        {"a FIFO (would block the start)", [](auto& f, auto&) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }, "is a FIFO"},
        {"a folder", [](auto& f, auto&) { fs::create_directory(f); WriteFile(f / "inside", "kept"); }, "is a folder"},
        {"a link to a device", [](auto& f, auto&) { fs::create_symlink("/dev/zero", f); }, "is a device"},
        {"a loop of links", [](auto& f, auto& d) { fs::create_symlink(d / "b", f); fs::create_symlink(f, d / "b"); }, "loop of links"},
        {"a 1 GB file (sparse)", [](auto& f, auto&) { WriteFile(f, "{}"); fs::resize_file(f, 1ull << 30); }, "over the limit"},
        {"one byte over the limit", [](auto& f, auto&) { WriteFile(f, "{\"a\": \"" + std::string(engine::Settings::kMaxFileBytes - 9, 'x') + "\"}\n"); }, "over the limit"},
        {"2^64 - 1 (once loaded as -1)", [](auto& f, auto&) { WriteFile(f, "{\"currentLevel\": 18446744073709551615}"); }, "out of range"},
        {"2^64 - 2^31", [](auto& f, auto&) { WriteFile(f, "{\"currentLevel\": 18446744071562067968}"); }, "out of range"},
        {"2^63", [](auto& f, auto&) { WriteFile(f, "{\"currentLevel\": 9223372036854775808}"); }, "out of range"},
        {"below INT_MIN", [](auto& f, auto&) { WriteFile(f, "{\"currentLevel\": -2147483649}"); }, "out of range"},
        {"a NUL byte after the JSON", [](auto& f, auto&) { WriteFile(f, std::string("{\"a\": 1}\0{\"b\": 2}", 17)); }, "NUL byte"},
        {"a number too large for a double", [](auto& f, auto&) { WriteFile(f, "{\"a\": 9e990}"); }, "too large"},
        {"a fraction", [](auto& f, auto&) { WriteFile(f, "{\"a\": 4.5}"); }, "neither an integer nor a text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh folder, which is removed before the next one, so the count of
        // files moved aside starts at zero.
        TempDir dir;
        auto file = dir.path / "settings.json";
        c.make(file, dir.path);
        engine::Log log;
        engine::Settings s(file, &log);
        EXPECT_FALSE(s.HasKey("currentLevel"));
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].text.find(c.says), std::string::npos) << log.lines()[0].text;
        EXPECT_NE(log.lines()[0].text.find("moved to"), std::string::npos) << log.lines()[0].text;
        // symlink_status looks at the entry itself. Following it would fail on the loop of links
        // and would report on the device instead of the link.
        EXPECT_FALSE(fs::exists(fs::symlink_status(file)));
        EXPECT_EQ(MovedAside(dir.path).size(), 1u);
        EXPECT_EQ(s.TakeNotice(), "Settings file was damaged: starting from defaults");
        // A notice is handed out once; asking again gives nothing.
        EXPECT_EQ(s.TakeNotice(), std::nullopt);
        s.SetInt("currentLevel", 4);  // the game goes on with a good file
        EXPECT_TRUE(s.lastWriteOk());
        // A second store reads the value back from disk, since the first would also answer from
        // memory.
        EXPECT_EQ(engine::Settings(file, &log).GetInt("currentLevel"), 4);
        // Still the one line from the first load: neither the save nor the new load had anything
        // to report.
        EXPECT_EQ(log.lines().size(), 1u);
    }
}

// Both ends of the 32-bit range are accepted, the neighbours of the values refused above. A link
// is no fault in itself: this one leads to a regular file and is followed.
TEST(SettingsFiles, LargestIntegersAndALinkToAGoodFileLoad) {
    TempDir dir;
    WriteFile(dir.path / "real.json", "{\"hi\": 2147483647, \"lo\": -2147483648}");
    fs::create_symlink(dir.path / "real.json", dir.path / "settings.json");
    engine::Log log;
    engine::Settings s(dir.path / "settings.json", &log);
    EXPECT_EQ(s.GetInt("hi"), 2147483647);
    EXPECT_EQ(s.GetInt("lo"), -2147483648);
    EXPECT_TRUE(log.lines().empty());
}

TEST(SettingsFiles, TwoBadFilesInOneSecondAreBothKept) {
    TempDir dir;
    auto file = dir.path / "settings.json";
    engine::Log log;
    for (const char* bad : {"first bad", "second bad", "third bad"}) {
        WriteFile(file, bad);
        // The constructor moves the bad file away, which frees the name for the next round. The
        // three rounds follow at once on each other, so a name made from the time alone could
        // repeat and overwrite an earlier file.
        engine::Settings s(file, &log);
    }
    auto aside = MovedAside(dir.path);
    ASSERT_EQ(aside.size(), 3u);
    std::set<std::string> contents;
    for (auto& p : aside) contents.insert(ReadFile(p));
    EXPECT_EQ(contents, (std::set<std::string>{"first bad", "second bad", "third bad"}));
}

TEST(SettingsFiles, LeftoversOfAnInterruptedSaveCannotHangRedirectOrBlockTheNextSave) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& tmp, const fs::path& outside)> make;
    };
    // Each leftover sits under the fixed name settings.json.tmp. Opening a FIFO for writing can
    // wait for a reader, writing through the link would change a file elsewhere, and a folder
    // cannot be opened for writing at all.
    const Case cases[] = {
        {"a FIFO", [](auto& t, auto&) { ASSERT_EQ(::mkfifo(t.c_str(), 0600), 0); }},
        {"a link to another file", [](auto& t, auto& o) { fs::create_symlink(o, t); }},
        {"a folder", [](auto& t, auto&) { fs::create_directory(t); }},
        {"a half-written file", [](auto& t, auto&) { WriteFile(t, "{\"sound_st"); }},
    };
    for (bool old : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (old ? ", an hour old" : ", just made"));
            TempDir dir;
            auto file = dir.path / "settings.json";
            auto tmp = dir.path / "settings.json.tmp";
            auto outside = dir.path / "other-file";
            WriteFile(outside, "not yours");
            c.make(tmp, outside);
            if (old) MakeOld(tmp);
            engine::Log log;
            engine::Settings s(file, &log);
            s.SetInt("sound_status", 0);
            EXPECT_TRUE(s.lastWriteOk()) << (log.lines().empty() ? "" : log.lines()[0].text);
            EXPECT_EQ(engine::Settings(file, &log).GetInt("sound_status", 1), 0);
            // Had the save followed the link, this text would have been replaced by the settings.
            EXPECT_EQ(ReadFile(outside), "not yours");
            EXPECT_TRUE(log.lines().empty());
            // A file no writer holds is cleaned up at once; anything else by that name once it is
            // an hour old (a folder is never removed).
            bool folder = fs::is_directory(fs::symlink_status(tmp));
            // An entry that is gone counts as regular here, so the next line expects it to be
            // absent.
            bool regular = fs::is_regular_file(fs::symlink_status(tmp)) || !fs::exists(fs::symlink_status(tmp));
            // Traced through: the folder must still be there at either age, and the half-written
            // file must be gone at either age. A FIFO or link may still be there when just made,
            // but if an hour old it must be gone.
            EXPECT_EQ(fs::exists(fs::symlink_status(tmp)), folder || (!old && !regular));
            for (auto& e : fs::directory_iterator(dir.path))
                EXPECT_EQ(e.path().filename().string().rfind("settings.json.tmp-", 0), std::string::npos) << e.path();
        }
    }
}

// Kills during saves leave temporary files; the next start removes those of ours whose writer is
// gone, whatever their age, and nothing else.
TEST(SettingsFiles, StaleTemporariesOfOurOwnAreRemovedAtStart) {
    TempDir dir;
    const auto file = dir.path / "settings.json";
    WriteFile(file, "{\"currentLevel\": 3}");
    const char* stale[] = {"settings.json.tmp-a1B2c3", "settings.json.tmp-ZZZZZZ", "settings.json.tmp"};
    // Ours are the bare .tmp name and .tmp- followed by exactly six letters or digits. These miss
    // that by one detail each: four characters, seven, no hyphen, another file's name, a dot among
    // the six, or the .bad- prefix of files moved aside.
    const char* notOurs[] = {"settings.json.tmp-mine", "settings.json.tmp-abcdefg", "settings.json.tmpabcdef",
                             "other.json.tmp-abcdef", "settings.json.tmp-ab.def", "settings.json.bad-12"};
    for (const char* name : stale) WriteFile(dir.path / name, "{\"currentLev");
    for (const char* name : notOurs) WriteFile(dir.path / name, "kept");
    // A save under way in another copy of the game holds its file locked.
    const auto writing = dir.path / "settings.json.tmp-Live01";
    WriteFile(writing, "{\"curr");
    const int held = ::open(writing.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    // An flock lock belongs to the open file description, so a second open of the same file
    // conflicts with it even inside this process. That lets the test play the other copy of the
    // game. The lock must be held before the store is built, as the cleaning happens at its start.
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    engine::Log log;
    engine::Settings s(file, &log);
    EXPECT_EQ(s.GetInt("currentLevel"), 3);
    for (const char* name : stale) EXPECT_FALSE(fs::exists(dir.path / name)) << name;
    for (const char* name : notOurs) EXPECT_EQ(ReadFile(dir.path / name), "kept") << name;
    EXPECT_TRUE(fs::exists(writing)) << "its writer is alive";
    ::close(held);
    // Closing the descriptor released the lock, so the same file now counts as abandoned and this
    // start removes it.
    engine::Settings again(file, &log);
    EXPECT_FALSE(fs::exists(writing)) << "its writer is gone";
    EXPECT_TRUE(log.lines().empty());
}

TEST(SettingsFiles, ABatchOfChangesIsOneWrite) {
    TempDir dir;
    const auto file = dir.path / "settings.json";
    engine::Log log;
    engine::Settings s(file, &log);
    int writes = 0;
    // Counts changes of the settings file only, so other paths reported during a save do not add
    // to the number.
    engine::SetFileChangeObserver([&](const fs::path& changed) { writes += changed == file; });
    {
        engine::Settings::Batch batch(s);
        s.SetInt("currentLevel", 4);
        {
            engine::Settings::Batch inner(s);
            s.SetString("StarString", "3321");
        }
        // Closing the inner batch has written nothing; the save waits for the outermost one to
        // end.
        EXPECT_EQ(writes, 0) << "the outer batch is still open";
        EXPECT_FALSE(fs::exists(file));
    }
    EXPECT_EQ(writes, 1);
    engine::Settings read(file, &log);
    EXPECT_EQ(read.GetInt("currentLevel"), 4);
    EXPECT_EQ(read.GetString("StarString"), "3321");
    { engine::Settings::Batch nothing(s); }
    EXPECT_EQ(writes, 1) << "a batch without a change writes nothing";
    // The observer is global and refers to locals of this test, so it must be taken out before
    // they go.
    engine::SetFileChangeObserver(nullptr);
}

TEST(SettingsFiles, FailedSavesSayWhyOnceAndKeepTheValuesForTheRun) {
    {
        engine::Log log;
        // No folder can be created under /proc, not even by root, so each save here fails whoever
        // runs the test.
        engine::Settings s("/proc/ludo-cannot-write/settings.json", &log);
        s.SetInt("a", 1);
        s.SetInt("a", 2);
        EXPECT_EQ(s.GetInt("a"), 2);
        // Both SetInt calls failed to save, but the reason is logged once; the newer value still
        // counts in memory.
        ASSERT_EQ(log.Count("could not be saved"), 1);
        EXPECT_TRUE(log.Contains("(cannot create a file in /proc/ludo-cannot-write: No such file or directory)"));
        auto notice = s.TakeNotice();
        ASSERT_TRUE(notice);
        EXPECT_EQ(notice->rfind("Settings could not be saved (", 0), 0u) << *notice;
        EXPECT_EQ(s.TakeNotice(), std::nullopt);
    }
    {
        // A text too long for the file: refused, the file keeps its last good state, and the
        // store saves again once the text is gone.
        TempDir dir;
        auto file = dir.path / "settings.json";
        engine::Log log;
        engine::Settings s(file, &log);
        s.SetInt("sound_status", 1);
        // The value alone is as long as the whole file may be, so the key and the quotes push it
        // over the limit.
        s.SetString("name", std::string(engine::Settings::kMaxFileBytes, 'n'));
        EXPECT_FALSE(s.lastWriteOk());
        EXPECT_TRUE(log.Contains("over the limit")) << log.lines().back().text;
        // Read from disk by a new store: the refused save left the earlier file without the key.
        EXPECT_FALSE(engine::Settings(file, &log).HasKey("name"));
        EXPECT_TRUE(s.TakeNotice());
        s.DeleteKey("name");
        EXPECT_TRUE(s.lastWriteOk());
        // The save after the deletion succeeded and logged no further failure.
        EXPECT_EQ(log.Count("could not be saved"), 1);
    }
}

// Runs `body` in a child process without root's power to read any file (root's children switch
// to the "nobody" user); the child's exit code: 0 when every check passed.
int RunUnprivileged(const std::function<int()>& body) {
    // Check failures recorded in a child never reach the parent's test results, so the body
    // reports through its exit code instead.
    pid_t child = ::fork();
    if (child == 0) {
        // The group goes first, because after giving up the root user the process may no longer
        // change it. Code 90 marks a failed switch. _exit skips destructors and exit handlers, so
        // the child does not remove the parent's temporary folder.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(90);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal has no exit code and is reported as 99, which no check uses.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
}

TEST(SettingsFiles, AFileItMayNotReadIsLeftAloneAndNotWrittenOver) {
    TempDir dir;
    auto file = dir.path / "settings.json";
    WriteFile(file, "{\"sound_status\": 0}");
    fs::permissions(file, fs::perms::none);
    // With these rights the child could rename the file, so finding nothing moved aside at the end
    // shows that the store chose to leave it.
    fs::permissions(dir.path, fs::perms::all);  // the child may write in the folder, not read the file
    // Each check returns its own number, so the code seen by the parent tells which one failed.
    int result = RunUnprivileged([&] {
        engine::Log log;
        engine::Settings s(file, &log);
        if (s.HasKey("sound_status")) return 1;
        if (log.lines().size() != 1 || !log.Contains("Permission denied") || !log.Contains("left in place")) return 2;
        if (s.TakeNotice() != "Settings cannot be read (Permission denied): using defaults for now") return 3;
        if (s.TakeNotice()) return 4;
        // With an unreadable file the store stops saving altogether, which is what protects the
        // content it could not see.
        if (s.saving()) return 5;
        s.SetInt("sound_status", 1);  // kept for the run, not written over the file
        if (s.GetInt("sound_status") != 1 || s.TakeNotice()) return 6;
        return 0;
    });
    EXPECT_EQ(result, 0);
    // The parent needs the right back to read the file, unless it runs as root.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(ReadFile(file), "{\"sound_status\": 0}");
    EXPECT_TRUE(MovedAside(dir.path).empty());
}

}  // namespace
