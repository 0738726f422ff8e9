/*
 * Opens a path without blocking, checks type and size on the open descriptor, then reads the
 * contents into a string. Checking the descriptor rather than the path ties the answer to the very
 * file being read, even if the name is replaced meanwhile. Each failure returns at once with a
 * status and a phrase for the message.
 */
#include "engine/small_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace engine {

namespace {

std::string KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "is a folder";
    if (S_ISFIFO(mode)) return "is a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device";
    if (S_ISSOCK(mode)) return "is a socket";
    return "is not a regular file";
}

SmallFile Failed(SmallFile::Status status, std::string reason) {
    SmallFile result;
    result.status = status;
    result.reason = std::move(reason);
    return result;
}

}  // namespace

SmallFile ReadSmallFile(const std::filesystem::path& file, std::size_t maxBytes) {
    using S = SmallFile::Status;
    // O_NONBLOCK: opening a FIFO for reading must not wait for a writer. It changes nothing for a
    // regular file, and anything else is refused by the fstat below before any read.
    int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // Saved first, because the stat call below can overwrite errno.
        int err = errno;
        struct stat st {};
        if (err == ENOENT) return Failed(S::Missing, "does not exist");
        if (err == ELOOP) return Failed(S::NotRegular, "is a loop of links");
        // Some kinds, such as a socket, fail to open at all, so the path is looked at to name the
        // kind instead of a bare error.
        if (::stat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return Failed(S::NotRegular, KindOf(st.st_mode));
        return Failed(S::Unreadable, std::string("cannot be read (") + std::strerror(err) + ")");
    }
    // Closes the descriptor on every return below, early failures included.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};

    struct stat st {};
    if (::fstat(fd, &st) != 0) return Failed(S::Unreadable, std::string("cannot be read (") + std::strerror(errno) + ")");
    if (!S_ISREG(st.st_mode)) return Failed(S::NotRegular, KindOf(st.st_mode));
    auto tooLarge = [&](unsigned long long size) {
        return Failed(S::TooLarge, "is " + std::to_string(size) + " bytes, over the limit of " + std::to_string(maxBytes));
    };
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) return tooLarge(static_cast<unsigned long long>(st.st_size));

    // Read to the end, but never past the limit: the file may be growing while we read.
    SmallFile result;
    result.status = S::Ok;
    // The spare byte lets an unchanged file finish without growing the buffer: 10 bytes get a
    // buffer of 11, one read can fill 10 and the next returns 0.
    result.text.resize(static_cast<std::size_t>(st.st_size) + 1);
    std::size_t used = 0;
    for (;;) {
        if (used == result.text.size()) {
            if (used > maxBytes) return tooLarge(used);
            // Growth stops one byte past the limit, enough to prove the file too large: with a
            // limit of 100, reaching 101 bytes ends the read.
            result.text.resize(std::min(maxBytes + 1, used * 2 + 4096));
        }
        ssize_t n = ::read(fd, result.text.data() + used, result.text.size() - used);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Failed(S::Unreadable, std::string("cannot be read (") + std::strerror(errno) + ")");
        if (n == 0) break;
        used += static_cast<std::size_t>(n);
    }
    if (used > maxBytes) return tooLarge(used);
    result.text.resize(used);
    return result;
}

}  // namespace engine
