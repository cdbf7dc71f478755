#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace hg {

// The player's persistent values: 32-bit integers and strings by key, kept in memory and
// written to one JSON file when Save() is called.
//
// Value rules: a key holds either an int or a string. Setting one kind over the other replaces
// it; reading a key as the wrong kind returns the caller's default, as reading a missing key does.
// Keys and string values are UTF-8; text that is not valid UTF-8 is refused with a log line,
// because it could never be written to the file and would make every later Save fail.
//
// The file looks like {"version":1,"values":{"player_coins":1000,"HeartTimer":"1766400000"}}.
//
// Durability: Save() is the only point at which values reach the disk. It creates the folder
// when it is missing, writes "<file>.tmp", flushes it to the device, keeps the current file as
// "<file>.bak", renames the temporary file over "<file>" and flushes the directory. A crash or
// power cut at any moment therefore leaves either the previous or the new store on disk, never
// a torn one; a "<file>.tmp" left by one is removed at the next Load(). A save that fails
// leaves the file on disk as it was, is logged once (not at every later failure), and is tried
// again at the next Save(); Problem() says why for a screen to show.
//
// Loading: a missing file is an empty store; when only "<file>.bak" exists (the main file was
// lost) the backup is used. A file that cannot be read or does not hold a valid store is
// reported with Log::Error, moved aside to "<file>.corrupt-<n>" (never deleted, so a player's
// progress can still be recovered by hand) and the store starts from the backup when that is
// valid (it is at most one save behind), otherwise empty.
//
// Only regular files are opened, read, moved aside or replaced. When the file, its backup or
// its temporary file is anything else (a folder, a device, a pipe, a symbolic link), or the
// store is over 4 MiB, it is refused with one log line and left exactly as it is: the store
// starts empty and never saves. So is a store that a newer build may have written (a higher
// "version", or a value that is neither an integer nor a string), with its backup, so that
// going back to that build finds the player's progress.
//
// One player action, one write: an operation that changes several values (a purchase's price
// and what it buys, a heart and its recovery timer) runs inside a Batch, so a kill leaves all
// of its values on disk or none.
//
// An empty path is the in-memory mode: nothing is ever read or written (tests, scripts).
//
// All calls come from the main thread; nothing is locked.
class PreferenceStore final {
  public:
    using Value = std::variant<int32_t, std::string>;

    // While a batch lives, Save() only notes that a save is owed and returns true; the end of
    // the outermost batch saves once, when one is owed, and a failure there is reported as any
    // failed save is. Batches nest: an operation that batches its writes can be called from
    // one that batches more. Main thread only, like the store.
    class Batch final {
      public:
        explicit Batch(PreferenceStore& store = Instance());
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

      private:
        PreferenceStore& store_;
    };

    // An in-memory store.
    PreferenceStore() = default;
    // A store over `file`. The constructor does not read it: call Load().
    explicit PreferenceStore(std::filesystem::path file);

    PreferenceStore(PreferenceStore&&) = default;
    PreferenceStore& operator=(PreferenceStore&&) = default;
    // Two stores over one file would overwrite each other's saves.
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // The process-wide store the game uses. Until the app calls Open() it is in memory, so code
    // that runs without an app (tools, tests) still has a working store.
    static PreferenceStore& Instance();
    // Points the process-wide store at `file` and loads it; answers what Load() answers.
    // The app calls this once at start. On a clean exit it must call Instance().Save() so values
    // written without an immediate save are kept; values changed after the last Save() are lost
    // if the process dies.
    static std::optional<std::string> Open(std::filesystem::path file);
    // Makes the process-wide store an empty in-memory store.
    static void UseInMemory();

    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
    void SetInt(std::string_view key, int32_t value);
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
    void SetString(std::string_view key, std::string value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    // Erases every key in memory; the file changes at the next Save().
    void DeleteAll();

    // Writes every value durably (see above). Returns false when the values may not be on disk
    // (logged at the first of a run of failures); the previous file is then left as it was. A
    // refused store never saves and returns false. In memory: true.
    bool Save();
    // Replaces the values in memory with the file's (see above). Answers none when the store
    // holds the file's values or no file exists yet, else why the file could not be used (also
    // logged). In memory: does nothing and answers none.
    std::optional<std::string> Load();

    // For tests that kill an operation at each of its writes: the store acts as if the process
    // died after `writes` more file writes. Every later Save() writes nothing and returns
    // false, unlogged; the file keeps the last write made, as after a kill.
    void DieAfterWrites(int writes);
    // The file writes this store has made.
    int FileWrites() const { return fileWrites_; }

    // Why the store is not saving, for a screen that tells the player: the file it refused at
    // Load, or why the last Save failed. Empty while saves work.
    std::string Problem() const;
    bool HasProblem() const {
        return !refusal_.empty() || !saveProblem_.empty() || !storageProblem_.empty();
    }
    // Why the storage under the store's file does not keep it, which the store cannot see
    // itself (a browser refusing the database its folder is copied to); empty once it does.
    void SetStorageProblem(std::string problem) { storageProblem_ = std::move(problem); }

    // Every key with its value: {"key": int or string, ...}.
    nlohmann::json ToJson() const;
    const std::filesystem::path& File() const { return file_; }
    bool IsInMemory() const { return file_.empty(); }

  private:
    using ValueMap = std::map<std::string, Value, std::less<>>;

    void Set(std::string_view key, Value value);
    // Why the values could not be written, or nothing.
    std::optional<std::string> WriteStore() const;
    bool RefuseOddFiles();
    void Refuse(const std::filesystem::path& file, const std::string& problem);

    std::filesystem::path file_;
    ValueMap values_;
    std::string refusal_;      // set by Load: the store never saves
    std::string saveProblem_;  // why the last Save failed, already reported
    int batchDepth_ = 0;
    bool saveOwed_ = false;  // a Save() came while batched
    int fileWrites_ = 0;
    std::optional<int> writesBeforeDeath_;
    std::string storageProblem_;
};

}  // namespace hg
