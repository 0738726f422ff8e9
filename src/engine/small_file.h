#pragma once
// Reading a small file whole, safely: only a regular file is read (a FIFO, a device or a folder is
// never read from, so nothing can block or run on for ever), and never more than a limit.
#include <cstddef>
#include <filesystem>
#include <string>

namespace engine {

struct SmallFile {
    enum class Status {
        Ok,          // `text` holds the whole file
        Missing,     // nothing by that name (a link to nothing counts as nothing)
        NotRegular,  // a folder, FIFO, device, socket or loop of links
        TooLarge,    // over the limit; not read
        Unreadable,  // there, but opening or reading it failed (no permission, I/O error)
    };
    Status status = Status::Missing;
    std::string text;
    std::string reason;  // for the failures, a phrase such as "is a folder" or "cannot be read (Permission denied)"
};

SmallFile ReadSmallFile(const std::filesystem::path& file, std::size_t maxBytes);

}  // namespace engine
