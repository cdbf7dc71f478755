#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hg {

// The kinds of argument a scenario operation takes; a script's arguments are checked against
// them before the script runs, so `call GameManager.AddCoins lots` is a malformed script, not
// a failure halfway through.
enum class OperationArgument { Int, Text };

// The arguments of one call, already checked against the operation's kinds.
class OperationArguments final {
  public:
    explicit OperationArguments(std::vector<std::string> values) : values_(std::move(values)) {}
    size_t size() const { return values_.size(); }
    const std::string& Text(size_t i) const { return values_.at(i); }
    // An argument declared Int (checked, so this cannot fail for those).
    int32_t Int(size_t i) const;

  private:
    std::vector<std::string> values_;
};

// What an operation did: nothing to say, or why it could not run (no GameManager in the scene,
// an unknown booster type, ...), which fails the script at that line.
struct OperationResult {
    std::optional<std::string> failure;
    static OperationResult Ok() { return {}; }
    static OperationResult Fail(std::string why) { return {std::move(why)}; }
    bool ok() const { return !failure; }
};

// The operations a script's `call` can run, by "Type.Operation". The game layers register
// theirs at start-up (from app/Registration.cpp), so a script can set up a case through the
// same code a button runs, on the single instance that exists in the scene.
class ScenarioOperations final {
  public:
    using Function = std::function<OperationResult(const OperationArguments&)>;

    struct Operation {
        std::string name;
        std::vector<OperationArgument> arguments;
        Function run;
    };

    // Registering a name again replaces the earlier operation.
    static void Register(std::string name, std::vector<OperationArgument> arguments, Function run);
    static void Unregister(std::string_view name);
    static const Operation* Find(std::string_view name);
    static std::vector<std::string> Names();

    // Why `call name args` cannot run (unknown operation, wrong count, a word where a number
    // belongs), or nothing when it can.
    static std::optional<std::string> Check(std::string_view name,
                                            const std::vector<std::string>& arguments);
    // Runs a checked call. An exception from the operation is caught and reported as its
    // failure: nothing is thrown across a frame.
    static OperationResult Run(std::string_view name, const std::vector<std::string>& arguments);
};

// An operation on a manager's single instance (`Manager::Instance()`); it fails while the scene
// has no such manager, naming it as `managerName`.
template <class Manager>
void RegisterManagerOperation(const char* name, const char* managerName,
                              std::vector<OperationArgument> arguments,
                              std::function<void(Manager&, const OperationArguments&)> run) {
    ScenarioOperations::Register(
        name, std::move(arguments), [run, managerName](const OperationArguments& args) {
            Manager* manager = Manager::Instance();
            if (!manager) {
                return OperationResult::Fail(std::string("there is no ") + managerName +
                                             " in this scene");
            }
            run(*manager, args);
            return OperationResult::Ok();
        });
}

}  // namespace hg
