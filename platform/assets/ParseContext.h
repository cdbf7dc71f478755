#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace hg {

class Component;
class GameObject;

// A reference to another object ("@id") met while reading designer data. It is checked once
// every id of the file is known, since a reference may point at an object defined later.
struct ReferenceRequest {
    std::string id;        // without the '@'
    std::string jsonPath;  // where it was written, for the message
    std::type_index type;  // what the field holds, for the message
    // Whether a component on the referenced object can fill the field; null when the object
    // itself will do (a GameObject reference).
    bool (*accepts)(const Component&) = nullptr;
};

// Reading state for one file of designer data: the JSON path of the value being read, the first
// error, and the references to check. Errors name the file and the JSON pointer of the value:
// "scenes/Game.json: /objects/3/components/0/fields/width: expected an integer, got "two"".
class ParseContext final {
  public:
    explicit ParseContext(std::string file) : file_(std::move(file)) {}

    const std::string& File() const { return file_; }
    // JSON pointer of the value being read; empty at the top of the file.
    const std::string& Path() const { return path_; }
    void Enter(std::string_view key);
    void Enter(size_t index);
    void Leave();

    // Records the first error, at the current path; returns false so readers can
    // `return context.Fail(...)`.
    bool Fail(std::string_view message);
    bool FailAt(std::string path, std::string_view message);
    bool Failed() const { return failed_; }
    const std::string& ErrorPath() const { return errorPath_; }
    const std::string& ErrorMessage() const { return errorMessage_; }
    // The first error as "POINTER: PROBLEM", or just the problem when it lies at the top.
    std::string Error() const;

    // Assets such as materials have no objects to point at; their readers refuse references.
    void SetReferencesAllowed(bool allowed) { referencesAllowed_ = allowed; }
    bool RequestReference(std::string id, std::type_index type, bool (*accepts)(const Component&));
    std::vector<ReferenceRequest> TakeReferences() { return std::exchange(references_, {}); }
    const std::vector<ReferenceRequest>& References() const { return references_; }

  private:
    std::string file_;
    std::string path_;
    std::vector<size_t> pathLengths_;
    bool failed_ = false;
    std::string errorPath_;
    std::string errorMessage_;
    bool referencesAllowed_ = true;
    std::vector<ReferenceRequest> references_;
};

// Enters a key or index of the JSON path for as long as it lives.
class PathStep final {
  public:
    PathStep(ParseContext& context, std::string_view key) : context_(context) {
        context_.Enter(key);
    }
    PathStep(ParseContext& context, size_t index) : context_(context) { context_.Enter(index); }
    ~PathStep() { context_.Leave(); }
    PathStep(const PathStep&) = delete;
    PathStep& operator=(const PathStep&) = delete;

  private:
    ParseContext& context_;
};

// Turns the ids written in designer data into the objects built from it.
class RefScope {
  public:
    virtual ~RefScope() = default;
    virtual GameObject* Resolve(std::string_view id) const = 0;
};

// A short text of a JSON value for "got ..." in messages.
std::string DescribeJson(const nlohmann::json& value);

// The display name of a type in messages: its registered component name when it has one.
std::string TypeDisplayName(std::type_index type);

}  // namespace hg
