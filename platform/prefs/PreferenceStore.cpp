#include "platform/prefs/PreferenceStore.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "platform/core/Log.h"
#include "platform/files/WholeFile.h"
#include "platform/json/JsonText.h"

namespace hg {
namespace {

namespace fs = std::filesystem;

constexpr int kFileVersion = 1;

// A store is a few hundred bytes; nothing near this size is one, and reading it would cost
// memory far beyond what the game needs.
constexpr std::uintmax_t kMaxStoreBytes = 4u * 1024u * 1024u;

// What reading one store file gave. Refused files are never moved or replaced: they are not
// something this build wrote (a folder, a device, a pipe, a link, far too large, or a store of
// a newer version).
enum class ReadStatus { Missing, Loaded, Unusable, Refused };

struct ReadResult {
    ReadStatus status = ReadStatus::Missing;
    std::map<std::string, PreferenceStore::Value, std::less<>> values;
    std::string problem;  // why the file is unusable or refused
};

fs::path WithSuffix(const fs::path& file, std::string_view suffix) {
    fs::path result = file;
    result += std::string(suffix);
    return result;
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
        constexpr uint32_t kMinCodePointForLength[] = {0, 0, 0x80, 0x800, 0x10000};
        if (codePoint < kMinCodePointForLength[length]) return false;
        if (codePoint > 0x10FFFF) return false;
        if (codePoint >= 0xD800 && codePoint <= 0xDFFF) return false;
        i += length;
    }
    return true;
}

// Checks the document's shape and takes its values; says why it cannot in `problem`. A store
// that a newer build may have written (a higher version, a kind of value this build never
// writes) is Refused, not Unusable: moving it aside or saving over it would lose the player's
// progress the day they go back to that newer build.
ReadStatus TakeValues(const nlohmann::json& document, ReadResult& result) {
    if (!document.is_object()) {
        result.problem = "the top level is not an object";
        return ReadStatus::Unusable;
    }
    const auto version = document.find("version");
    if (version == document.end() || !version->is_number_integer()) {
        result.problem = "there is no integer \"version\"";
        return ReadStatus::Unusable;
    }
    // Unsigned numbers past INT64_MAX would wrap in get<int64_t>(); test them first.
    const bool newer = version->is_number_unsigned()
                           ? version->get<uint64_t>() > uint64_t{kFileVersion}
                           : version->get<int64_t>() > kFileVersion;
    if (newer || version->get<int64_t>() != kFileVersion) {
        result.problem = "version " + ExcerptJson(*version) + " is not supported (this build " +
                         "reads " + std::to_string(kFileVersion) + ")" +
                         (newer ? "; a newer version of the game wrote it" : "");
        return newer ? ReadStatus::Refused : ReadStatus::Unusable;
    }
    const auto values = document.find("values");
    if (values == document.end() || !values->is_object()) {
        result.problem = "there is no object \"values\"";
        return ReadStatus::Unusable;
    }
    for (const auto& [key, value] : values->items()) {
        if (value.is_string()) {
            result.values.emplace(key, value.get<std::string>());
            continue;
        }
        if (!value.is_number_integer()) {
            result.problem = "the value of \"" + Excerpt(key) + "\" is " +
                             std::string(value.type_name()) +
                             ", not an integer or a string; a newer version of the game may "
                             "have written it";
            return ReadStatus::Refused;
        }
        const bool fits =
            value.is_number_unsigned()
                ? value.get<uint64_t>() <= uint64_t{std::numeric_limits<int32_t>::max()}
                : value.get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
                      value.get<int64_t>() <= std::numeric_limits<int32_t>::max();
        if (!fits) {
            result.problem =
                "the value of \"" + Excerpt(key) + "\" is outside the 32-bit integer range";
            return ReadStatus::Unusable;
        }
        result.values.emplace(key, static_cast<int32_t>(value.get<int64_t>()));
    }
    return ReadStatus::Loaded;
}

// Why a file that exists cannot be one of the store's own, judged without opening it (a FIFO
// would block the open); none when it is a regular file or does not exist.
std::optional<std::string> KindProblem(const fs::path& file) {
    struct stat info {};
    if (::lstat(file.c_str(), &info) != 0) return std::nullopt;
    if (S_ISREG(info.st_mode)) return std::nullopt;
    if (S_ISDIR(info.st_mode)) return "is a folder, not a file";
    if (S_ISLNK(info.st_mode)) return "is a symbolic link, not a file";
    if (S_ISFIFO(info.st_mode)) return "is a pipe, not a file";
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) return "is a device, not a file";
    return "is not a regular file";
}

std::string SizeProblem(std::uintmax_t size) {
    return "is " + std::to_string(size) + " bytes, more than the " +
           std::to_string(kMaxStoreBytes) + " bytes (4 MiB) a store may hold";
}

// Reads a whole regular file of at most kMaxStoreBytes, through no link.
ReadStatus ReadWholeStoreFile(const fs::path& file, std::string& text, std::string& problem) {
    FileRead read = ReadWholeFile(file, {.maxBytes = kMaxStoreBytes, .links = LinkRule::Refuse});
    switch (read.status) {
        case FileReadStatus::Loaded:
            text = std::move(read.text);
            return ReadStatus::Loaded;
        case FileReadStatus::Missing:
            return ReadStatus::Missing;
        case FileReadStatus::SymbolicLink:
            problem = "is a symbolic link, not a file";
            return ReadStatus::Refused;
        case FileReadStatus::NotRegular:
            problem = "is not a regular file";
            return ReadStatus::Refused;
        case FileReadStatus::TooLarge:
            problem = SizeProblem(read.size);
            return ReadStatus::Refused;
        case FileReadStatus::CannotOpen:
            problem = "cannot be opened: " + ErrnoText(read.error);
            return ReadStatus::Unusable;
        case FileReadStatus::CannotRead:
            break;
    }
    problem = "cannot be read: " + ErrnoText(read.error);
    return ReadStatus::Unusable;
}

ReadResult ReadStoreFile(const fs::path& file) {
    ReadResult result;
    std::string text;
    result.status = ReadWholeStoreFile(file, text, result.problem);
    if (result.status != ReadStatus::Loaded) return result;
    const Loaded<nlohmann::json> document = ParseJsonText(text);
    if (!document.Ok()) result.problem = document.error;
    result.status = document.Ok() ? TakeValues(*document.data, result) : ReadStatus::Unusable;
    if (result.status != ReadStatus::Loaded) result.values.clear();
    return result;
}

// Renames an unusable file to the first free "<file>.corrupt-<n>" so it is kept for recovery.
void MoveAside(const fs::path& file) {
    for (int n = 1;; ++n) {
        const fs::path target = WithSuffix(file, ".corrupt-" + std::to_string(n));
        std::error_code error;
        if (fs::exists(fs::symlink_status(target, error))) continue;
        if (::rename(file.c_str(), target.c_str()) == 0) {
            Log::Error("PreferenceStore: moved " + QuotedPath(file) + " aside to " +
                       QuotedPath(target));
        } else {
            Log::Error("PreferenceStore: cannot move aside " + QuotedPath(file) + ": " +
                       ErrnoText(errno));
        }
        return;
    }
}

std::optional<std::string> CopyFileDurably(const fs::path& from, const fs::path& to) {
    std::string text, problem;
    if (ReadWholeStoreFile(from, text, problem) != ReadStatus::Loaded)
        return QuotedPath(from) + " " + problem;
    return WriteFileDurably(to, text, FileAccess::OwnerOnly);
}

// Makes "<file>.bak" the current file, replacing the older backup in one rename. A hard link
// costs nothing; filesystems without links get a copy. Returns why the backup could not be
// made (the save itself is still safe without it), or nothing.
std::optional<std::string> KeepBackup(const fs::path& file, const fs::path& backup) {
    const fs::path staging = WithSuffix(backup, ".tmp");
    if (::unlink(staging.c_str()) != 0 && errno != ENOENT) {
        return FileErrorText("cannot remove", staging, errno);
    }
    if (::link(file.c_str(), staging.c_str()) != 0) {
        // No previous file: nothing to keep. A filesystem without links (a browser's) answers
        // every link with another error, so the file is looked for before it is copied.
        if (errno == ENOENT || !fs::exists(file)) return std::nullopt;
        if (auto problem = CopyFileDurably(file, staging)) {
            ::unlink(staging.c_str());
            return problem;
        }
    }
    if (::rename(staging.c_str(), backup.c_str()) != 0) {
        const int error = errno;
        ::unlink(staging.c_str());
        return FileErrorText("cannot rename the backup to", backup, error);
    }
    return std::nullopt;
}

// The file text, written in one pass so saving stays linear in the number of keys. The layout
// is what a two-space JSON dump gives, with the version first for a person reading it.
std::string StoreText(const std::map<std::string, PreferenceStore::Value, std::less<>>& values) {
    std::string text = "{\n  \"version\": " + std::to_string(kFileVersion) + ",\n  \"values\": {";
    bool first = true;
    for (const auto& [key, value] : values) {
        text += first ? "\n    " : ",\n    ";
        first = false;
        text += nlohmann::json(key).dump();
        text += ": ";
        std::visit([&text](const auto& v) { text += nlohmann::json(v).dump(); }, value);
    }
    text += first ? "}\n}\n" : "\n  }\n}\n";
    return text;
}

}  // namespace

PreferenceStore::PreferenceStore(std::filesystem::path file) : file_(std::move(file)) {}

PreferenceStore& PreferenceStore::Instance() {
    static PreferenceStore instance;
    return instance;
}

std::optional<std::string> PreferenceStore::Open(std::filesystem::path file) {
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

PreferenceStore::Batch::Batch(PreferenceStore& store) : store_(store) {
    ++store_.batchDepth_;
}

PreferenceStore::Batch::~Batch() {
    // Open() may have replaced the store meanwhile; its new values owe no save of this batch.
    if (store_.batchDepth_ == 0 || --store_.batchDepth_ > 0 || !store_.saveOwed_) return;
    store_.saveOwed_ = false;
    store_.Save();
}

void PreferenceStore::DieAfterWrites(int writes) {
    writesBeforeDeath_ = writes;
}

bool PreferenceStore::Save() {
    if (batchDepth_ > 0) {
        saveOwed_ = true;
        return true;
    }
    if (IsInMemory()) return true;
    if (!refusal_.empty()) return false;  // said once, at Load
    if (writesBeforeDeath_) {
        if (*writesBeforeDeath_ == 0) return false;  // dead: nothing more reaches the disk
        --*writesBeforeDeath_;
    }
    if (auto problem = WriteStore()) {
        // Said once: a failing disk would otherwise add a line at every coin change. The next
        // save tries again.
        if (saveProblem_.empty()) {
            Log::Error("PreferenceStore: cannot save " + QuotedPath(file_) + ": " + *problem +
                       "; the last save on disk is kept and the next save tries again");
        }
        saveProblem_ = std::move(*problem);
        return false;
    }
    ++fileWrites_;
    if (!saveProblem_.empty()) {
        Log::Info("PreferenceStore: saving " + QuotedPath(file_) + " works again");
        saveProblem_.clear();
    }
    return true;
}

std::optional<std::string> PreferenceStore::WriteStore() const {
    const fs::path directory = DirectoryOf(file_);
    std::error_code error;
    fs::create_directories(directory, error);
    if (error) return "cannot create the folder " + QuotedPath(directory) + ": " + error.message();
    return ReplaceFileAtomically(file_, StoreText(values_), FileAccess::OwnerOnly, [this] {
        if (auto problem = KeepBackup(file_, WithSuffix(file_, ".bak"))) {
            Log::Error("PreferenceStore: the backup was not kept: " + *problem);
        }
    });
}

std::string PreferenceStore::Problem() const {
    if (!refusal_.empty()) return refusal_;
    return saveProblem_.empty() ? storageProblem_ : saveProblem_;
}

// Every file of the store must be a regular file or absent; anything else was not made by the
// store, so it is left exactly as it is and the game runs on defaults without saving.
bool PreferenceStore::RefuseOddFiles() {
    for (const fs::path& file : {file_, WithSuffix(file_, ".bak"), TemporaryFileOf(file_)}) {
        if (const auto problem = KindProblem(file)) {
            Refuse(file, *problem);
            return true;
        }
    }
    return false;
}

void PreferenceStore::Refuse(const fs::path& file, const std::string& problem) {
    refusal_ = QuotedPath(file) + " " + problem;
    values_.clear();
    Log::Error("PreferenceStore: " + refusal_ +
               "; it is left as it is, and the game runs on defaults without saving");
}

std::optional<std::string> PreferenceStore::Load() {
    if (IsInMemory()) return std::nullopt;
    refusal_.clear();
    saveProblem_.clear();
    if (RefuseOddFiles()) return refusal_;
    // A temporary file is only ever the start of a save that did not finish.
    ::unlink(TemporaryFileOf(file_).c_str());

    ReadResult main = ReadStoreFile(file_);
    if (main.status == ReadStatus::Loaded) {
        values_ = std::move(main.values);
        return std::nullopt;
    }
    const fs::path backupFile = WithSuffix(file_, ".bak");
    ReadResult backup = ReadStoreFile(backupFile);
    // Decided before anything moves, so a refused backup leaves the main file where it is.
    for (const auto& [file, read] : {std::pair{file_, &main}, std::pair{backupFile, &backup}}) {
        if (read->status == ReadStatus::Refused) {
            Refuse(file, read->problem);
            return refusal_;
        }
    }
    std::optional<std::string> problem;
    if (main.status == ReadStatus::Unusable) {
        problem = QuotedPath(file_) + " " + main.problem;
        Log::Error("PreferenceStore: " + *problem);
        MoveAside(file_);
    }
    if (backup.status == ReadStatus::Loaded) {
        Log::Info("PreferenceStore: " + QuotedPath(file_) + " is " +
                  (main.status == ReadStatus::Missing ? "missing" : "unusable") +
                  "; using the backup " + QuotedPath(backupFile));
        values_ = std::move(backup.values);
        return problem;
    }
    values_.clear();
    if (backup.status == ReadStatus::Unusable) {
        const std::string backupProblem = QuotedPath(backupFile) + " " + backup.problem;
        Log::Error("PreferenceStore: " + backupProblem);
        MoveAside(backupFile);
        if (!problem) problem = backupProblem;
    }
    if (!problem) return std::nullopt;
    Log::Error("PreferenceStore: starting with an empty store");
    return problem;
}

}  // namespace hg
