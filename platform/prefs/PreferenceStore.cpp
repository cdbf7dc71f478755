#include "platform/prefs/PreferenceStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>
#include <utility>

#include "platform/core/Log.h"

namespace hg {
namespace {

namespace fs = std::filesystem;

constexpr int FILE_VERSION = 1;

// What reading one store file gave.
enum class ReadStatus { Missing, Loaded, Unusable };

struct ReadResult {
    ReadStatus status = ReadStatus::Missing;
    std::map<std::string, PreferenceStore::Value, std::less<>> values;
    std::string problem;  // why the file is unusable
};

fs::path WithSuffix(const fs::path& file, std::string_view suffix) {
    fs::path result = file;
    result += std::string(suffix);
    return result;
}

std::string Quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

std::string ErrnoText(int error) {
    return std::generic_category().message(error);
}

void LogError(std::string_view what, const fs::path& path, int error) {
    Log::Error("PreferenceStore: " + std::string(what) + " " + Quoted(path) + ": " +
               ErrnoText(error));
}

// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF. The JSON writer refuses
// anything else, so such text must never enter the store.
bool IsValidUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int length = 0;
        uint32_t codePoint = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            codePoint = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            codePoint = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            codePoint = lead & 0x07;
        } else {
            return false;
        }
        if (i + length > text.size()) return false;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        constexpr uint32_t MIN_FOR_LENGTH[] = {0, 0, 0x80, 0x800, 0x10000};
        if (codePoint < MIN_FOR_LENGTH[length]) return false;
        if (codePoint > 0x10FFFF) return false;
        if (codePoint >= 0xD800 && codePoint <= 0xDFFF) return false;
        i += length;
    }
    return true;
}

// Checks the document's shape and takes its values; on failure `problem` says what is wrong.
bool TakeValues(const nlohmann::json& document, ReadResult& result) {
    if (!document.is_object()) {
        result.problem = "the top level is not an object";
        return false;
    }
    const auto version = document.find("version");
    if (version == document.end() || !version->is_number_integer()) {
        result.problem = "there is no integer \"version\"";
        return false;
    }
    if (version->get<int64_t>() != FILE_VERSION) {
        result.problem = "version " + version->dump() + " is not supported (this build reads " +
                         std::to_string(FILE_VERSION) + ")";
        return false;
    }
    const auto values = document.find("values");
    if (values == document.end() || !values->is_object()) {
        result.problem = "there is no object \"values\"";
        return false;
    }
    for (const auto& [key, value] : values->items()) {
        if (value.is_string()) {
            result.values.emplace(key, value.get<std::string>());
            continue;
        }
        if (value.is_number_integer()) {
            // Unsigned numbers past INT64_MAX would wrap in get<int64_t>(); test them first.
            const bool fits =
                value.is_number_unsigned()
                    ? value.get<uint64_t>() <= uint64_t{std::numeric_limits<int32_t>::max()}
                    : value.get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
                          value.get<int64_t>() <= std::numeric_limits<int32_t>::max();
            if (fits) {
                result.values.emplace(key, static_cast<int32_t>(value.get<int64_t>()));
                continue;
            }
            result.problem = "the value of \"" + key + "\" is outside the 32-bit integer range";
            return false;
        }
        result.problem = "the value of \"" + key + "\" is " + std::string(value.type_name()) +
                         ", not an integer or a string";
        return false;
    }
    return true;
}

// Reads the whole file; false with `problem` set when it cannot be read.
bool ReadWholeFile(int fd, std::string& text, std::string& problem) {
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got > 0) {
            text.append(buffer, static_cast<size_t>(got));
        } else if (got == 0) {
            return true;
        } else if (errno != EINTR) {
            problem = "cannot be read: " + ErrnoText(errno);
            return false;
        }
    }
}

ReadResult ReadStoreFile(const fs::path& file) {
    ReadResult result;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return result;
        result.status = ReadStatus::Unusable;
        result.problem = "cannot be opened: " + ErrnoText(errno);
        return result;
    }
    std::string text;
    const bool read = ReadWholeFile(fd, text, result.problem);
    ::close(fd);
    result.status = ReadStatus::Unusable;
    if (!read) return result;
    try {
        if (TakeValues(nlohmann::json::parse(text), result)) {
            result.status = ReadStatus::Loaded;
        } else {
            result.values.clear();
        }
    } catch (const nlohmann::json::exception& error) {
        result.problem = std::string("is not valid JSON (") + error.what() + ")";
    }
    return result;
}

// Renames an unusable file to the first free "<file>.corrupt-<n>" so it is kept for recovery.
void MoveAside(const fs::path& file) {
    for (int n = 1;; ++n) {
        const fs::path target = WithSuffix(file, ".corrupt-" + std::to_string(n));
        std::error_code error;
        if (fs::exists(fs::symlink_status(target, error))) continue;
        if (::rename(file.c_str(), target.c_str()) == 0) {
            Log::Error("PreferenceStore: moved " + Quoted(file) + " aside to " + Quoted(target));
        } else {
            LogError("cannot move aside", file, errno);
        }
        return;
    }
}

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

// Writes `text` to `path` and flushes it to the device before returning true.
bool WriteFileDurably(const fs::path& path, std::string_view text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        LogError("cannot create", path, errno);
        return false;
    }
    if (!WriteAll(fd, text)) {
        LogError("cannot write", path, errno);
        ::close(fd);
        return false;
    }
    if (::fsync(fd) != 0) {
        LogError("cannot flush", path, errno);
        ::close(fd);
        return false;
    }
    // A delayed write error can surface only at close.
    if (::close(fd) != 0) {
        LogError("cannot close", path, errno);
        return false;
    }
    return true;
}

bool CopyFileDurably(const fs::path& from, const fs::path& to) {
    const int fd = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        LogError("cannot open", from, errno);
        return false;
    }
    std::string text, problem;
    const bool read = ReadWholeFile(fd, text, problem);
    ::close(fd);
    if (!read) {
        Log::Error("PreferenceStore: " + Quoted(from) + " " + problem);
        return false;
    }
    return WriteFileDurably(to, text);
}

// Makes "<file>.bak" the current file, replacing the older backup in one rename. A hard link
// costs nothing; filesystems without links get a copy. Returns false after logging when the
// backup could not be made (the save itself is still safe without it).
bool KeepBackup(const fs::path& file, const fs::path& backup) {
    const fs::path staging = WithSuffix(backup, ".tmp");
    if (::unlink(staging.c_str()) != 0 && errno != ENOENT) {
        LogError("cannot remove", staging, errno);
        return false;
    }
    if (::link(file.c_str(), staging.c_str()) != 0) {
        if (errno == ENOENT) return true;  // no previous file: nothing to keep
        if (!CopyFileDurably(file, staging)) {
            ::unlink(staging.c_str());
            return false;
        }
    }
    if (::rename(staging.c_str(), backup.c_str()) != 0) {
        LogError("cannot rename the backup to", backup, errno);
        ::unlink(staging.c_str());
        return false;
    }
    return true;
}

// Flushes the directory entry changes (the renames) to the device.
bool SyncDirectory(const fs::path& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        LogError("cannot open the directory", directory, errno);
        return false;
    }
    const int result = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    // Some filesystems cannot sync a directory at all; the rename is then as durable as it gets.
    if (result != 0 && error != EINVAL && error != ENOTSUP) {
        LogError("cannot flush the directory", directory, error);
        return false;
    }
    return true;
}

fs::path DirectoryOf(const fs::path& file) {
    const fs::path parent = file.parent_path();
    return parent.empty() ? fs::path(".") : parent;
}

}  // namespace

PreferenceStore::PreferenceStore(std::filesystem::path file) : file_(std::move(file)) {}

PreferenceStore& PreferenceStore::Instance() {
    static PreferenceStore instance;
    return instance;
}

bool PreferenceStore::Open(std::filesystem::path file) {
    Instance() = PreferenceStore(std::move(file));
    return Instance().Load();
}

void PreferenceStore::UseInMemory() {
    Instance() = PreferenceStore();
}

int32_t PreferenceStore::GetInt(std::string_view key, int32_t defaultValue) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const auto* value = std::get_if<int32_t>(&it->second);
    return value != nullptr ? *value : defaultValue;
}

void PreferenceStore::SetInt(std::string_view key, int32_t value) {
    Set(key, value);
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return std::string(defaultValue);
    const auto* value = std::get_if<std::string>(&it->second);
    return value != nullptr ? *value : std::string(defaultValue);
}

void PreferenceStore::SetString(std::string_view key, std::string value) {
    if (!IsValidUtf8(value)) {
        Log::Error("PreferenceStore: the text for key \"" + std::string(key) +
                   "\" is not valid UTF-8; the key is unchanged");
        return;
    }
    Set(key, std::move(value));
}

bool PreferenceStore::HasKey(std::string_view key) const {
    return values_.contains(key);
}

void PreferenceStore::DeleteKey(std::string_view key) {
    const auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
}

void PreferenceStore::DeleteAll() {
    values_.clear();
}

void PreferenceStore::Set(std::string_view key, Value value) {
    if (!IsValidUtf8(key)) {
        Log::Error("PreferenceStore: a key is not valid UTF-8; nothing stored");
        return;
    }
    const auto it = values_.find(key);
    if (it != values_.end()) {
        it->second = std::move(value);
    } else {
        values_.emplace(std::string(key), std::move(value));
    }
}

nlohmann::json PreferenceStore::ToJson() const {
    nlohmann::json result = nlohmann::json::object();
    for (const auto& [key, value] : values_) {
        std::visit([&result, &name = key](const auto& v) { result[name] = v; }, value);
    }
    return result;
}

bool PreferenceStore::Save() {
    if (IsInMemory()) return true;
    std::string text;
    try {
        // Ordered so the version heads the file for a person reading it.
        nlohmann::ordered_json document;
        document["version"] = FILE_VERSION;
        auto& values = document["values"] = nlohmann::ordered_json::object();
        for (const auto& [key, value] : values_) {
            std::visit([&values, &name = key](const auto& v) { values[name] = v; }, value);
        }
        text = document.dump(2) + "\n";
    } catch (const nlohmann::json::exception& error) {
        // Unreachable while Set refuses invalid UTF-8; kept so a slip can never throw out.
        Log::Error("PreferenceStore: cannot encode the store: " + std::string(error.what()));
        return false;
    }
    const fs::path temporary = WithSuffix(file_, ".tmp");
    if (!WriteFileDurably(temporary, text)) {
        ::unlink(temporary.c_str());
        return false;
    }
    KeepBackup(file_, WithSuffix(file_, ".bak"));
    if (::rename(temporary.c_str(), file_.c_str()) != 0) {
        LogError("cannot replace", file_, errno);
        ::unlink(temporary.c_str());
        return false;
    }
    return SyncDirectory(DirectoryOf(file_));
}

bool PreferenceStore::Load() {
    if (IsInMemory()) return true;
    ReadResult main = ReadStoreFile(file_);
    if (main.status == ReadStatus::Loaded) {
        values_ = std::move(main.values);
        return true;
    }
    const fs::path backupFile = WithSuffix(file_, ".bak");
    if (main.status == ReadStatus::Unusable) {
        Log::Error("PreferenceStore: " + Quoted(file_) + " " + main.problem);
        MoveAside(file_);
    }
    ReadResult backup = ReadStoreFile(backupFile);
    if (backup.status == ReadStatus::Loaded) {
        Log::Info("PreferenceStore: " + Quoted(file_) + " is " +
                  (main.status == ReadStatus::Missing ? "missing" : "unusable") +
                  "; using the backup " + Quoted(backupFile));
        values_ = std::move(backup.values);
        return main.status == ReadStatus::Missing;
    }
    values_.clear();
    if (backup.status == ReadStatus::Unusable) {
        Log::Error("PreferenceStore: " + Quoted(backupFile) + " " + backup.problem);
        MoveAside(backupFile);
    }
    if (main.status == ReadStatus::Missing && backup.status == ReadStatus::Missing) return true;
    Log::Error("PreferenceStore: starting with an empty store");
    return false;
}

}  // namespace hg
