#pragma once
// Files worth keeping (settings, the resumable match) are written so that a crash or a power cut
// leaves either the old file or the new one, never half of one, and a bad one is set aside, never
// replaced or trusted.
#include <filesystem>
#include <functional>
#include <string>

namespace engine {

// Writes `text` to a fresh temporary file beside `file` (exclusive create with a unique name, so
// no leftover FIFO, link or folder is ever opened), flushes it to disk, renames it over `file`
// and syncs the folder. Makes the folder when missing. False with a reason in `why` on failure.
bool WriteFileAtomically(const std::filesystem::path& file, const std::string& text, std::string* why);

// Removes `file` and syncs its folder, so the removal is not undone by a power cut after a later
// write. A file that is not there is no failure. False with a reason in `why` on failure.
bool RemoveFileDurably(const std::filesystem::path& file, std::string* why);

// Called after each write or removal above has reached the disk, with the file's path: a test
// copies the folder there to see what a kill at that moment would leave. None by default.
using FileChangeObserver = std::function<void(const std::filesystem::path& file)>;
void SetFileChangeObserver(FileChangeObserver observer);

// Renames `file` to FILE.bad-SECONDS (then -2, -3, ... in the same second): an earlier copy is
// never replaced. The new name, or empty with a reason in `why`.
std::filesystem::path MoveFileAside(const std::filesystem::path& file, std::string* why);

// Removes the temporary files that a write of `file` left behind, found by the exact name such a
// write gives them (FILE.tmp-XXXXXX, six letters or digits) and modified more than
// `olderThanSeconds` ago (a link is removed, not what it points at; a folder never).
void RemoveStaleTemporaries(const std::filesystem::path& file, long olderThanSeconds);

// Whether `name` is a name WriteFileAtomically gives its temporary file for a file named `fileName`.
bool IsTemporaryNameOf(const std::string& name, const std::string& fileName);

}  // namespace engine
