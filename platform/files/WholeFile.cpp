/*
 * Reads and writes whole files through POSIX descriptors, reporting problems as a status or a
 * text. A replacement goes through WriteFileDurably into a temporary file, then the rename, then
 * SyncDirectory. That order matters: the new bytes must be on the device before the name points at
 * them, and the rename itself lasts through a power loss only once the folder is flushed. Helpers
 * build the paths and messages, and errno is captured before a later call can overwrite it.
 */
#include "platform/files/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace hg {
namespace fs = std::filesystem;
namespace {

// write() may take only part of the text, so the rest is offered again; with 10 bytes and 4
// written, the next round sends 6. On false, errno still holds the cause for the caller.
bool WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        text.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

// Flushes the directory entry changes (the rename) to the device.
std::optional<std::string> SyncDirectory(const fs::path& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return FileErrorText("cannot open the folder", directory, errno);
    const int result = ::fsync(fd);
    // Saved before close(), which can set errno itself.
    const int error = errno;
    ::close(fd);
    // Some filesystems cannot sync a directory at all; the rename is then as durable as it gets.
    if (result != 0 && error != EINVAL && error != ENOTSUP) {
        return FileErrorText("cannot flush the folder", directory, error);
    }
    return std::nullopt;
}

}  // namespace

// Appends to the full name, so "a.json" gives "a.json.tmp". Staying in the same folder matters
// because rename() cannot cross filesystems.
fs::path TemporaryFileOf(const fs::path& file) {
    fs::path temporary = file;
    temporary += ".tmp";
    return temporary;
}

// A bare name has an empty parent path, which open() would reject.
fs::path DirectoryOf(const fs::path& file) {
    const fs::path parent = file.parent_path();
    return parent.empty() ? fs::path(".") : parent;
}

std::string QuotedPath(const fs::path& path) {
    return "'" + path.string() + "'";
}

std::string ErrnoText(int error) {
    return std::generic_category().message(error);
}

std::string FileErrorText(std::string_view what, const fs::path& path, int error) {
    return std::string(what) + " " + QuotedPath(path) + ": " + ErrnoText(error);
}

FileRead ReadWholeFile(const fs::path& file, FileReadLimits limits) {
    FileRead read;
    const int noFollow = limits.links == LinkRule::Refuse ? O_NOFOLLOW : 0;
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a pipe. O_NOFOLLOW
    // concerns the last path component; links in the folders above it are still followed.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | noFollow);
    if (fd < 0) {
        read.error = errno;
        // ELOOP means a refused link only when O_NOFOLLOW was given; otherwise it reports too many
        // links along the path and counts as CannotOpen.
        read.status = read.error == ENOENT                   ? FileReadStatus::Missing
                      : read.error == ELOOP && noFollow != 0 ? FileReadStatus::SymbolicLink
                                                             : FileReadStatus::CannotOpen;
        return read;
    }
    struct stat info {};
    read.status = FileReadStatus::Loaded;
    // fstat() asks about the open descriptor, not the path, so the answer is for the very file
    // read below.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        read.status = FileReadStatus::NotRegular;
    } else if (static_cast<std::uintmax_t>(info.st_size) > limits.maxBytes) {
        read.size = static_cast<std::uintmax_t>(info.st_size);
        read.status = FileReadStatus::TooLarge;
    }
    char buffer[16384];
    while (read.status == FileReadStatus::Loaded) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got > 0) {
            read.text.append(buffer, static_cast<size_t>(got));
            // Checked after each block, so the text exceeds the limit by at most one buffer, 16384
            // bytes, before reading stops.
            if (read.text.size() > limits.maxBytes) {  // it grew while being read
                read.size = read.text.size();
                read.status = FileReadStatus::TooLarge;
            }
        } else if (got == 0) {
            break;
        } else if (errno != EINTR) {
            read.error = errno;
            read.status = FileReadStatus::CannotRead;
        }
    }
    ::close(fd);
    // A partial text is never handed out with a failed status.
    if (read.status != FileReadStatus::Loaded) read.text.clear();
    return read;
}

std::optional<std::string> WriteFileDurably(const fs::path& path, std::string_view text,
                                            FileAccess access) {
    // The umask narrows 0666 further; with 022 a new file gets 0644.
    const mode_t mode = access == FileAccess::OwnerOnly ? 0600 : 0666;
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) return FileErrorText("cannot create", path, errno);
    // The first problem is the one reported; the descriptor is closed in either case.
    std::optional<std::string> problem;
    if (!WriteAll(fd, text)) {
        problem = FileErrorText("cannot write", path, errno);
    } else if (::fsync(fd) != 0) {
        problem = FileErrorText("cannot flush", path, errno);
    }
    // A delayed write error can surface only at close.
    if (::close(fd) != 0 && !problem) problem = FileErrorText("cannot close", path, errno);
    return problem;
}

std::optional<std::string> ReplaceFileAtomically(const fs::path& file, std::string_view text,
                                                 FileAccess access,
                                                 const std::function<void()>& beforeRename) {
    const fs::path temporary = TemporaryFileOf(file);
    if (auto problem = WriteFileDurably(temporary, text, access)) {
        ::unlink(temporary.c_str());
        return problem;
    }
    // The old file still stands under its own name here, so the callback can copy it.
    if (beforeRename) beforeRename();
    if (::rename(temporary.c_str(), file.c_str()) != 0) {
        const int renameError = errno;
        ::unlink(temporary.c_str());
        return FileErrorText("cannot replace", file, renameError);
    }
    return SyncDirectory(DirectoryOf(file));
}

}  // namespace hg
