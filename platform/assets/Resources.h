#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>

#include <nlohmann/json.hpp>

#include "platform/core/Loaded.h"

namespace hg {

// Why an asset path is refused, or none for a plain relative path inside the assets folder.
// Paths come from designer data and scene files, so they may never reach outside it: no ".."
// or "." segments, no absolute paths or drive letters, no backslashes, no empty segments.
std::optional<std::string> CheckAssetPath(std::string_view path);

// What a loader knows about the file it reads, and how it refuses it.
class AssetContext final {
  public:
    AssetContext(std::string path, std::string file, std::filesystem::path fullPath)
        : path_(std::move(path)), file_(std::move(file)), fullPath_(std::move(fullPath)) {}

    // The path as asked for, without the extension ("templates/blocks/I2_None").
    const std::string& Path() const { return path_; }
    // The file relative to the assets folder, as messages name it
    // ("templates/blocks/I2_None.json").
    const std::string& File() const { return file_; }
    const std::filesystem::path& FullPath() const { return fullPath_; }
    // True when the file does not exist and the type accepts that (MissingFile::Allow).
    bool FileMissing() const { return fileMissing_; }

    // Refuses the asset; returns nullptr so a loader can write `return context.Fail(...)`.
    // jsonPath is a JSON pointer into the file ("/colorConfigs/0/colorId").
    std::nullptr_t Fail(std::string_view jsonPath, std::string_view message) const;
    std::nullptr_t Fail(std::string_view message) const;
    const std::string& Error() const { return error_; }

  private:
    std::string path_;
    std::string file_;
    std::filesystem::path fullPath_;
    bool fileMissing_ = false;
    mutable std::string error_;
    friend class Resources;
};

// Whether a file type's loader is called for a file that does not exist (with empty contents
// and AssetContext::FileMissing() set), for assets that may be made later than the data that
// names them.
enum class MissingFile { Refuse, Allow };

// A plain text file (".txt"), such as the text table.
struct TextAsset final {
    std::string text;
};

// Application resources by path, loaded from files under the assets folder and cached: every
// asset is immutable once loaded, so one copy is shared by all its users. A refused file stays
// refused (with the same message) until Clear().
class Resources final {
  public:
    template <class T>
    using JsonLoader =
        std::function<std::shared_ptr<T>(const nlohmann::json&, const AssetContext&)>;
    template <class T>
    using FileLoader =
        std::function<std::shared_ptr<T>(const std::string& contents, const AssetContext&)>;

    // An asset type stored as JSON (comments allowed); the extension includes the dot (".json").
    template <class T>
    static void RegisterType(std::string extension, JsonLoader<T> loader);
    // An asset type read from the file's raw bytes (images, text).
    template <class T>
    static void RegisterFileType(std::string extension, FileLoader<T> loader,
                                 MissingFile missing = MissingFile::Refuse);

    // Loads assets/<path><extension>; the extension may also be written in the path. Returns
    // nullptr and logs an error naming the file when it cannot be loaded.
    template <class T>
    static std::shared_ptr<const T> Load(std::string_view path);
    // The same without logging: the reason comes back in the answer, for loaders that load
    // other assets and fold the reason into their own message.
    template <class T>
    static Loaded<std::shared_ptr<const T>> TryLoad(std::string_view path);

    static std::shared_ptr<const TextAsset> LoadText(std::string_view path);

    // Drops every cached asset (tests, and a change of assets folder). Registered types stay.
    static void Clear();

    // The type's short name for messages ("Material", "Template").
    static std::string TypeName(std::type_index type);

  private:
    using ErasedLoader = std::function<std::shared_ptr<const void>(const std::string& contents,
                                                                   const AssetContext&)>;
    static void RegisterErased(std::type_index type, std::string extension, ErasedLoader loader,
                               MissingFile missing = MissingFile::Refuse);
    static ErasedLoader WrapJson(
        std::function<std::shared_ptr<const void>(const nlohmann::json&, const AssetContext&)>
            loader);
    static Loaded<std::shared_ptr<const void>> LoadErased(std::type_index type,
                                                          std::string_view path);
    static std::shared_ptr<const void> LoadLogged(std::type_index type, std::string_view path);
};

template <class T>
void Resources::RegisterType(std::string extension, JsonLoader<T> loader) {
    RegisterErased(typeid(T), std::move(extension),
                   WrapJson([loader = std::move(loader)](const nlohmann::json& json,
                                                         const AssetContext& context) {
                       return std::shared_ptr<const void>(loader(json, context));
                   }));
}

template <class T>
void Resources::RegisterFileType(std::string extension, FileLoader<T> loader, MissingFile missing) {
    RegisterErased(
        typeid(T), std::move(extension),
        [loader = std::move(loader)](const std::string& contents, const AssetContext& context) {
            return std::shared_ptr<const void>(loader(contents, context));
        },
        missing);
}

template <class T>
std::shared_ptr<const T> Resources::Load(std::string_view path) {
    return std::static_pointer_cast<const T>(LoadLogged(typeid(T), path));
}

template <class T>
Loaded<std::shared_ptr<const T>> Resources::TryLoad(std::string_view path) {
    Loaded<std::shared_ptr<const void>> loaded = LoadErased(typeid(T), path);
    if (!loaded.Ok()) return Loaded<std::shared_ptr<const T>>::Failure(std::move(loaded.error));
    return {std::static_pointer_cast<const T>(std::move(*loaded.data)), {}};
}

}  // namespace hg
