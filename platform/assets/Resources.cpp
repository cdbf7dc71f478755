/*
 * Turns a type and a path into a shared asset, or into a message saying why there is none.
 * Registration stores one type-erased loader per C++ type; LoadErased then checks the path,
 * consults the cache, reads the file, runs the loader and caches the asset or the refusal. A
 * loader may load further assets, so LoadErased can be re-entered, and the set of keys being
 * loaded stops cycles. The shared state has no lock, so calls must not overlap across threads.
 */
#include "platform/assets/Resources.h"

#include <cctype>
#include <map>
#include <set>
#include <unordered_map>
#include <utility>

#include "platform/assets/AssetsFolder.h"
#include "platform/assets/PlatformTypes.h"
#include "platform/core/Log.h"
#include "platform/files/WholeFile.h"
#include "platform/json/JsonText.h"

namespace hg {
namespace {

struct TypeEntry {
    std::string extension;
    std::function<std::shared_ptr<const void>(const std::string&, const AssetContext&)> load;
    MissingFile missing = MissingFile::Refuse;
};

// The asset pointer alone decides the outcome: a loader that reports an error but still returns an
// asset counts as successful.
struct CacheEntry {
    std::shared_ptr<const void> asset;
    std::string error;  // why it was refused, when asset is null
};

using CacheKey = std::pair<std::type_index, std::string>;

struct ResourcesState {
    std::unordered_map<std::type_index, TypeEntry> types;
    // The path in the key has no extension. The containers are ordered because std::pair has no
    // standard hash, while both of its parts here can be compared.
    std::map<CacheKey, CacheEntry> cache;
    // Assets being loaded right now, to refuse a file that (through others) contains itself.
    std::set<CacheKey> loading;
    bool builtinsRegistered = false;
};

// Built on first use, so a registration made during another file's static initialisation finds the
// tables ready.
ResourcesState& State() {
    static ResourcesState state;
    return state;
}

// Registered lazily rather than from the state's constructor: registering goes through State(),
// which must not be re-entered while it is being constructed.
void EnsureBuiltinTypes() {
    ResourcesState& state = State();
    if (state.builtinsRegistered) return;
    state.builtinsRegistered = true;
    RegisterPlatformAssetTypes();
}

bool EndsWith(std::string_view text, std::string_view suffix) {
    // The size test must come first: for a text shorter than the suffix the unsigned subtraction
    // would wrap and substr would throw.
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

}  // namespace

// Judges the text alone, without touching the disk. The answer is a phrase without a capital,
// which LoadErased puts after "Refused ".
std::optional<std::string> CheckAssetPath(std::string_view path) {
    const std::string quoted = "\"" + Excerpt(path) + "\"";
    if (path.empty()) return "an empty asset path";
    if (path.find('\\') != std::string_view::npos) {
        return "asset path " + quoted + " uses a backslash; separate folders with '/'";
    }
    // Tested before the segments are, so "/a" is reported as absolute and not as having an empty
    // folder name.
    if (path.front() == '/' || path.find(':') != std::string_view::npos) {
        return "asset path " + quoted + " is absolute; paths are relative to the assets folder";
    }
    if (path.find('\0') != std::string_view::npos) return "asset path " + quoted + " holds a NUL";
    size_t start = 0;
    // The bound is inclusive to catch a trailing slash. For "a/" (size 2) the first segment ends
    // at 1, start becomes 2, and one more pass finds an empty segment. For "a" start also becomes
    // 2, which is past size 1, and the loop ends.
    while (start <= path.size()) {
        const size_t end = std::min(path.find('/', start), path.size());
        const std::string_view segment = path.substr(start, end - start);
        if (segment.empty()) return "asset path " + quoted + " has an empty folder name";
        if (segment == "..") {
            return "asset path " + quoted + " reaches outside the assets folder ('..')";
        }
        if (segment == ".") return "asset path " + quoted + " has a '.' segment; leave it out";
        start = end + 1;
    }
    return std::nullopt;
}

// A later call replaces the earlier message, so the last failure reported is the one kept.
std::nullptr_t AssetContext::Fail(std::string_view jsonPath, std::string_view message) const {
    if (jsonPath.empty()) return Fail(message);
    error_ = file_ + ": " + std::string(jsonPath) + ": " + std::string(message);
    return nullptr;
}

std::nullptr_t AssetContext::Fail(std::string_view message) const {
    error_ = file_ + ": " + std::string(message);
    return nullptr;
}

void Resources::RegisterErased(std::type_index type, std::string extension, ErasedLoader loader,
                               MissingFile missing) {
    // LoadErased appends the extension as it stands, so the dot is ensured here: "json" becomes
    // ".json".
    if (extension.empty() || extension.front() != '.') extension.insert(0, ".");
    // Registering a type again replaces its entry, but assets already cached from the old loader
    // stay until Clear().
    State().types[type] = TypeEntry{std::move(extension), std::move(loader), missing};
}

// Adapts a JSON loader to the raw-text form, so LoadErased handles one kind of loader. Text that
// does not parse is refused here and never reaches the inner loader.
Resources::ErasedLoader Resources::WrapJson(
    std::function<std::shared_ptr<const void>(const nlohmann::json&, const AssetContext&)> loader) {
    return
        [loader = std::move(loader)](const std::string& contents,
                                     const AssetContext& context) -> std::shared_ptr<const void> {
            const Loaded<nlohmann::json> json = ParseJsonText(contents, {.comments = true});
            if (!json.Ok()) return context.Fail(json.error);
            return loader(*json.data, context);
        };
}

Loaded<std::shared_ptr<const void>> Resources::LoadErased(std::type_index type,
                                                          std::string_view path) {
    EnsureBuiltinTypes();
    ResourcesState& state = State();
    auto refuse = [](std::string message) {
        return Loaded<std::shared_ptr<const void>>::Failure(std::move(message));
    };

    const auto typeEntry = state.types.find(type);
    if (typeEntry == state.types.end()) {
        return refuse("No asset type is registered for " + TypeName(type) + " (loading \"" +
                      Excerpt(path) + "\")");
    }
    if (std::optional<std::string> problem = CheckAssetPath(path)) {
        return refuse("Refused " + std::move(*problem));
    }
    const std::string& extension = typeEntry->second.extension;
    std::string key(path);
    // Dropping a written extension makes "a/b" and "a/b.json" share one key, and so one cached
    // asset.
    if (EndsWith(key, extension)) key.resize(key.size() - extension.size());
    const std::string file = key + extension;

    const CacheKey cacheKey{type, key};
    // A remembered refusal is answered without reading the file again, so a corrected file is
    // noticed only after Clear().
    if (auto cached = state.cache.find(cacheKey); cached != state.cache.end()) {
        if (cached->second.asset) return {cached->second.asset, {}};
        return refuse(cached->second.error);
    }
    if (state.loading.contains(cacheKey)) {
        // Not cached: the outer load will fail and cache its own message.
        return refuse(file + ": refers back to itself (an asset cannot contain itself)");
    }
    // Not cached either, so the same load can succeed once a folder has been set.
    if (Assets::Root().empty()) return refuse("No assets folder is set; cannot load " + file);

    const std::filesystem::path fullPath = Assets::Root() / file;
    AssetContext context(key, file, fullPath);
    std::shared_ptr<const void> asset;
    const FileRead read = ReadWholeFile(fullPath);
    context.fileMissing_ =
        read.status == FileReadStatus::Missing && typeEntry->second.missing == MissingFile::Allow;
    if (read || context.fileMissing_) {
        // Copy the loader: a loader may register types, which can move the table.
        const auto load = typeEntry->second.load;
        // Marked only while the loader runs. The key must be erased again after a caught exception
        // too, or each later uncached load of this asset would be refused as referring to itself.
        state.loading.insert(cacheKey);
        try {
            asset = load(read.text, context);
        } catch (const std::exception& e) {
            // A loader's stray exception must not escape into the frame that asked for the asset.
            asset = nullptr;
            context.Fail(Excerpt(e.what()));
        }
        state.loading.erase(cacheKey);
        // Covers a loader that returns null without giving a reason, so a refusal always carries a
        // message.
        if (!asset && context.Error().empty()) context.Fail("could not be loaded");
    } else {
        context.Fail("no such file in the assets folder");
    }
    state.cache[cacheKey] = CacheEntry{asset, context.Error()};
    if (!asset) return refuse(context.Error());
    return {std::move(asset), {}};
}

// Logs on each call, including when the refusal comes from the cache.
std::shared_ptr<const void> Resources::LoadLogged(std::type_index type, std::string_view path) {
    Loaded<std::shared_ptr<const void>> loaded = LoadErased(type, path);
    if (!loaded.Ok()) {
        Log::Error(loaded.error);
        return nullptr;
    }
    return std::move(*loaded.data);
}

std::shared_ptr<const TextAsset> Resources::LoadText(std::string_view path) {
    return Load<TextAsset>(path);
}

// Releases only the cache's share: assets still held elsewhere live on, and the next load of the
// same path creates a separate object.
void Resources::Clear() {
    State().cache.clear();
}

namespace {

// Reads one <length><identifier> of an Itanium-mangled name, or fails on anything else.
bool ReadSourceName(std::string_view& mangled, std::string& out) {
    // For "8MaterialE" one digit gives length 8, "Material" is appended to out and "E" is left in
    // mangled.
    size_t length = 0, digits = 0;
    while (digits < mangled.size() && std::isdigit(static_cast<unsigned char>(mangled[digits]))) {
        length = length * 10 + static_cast<size_t>(mangled[digits++] - '0');
    }
    if (digits == 0 || length == 0 || mangled.size() - digits < length) return false;
    out += mangled.substr(digits, length);
    mangled.remove_prefix(digits + length);
    return true;
}

// The readable name of a class, or of one nested in namespaces and classes ("N2hg8MaterialE"
// is hg::Material): what every type named in an asset message is. The C++ library's full
// demangler would cost the web page some 46 KB for names no message shows; anything else
// keeps its mangled name, which still says which type it is.
std::optional<std::string> ReadableClassName(std::string_view mangled) {
    std::string name;
    if (!mangled.starts_with('N')) {
        if (!ReadSourceName(mangled, name) || !mangled.empty()) return std::nullopt;
        return name;
    }
    mangled.remove_prefix(1);
    // Truncated input ends the loop too: with nothing left, ReadSourceName finds no digits and
    // fails.
    while (!mangled.starts_with('E')) {
        if (!name.empty()) name += "::";
        if (!ReadSourceName(mangled, name)) return std::nullopt;
        // This is how an unnamed namespace is spelled in mangled names; the marker is 12
        // characters long.
        if (name.ends_with("_GLOBAL__N_1")) {
            name.replace(name.size() - 12, 12, "(anonymous namespace)");
        }
    }
    // Only the closing "E" may remain; anything after it means this is not a plain nested class
    // name.
    if (mangled.size() != 1) return std::nullopt;
    return name;
}

}  // namespace

std::string Resources::TypeName(std::type_index type) {
    std::string name = ReadableClassName(type.name()).value_or(type.name());
    if (name.starts_with("hg::")) name.erase(0, 4);
    return name;
}

}  // namespace hg
