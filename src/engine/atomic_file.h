#pragma once
// Files worth keeping (settings, the resumable match) are written so that a crash or a power cut
// leaves either the old file or the new one, never half of one, and a bad one is set aside, never
// replaced or trusted.
#include <filesystem>
#include <string>

namespace engine {

// Writes `text` to a fresh temporary file beside `file` (exclusive create with a unique name, so
// no leftover FIFO, link or folder is ever opened), flushes it to disk, renames it over `file`
// and syncs the folder. Makes the folder when missing. False with a reason in `why` on failure.
bool WriteFileAtomically(const std::filesystem::path& file, const std::string& text, std::string* why);

// Renames `file` to FILE.bad-SECONDS (then -2, -3, ... in the same second): an earlier copy is
// never replaced. The new name, or empty with a reason in `why`.
std::filesystem::path MoveFileAside(const std::filesystem::path& file, std::string* why);

// Removes temporary files that a write of `file` left behind more than `olderThanSeconds` ago
// (a link is removed, not what it points at; a folder never).
void RemoveStaleTemporaries(const std::filesystem::path& file, long olderThanSeconds);

}  // namespace engine
