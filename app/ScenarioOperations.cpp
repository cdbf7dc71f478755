/*
 * Keeps one process-wide table of named operations and runs them with arguments given as text.
 * Register fills the table, Check compares a call with the registered argument kinds, and Run
 * repeats that check before it calls the function, so it can also be used alone. The table has no
 * lock, so calls from several threads must not overlap.
 */
#include "app/ScenarioOperations.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <map>

namespace hg {
namespace {

// Built on first use, so registering works even during static initialisation. `std::less<>` lets a
// string_view be looked up without making a string.
std::map<std::string, ScenarioOperations::Operation, std::less<>>& Table() {
    static std::map<std::string, ScenarioOperations::Operation, std::less<>> table;
    return table;
}

// Check and OperationArguments::Int share this reader, so a word that passes the check also
// converts. `+5`, `5.0` and 2147483648 are refused.
std::optional<int32_t> ReadInt(std::string_view text) {
    int32_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

std::string Usage(const ScenarioOperations::Operation& op) {
    std::string usage = op.name;
    for (OperationArgument kind : op.arguments) {
        usage += kind == OperationArgument::Int ? " INT" : " TEXT";
    }
    return usage;
}

}  // namespace

int32_t OperationArguments::Int(size_t i) const {
    return ReadInt(values_.at(i)).value_or(0);
}

void ScenarioOperations::Register(std::string name, std::vector<OperationArgument> arguments,
                                  Function run) {
    // `name` is copied here and moved into the key on the next line, so the order matters.
    Operation op{name, std::move(arguments), std::move(run)};
    Table().insert_or_assign(std::move(name), std::move(op));
}

void ScenarioOperations::Unregister(std::string_view name) {
    auto& table = Table();
    if (auto it = table.find(name); it != table.end()) table.erase(it);
}

// The pointer holds until the name is unregistered. Registering the name again overwrites the same
// entry in place.
const ScenarioOperations::Operation* ScenarioOperations::Find(std::string_view name) {
    auto& table = Table();
    auto it = table.find(name);
    return it == table.end() ? nullptr : &it->second;
}

std::vector<std::string> ScenarioOperations::Names() {
    std::vector<std::string> names;
    for (const auto& [name, op] : Table()) names.push_back(name);
    return names;
}

std::optional<std::string> ScenarioOperations::Check(std::string_view name,
                                                     const std::vector<std::string>& arguments) {
    const Operation* op = Find(name);
    if (!op) return "no operation `" + std::string(name) + "` exists in this build";
    if (arguments.size() != op->arguments.size()) {
        return "expected `call " + Usage(*op) + "`";
    }
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (op->arguments[i] == OperationArgument::Int && !ReadInt(arguments[i])) {
            return "`" + arguments[i] + "` is not a 32-bit whole number (expected `call " +
                   Usage(*op) + "`)";
        }
    }
    return std::nullopt;
}

OperationResult ScenarioOperations::Run(std::string_view name,
                                        const std::vector<std::string>& arguments) {
    // A passed check also means that the Find below cannot return null.
    if (auto problem = Check(name, arguments)) return OperationResult::Fail(*problem);
    // Copy the function: an operation may register or unregister others while it runs.
    const Function run = Find(name)->run;
    if (!run) return OperationResult::Fail("`" + std::string(name) + "` has no implementation");
    try {
        return run(OperationArguments(arguments));
    } catch (const std::exception& e) {
        return OperationResult::Fail("`" + std::string(name) + "` threw: " + e.what());
    }
}

}  // namespace hg
