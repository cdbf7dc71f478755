#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace hg {

// How reading a whole file ended. Callers word the problem in their own terms; `error` is the
// errno of a failed open or read.
enum class FileReadStatus {
    Loaded,
    Missing,
    SymbolicLink,
    NotRegular,
    TooLarge,
    CannotOpen,
    CannotRead
};

struct FileRead {
    FileReadStatus status = FileReadStatus::Missing;
    std::string text;         // the whole file, when Loaded
    std::uintmax_t size = 0;  // the size that was too large, when TooLarge
    int error = 0;            // when CannotOpen or CannotRead

    explicit operator bool() const { return status == FileReadStatus::Loaded; }
};

enum class LinkRule { Follow, Refuse };

struct FileReadLimits {
    std::uintmax_t maxBytes = std::numeric_limits<std::uintmax_t>::max();
    // Refuse: a symbolic link is answered SymbolicLink, never opened through.
    LinkRule links = LinkRule::Follow;
};

// Reads a whole regular file of at most `limits.maxBytes`. The open never waits on a pipe, and
// the opened file is checked to be regular, so a file swapped in between is refused too.
FileRead ReadWholeFile(const std::filesystem::path& file, FileReadLimits limits = {});

// Who may read a replaced file: its owner alone, or anyone the umask lets.
enum class FileAccess { OwnerOnly, Shared };

// Replaces `file` with `text` so that a crash at any moment leaves either the old file or the
// new one whole: writes TemporaryFileOf(file), flushes it to the device, renames it over `file` and
// flushes the folder. `beforeRename` runs once the new text is safe on disk (the store keeps
// its backup there). Returns why it could not, or nothing; on failure the old file stands and
// the temporary file is gone.
std::optional<std::string> ReplaceFileAtomically(const std::filesystem::path& file,
                                                 std::string_view text,
                                                 FileAccess access = FileAccess::Shared,
                                                 const std::function<void()>& beforeRename = {});

// Writes `text` to `path` and flushes it to the device (no rename); returns why it could not.
std::optional<std::string> WriteFileDurably(const std::filesystem::path& path,
                                            std::string_view text,
                                            FileAccess access = FileAccess::Shared);

// "<file>.tmp", where ReplaceFileAtomically writes the new text before renaming it over `file`.
// Only an unfinished replace leaves it behind.
std::filesystem::path TemporaryFileOf(const std::filesystem::path& file);

// The folder `file` lies in: its parent, or "." for a bare file name.
std::filesystem::path DirectoryOf(const std::filesystem::path& file);

// "'path'", the form every file message quotes a path in.
std::string QuotedPath(const std::filesystem::path& path);

// The text of an errno value.
std::string ErrnoText(int error);

// "<what> 'path': <errno text>", e.g. "cannot create 'saves/prefs.json.tmp': No space left".
std::string FileErrorText(std::string_view what, const std::filesystem::path& path, int error);

}  // namespace hg
