#include "engine/atomic_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>

namespace engine {

namespace fs = std::filesystem;

namespace {

fs::path FolderOf(const fs::path& file) { return file.parent_path().empty() ? fs::path(".") : file.parent_path(); }

FileChangeObserver& Observer() {
    static FileChangeObserver observer;
    return observer;
}

void Changed(const fs::path& file) {
    if (Observer()) Observer()(file);
}

constexpr const char kTemporarySuffix[] = ".tmp-XXXXXX";

// Flushes a folder's entries, so a rename in it survives a power cut. An error (other than a
// file system that cannot sync folders) in `why`.
bool SyncFolder(const fs::path& folder, std::string* why) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        *why = std::string("cannot open the folder to sync it: ") + std::strerror(errno);
        return false;
    }
    bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    if (!ok) *why = std::string("cannot sync the folder: ") + std::strerror(errno);
    ::close(fd);
    return ok;
}

// Writes all of `text` to `fd` and flushes it to disk; false with `why` on the first failure.
bool WriteAll(int fd, const std::string& text, std::string* why) {
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            *why = n < 0 ? std::strerror(errno) : "the write stopped short";
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0) {
        *why = std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace

bool WriteFileAtomically(const fs::path& file, const std::string& text, std::string* why) {
    std::string ignored;
    if (!why) why = &ignored;
    std::error_code ec;
    fs::create_directories(FolderOf(file), ec);
    std::string tmp = file.string() + kTemporarySuffix;
    int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0) {
        *why = std::string("cannot create a file in ") + FolderOf(file).string() + ": " + std::strerror(errno);
        return false;
    }
    // Held until the file is renamed or gone (so the rename comes before the close): a start that
    // finds a temporary file unlocked knows its writer has died and removes it. In the moment
    // before the lock is taken another copy of the game could remove the file; the rename then
    // fails and the save says so, the old file kept.
    ::flock(fd, LOCK_EX | LOCK_NB);
    bool ok = WriteAll(fd, text, why);  // flushed to disk, so a close error after it loses nothing
    if (ok && ::rename(tmp.c_str(), file.c_str()) != 0) {
        *why = std::strerror(errno);
        ok = false;
    }
    ::close(fd);
    if (ok) {
        ok = SyncFolder(FolderOf(file), why);
        Changed(file);
        return ok;
    }
    ::unlink(tmp.c_str());
    return false;
}

bool RemoveFileDurably(const fs::path& file, std::string* why) {
    std::string ignored;
    if (!why) why = &ignored;
    if (::unlink(file.c_str()) != 0) {
        if (errno == ENOENT) return true;
        *why = std::strerror(errno);
        return false;
    }
    const bool ok = SyncFolder(FolderOf(file), why);
    Changed(file);
    return ok;
}

void SetFileChangeObserver(FileChangeObserver observer) { Observer() = std::move(observer); }

fs::path MoveFileAside(const fs::path& file, std::string* why) {
    std::string ignored;
    if (!why) why = &ignored;
    auto stamp = std::chrono::system_clock::now().time_since_epoch() / std::chrono::seconds(1);
    for (int n = 1; n <= 1000; ++n) {
        fs::path aside = file;
        aside += ".bad-" + std::to_string(stamp) + (n > 1 ? "-" + std::to_string(n) : "");
        // RENAME_NOREPLACE: an earlier copy by that name is never replaced, even by another
        // process moving its own copy at the same moment.
#ifdef RENAME_NOREPLACE
        if (::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) {
            SyncFolder(FolderOf(file), &ignored);
            return aside;
        }
#else
        errno = ENOSYS;  // no such rename here (the browser's file system): the fallback below
#endif
        if (errno == EEXIST) continue;
        if (errno == EINVAL || errno == ENOSYS) {
            // A file system without RENAME_NOREPLACE: look first, then rename.
            struct stat st {};
            if (::lstat(aside.c_str(), &st) == 0) continue;
            if (::rename(file.c_str(), aside.c_str()) == 0) return aside;
        }
        *why = std::strerror(errno);
        return {};
    }
    *why = "too many earlier copies";
    return {};
}

bool IsTemporaryNameOf(const std::string& name, const std::string& fileName) {
    // FILE.tmp is the name earlier versions wrote to; FILE.tmp-XXXXXX what mkostemp makes now.
    const std::string fixed = fileName + ".tmp";
    if (name == fixed) return true;
    const size_t letters = sizeof(kTemporarySuffix) - 1 - 5;  // the X's after ".tmp-"
    if (name.size() != fixed.size() + 1 + letters || name.compare(0, fixed.size(), fixed) != 0 || name[fixed.size()] != '-')
        return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(fixed.size() + 1), name.end(),
                       [](unsigned char c) { return std::isalnum(c) != 0; });
}

void RemoveStaleTemporaries(const fs::path& file, long olderThanSeconds) {
    std::error_code ec;
    const std::string fileName = file.filename().string();
    std::time_t now = std::time(nullptr);
    for (fs::directory_iterator it(FolderOf(file), ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& entry = it->path();
        if (!IsTemporaryNameOf(entry.filename().string(), fileName)) continue;
        struct stat st {};
        // Never into a folder; a link is removed, not what it points at.
        if (::lstat(entry.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
        if (S_ISREG(st.st_mode)) {
            // A writer holds its temporary file locked: one that can be locked has no writer left,
            // whatever its age.
            int fd = ::open(entry.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
            if (fd < 0) continue;
            struct stat opened {};
            const bool same = ::fstat(fd, &opened) == 0 && opened.st_ino == st.st_ino && opened.st_dev == st.st_dev;
            if (same && ::flock(fd, LOCK_EX | LOCK_NB) == 0) ::unlink(entry.c_str());
            ::close(fd);
            continue;
        }
        // Anything else by our name was not made by a write of ours; it goes once it is old.
        if (now - st.st_mtime < olderThanSeconds) continue;
        ::unlink(entry.c_str());
    }
}

}  // namespace engine
