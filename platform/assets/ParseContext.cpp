/*
 * Tracks the current position in a JSON document as a pointer path and records the first problem
 * found, with the place it occurred. Enter and Leave must be paired, since each Leave restores the
 * length saved by the matching Enter. Reference requests are stored with their path for checking
 * later.
 */
#include "platform/assets/ParseContext.h"

#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/Resources.h"
#include "platform/json/JsonText.h"

namespace hg {
namespace {

// JSON pointer escaping: '~' and '/' inside a key.
std::string EscapePointerToken(std::string_view key) {
    // Works character by character, so inserted tildes are not escaped again: "a/b~c" becomes
    // "a~1b~0c".
    std::string escaped;
    for (char c : key) {
        if (c == '~') {
            escaped += "~0";
        } else if (c == '/') {
            escaped += "~1";
        } else {
            escaped += c;
        }
    }
    return escaped;
}

}  // namespace

void ParseContext::Enter(std::string_view key) {
    pathLengths_.push_back(path_.size());
    // A key is input like any other: a path quotes only the start of a long one.
    path_ += "/" + EscapePointerToken(Excerpt(key));
}

void ParseContext::Enter(size_t index) {
    pathLengths_.push_back(path_.size());
    path_ += "/" + std::to_string(index);
}

void ParseContext::Leave() {
    // Leaving at the top does nothing.
    if (pathLengths_.empty()) return;
    path_.resize(pathLengths_.back());
    pathLengths_.pop_back();
}

bool ParseContext::Fail(std::string_view message) {
    return FailAt(path_, message);
}

bool ParseContext::FailAt(std::string path, std::string_view message) {
    // Always returns false, so callers can return the result directly.
    if (failed_) return false;  // the first error is the one the designer needs
    failed_ = true;
    errorPath_ = std::move(path);
    errorMessage_ = std::string(message);
    return false;
}

std::string ParseContext::Error() const {
    return errorPath_.empty() ? errorMessage_ : errorPath_ + ": " + errorMessage_;
}

bool ParseContext::RequestReference(std::string id, std::type_index type,
                                    bool (*accepts)(const Component&)) {
    if (!referencesAllowed_) {
        return Fail("a reference to a scene object (\"@" + Excerpt(id) + "\") cannot be used here");
    }
    // Copies the path now, because it will have changed when the reference is checked.
    references_.push_back(ReferenceRequest{std::move(id), path_, type, accepts});
    return true;
}

std::string DescribeJson(const nlohmann::json& value) {
    return ExcerptJson(value);
}

std::string TypeDisplayName(std::type_index type) {
    // Types that are not registered components get their name from Resources.
    if (const ComponentDescriptor* descriptor = ComponentRegistry::Get().Find(type)) {
        return descriptor->Name();
    }
    return Resources::TypeName(type);
}

}  // namespace hg
