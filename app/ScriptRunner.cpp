/*
 * Runs a scenario script against the game on the headless backend and turns the result into an
 * exit code. RunScriptFile reads and parses the script, prepares the game, merges the parser's
 * errors with those of Check, and calls Run only when there are none. Run sends each line to the
 * Execute overload for its command type, and a returned text means failure and ends the run.
 * Pointer and key commands queue input, which is separate from running frames. The preference
 * store, the log, the engine and the current screenshot session are shared process state, so the
 * order of set-up and teardown matters.
 */
#include "app/ScriptRunner.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <iostream>
#include <memory>
#include <system_error>

#include "app/ScenarioOperations.h"
#include "platform/backend/sdl/SdlOffscreen.h"
#include "platform/backend/sdl/SdlScriptWindow.h"
#include "platform/core/Clock.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/files/WholeFile.h"
#include "platform/input/Input.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasLayout.h"
#include "platform/ui/UIPointerTarget.h"

namespace hg {
namespace {

// Enough of the log to see what led to a failure without burying the message.
constexpr size_t kLogLinesOnFailure = 20;

int64_t RealUnixSeconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// The expected value as the script wrote it; in quotes when its edges would not show.
std::string ShowExpected(CompareOp op, const ExpectedValue& value) {
    std::string shown(EnumName(op));
    shown += " ";
    // An empty text, one with a space at either end, or the literal word null is not plain. The
    // last case keeps two expectations apart: a missing value shows as null, while the text null
    // shows as "null" in quotes. The empty test comes first because front() and back() need at
    // least one character.
    const bool plain = !value.text.empty() && value.text.front() != ' ' &&
                       value.text.back() != ' ' && value.text != "null";
    shown += value.isNull ? "null" : plain ? value.text : Show(nlohmann::json(value.text));
    return shown;
}

// `what` brings its own label, padded so that its value lines up with the expected and actual
// values below it.
std::string ExpectFailure(std::string_view what, const nlohmann::json& actual, CompareOp op,
                          const ExpectedValue& expected) {
    return "failed\n  " + std::string(what) + "\n  expected: " + ShowExpected(op, expected) +
           "\n  actual:   " + Show(actual);
}

// Climbs the parent chain from `object`, starting with the object itself, and compares addresses.
// Reaching the root without a match answers false.
bool IsSelfOrDescendant(const GameObject& object, const GameObject& ancestor) {
    for (const Transform* at = &object.transform(); at; at = at->parent()) {
        if (&at->gameObject() == &ancestor) return true;
    }
    return false;
}

// Rounds to whole canvas units for the message only: (12.5, 7.4) shows as (13, 7). The hit test
// keeps using the exact point.
std::string ShowPoint(Vector2 canvas) {
    return "(" + std::to_string(std::lround(canvas.x)) + ", " +
           std::to_string(std::lround(canvas.y)) + ")";
}

// Names what took the point instead of the target, most specific first: another button, then an
// object that blocks the pointer, then nothing at all.
std::string WhatWasHit(const Button* hit, Vector2 canvas) {
    if (hit) return "the button " + UIPointerTarget::PathOf(hit->gameObject()) + " on top";
    if (const GameObject* cover = UIPointerTarget::BlockerAt(canvas)) {
        return "no button that takes the pointer: " + UIPointerTarget::PathOf(*cover) +
               " covers it";
    }
    return "no button that takes the pointer";
}

// The target's own buttons that the hit test skips, and why, so a failed tap says what to fix.
std::string WhyTargetIsPassedOver(const GameObject& target) {
    // Each reason starts with "; " so the result can be appended straight to the tap's failure
    // message. It stays empty when none of the target's buttons gives a reason.
    std::string why;
    for (const Button* button : target.GetComponentsInChildren<Button>(true)) {
        if (auto reason = UIPointerTarget::WhyNotTaking(*button)) {
            why += "; " + UIPointerTarget::PathOf(button->gameObject()) +
                   " is passed over: " + *reason;
        }
    }
    return why;
}

// A component stands for the object that carries it. A null pointer fails both casts and so gives
// null, as does an Object of another kind.
GameObject* ObjectOf(Object* found) {
    if (auto* object = dynamic_cast<GameObject*>(found)) return object;
    if (auto* component = dynamic_cast<Component*>(found)) return &component->gameObject();
    return nullptr;
}

// While a script runs, its dumps are its output: the log goes into the state's window, and
// only errors are also shown on stderr, where a designer running a script looks for them.
class ScriptLogRouting final {
  public:
    explicit ScriptLogRouting(std::ostream& err) {
        Log::SetStderrEnabled(false);
        // The sink holds `err` by reference, so the stream has to outlive this object. The
        // returned id is kept because the destructor needs it to remove the sink.
        sink_ = Log::AddSink([&err](LogLevel level, std::string_view message) {
            if (level == LogLevel::Error) err << "E " << message << '\n';
        });
    }
    ~ScriptLogRouting() {
        Log::RemoveSink(sink_);
        // Turns stderr logging on whatever it was before the constructor ran; the earlier setting
        // is not remembered.
        Log::SetStderrEnabled(true);
    }
    ScriptLogRouting(const ScriptLogRouting&) = delete;
    ScriptLogRouting& operator=(const ScriptLogRouting&) = delete;

  private:
    int sink_ = 0;
};

// Separates a file that could not be opened from one that opened but failed while being read, so
// the message points at the right problem.
Loaded<std::string> ReadScript(const std::filesystem::path& file) {
    FileRead read = ReadWholeFile(file);
    if (read.status == FileReadStatus::Missing || read.status == FileReadStatus::CannotOpen) {
        return Loaded<std::string>::Failure("cannot open it");
    }
    if (!read) return Loaded<std::string>::Failure("cannot read it");
    return {std::move(read.text), {}};
}

// Where `screenshot` writes while a script runs with --screenshots, and the offscreen renderer
// that draws the pictures, made at the first one (its textures are kept for the next).
struct ScreenshotSession {
    std::filesystem::path folder;
    std::unique_ptr<OffscreenRenderer> renderer;
};

// Returns a reference to the pointer so that ScreenshotScope can set and clear it. This is how the
// folder reaches the screenshot command, since the runner itself is not given the script options.
// Null means that no scope with a folder is open.
ScreenshotSession*& CurrentScreenshots() {
    static ScreenshotSession* session = nullptr;
    return session;
}

// Opens the screenshot folder for one script run; without it `screenshot` is refused.
class ScreenshotScope final {
  public:
    explicit ScreenshotScope(const std::optional<std::filesystem::path>& folder) {
        if (!folder) return;
        session_.folder = *folder;
        CurrentScreenshots() = &session_;
    }
    ~ScreenshotScope() {
        // Clears the pointer only if it still names this scope's own session. Because that address
        // is shared, the scope must not be copied.
        if (CurrentScreenshots() == &session_) CurrentScreenshots() = nullptr;
    }
    ScreenshotScope(const ScreenshotScope&) = delete;
    ScreenshotScope& operator=(const ScreenshotScope&) = delete;

  private:
    ScreenshotSession session_;
};

}  // namespace

// state_ takes a reference to the recorder inside backend_, so backend_ has to stay declared
// before state_ in the class: members are built in declaration order, not in the order of this
// list.
ScriptRunner::ScriptRunner(std::string fileName, std::optional<int64_t> now, uint64_t seed,
                           std::ostream& out, std::ostream& err)
    : fileName_(std::move(fileName)), out_(out), err_(err), state_(backend_.recorder()) {
    backend_.StartManualClock(now.value_or(RealUnixSeconds()));
    Random::Seed(seed);
}

// Collects every problem instead of stopping at the first, so one run shows them all. Command
// types without a branch here, such as pref, frames and wait, add no errors.
std::vector<ScenarioError> ScriptRunner::Check(const Scenario& scenario) const {
    std::vector<ScenarioError> errors;
    auto problem = [&](const ScenarioLine& line, const std::string& message) {
        errors.push_back({line.number, line.text, message});
    };
    for (const ScenarioLine& line : scenario.lines) {
        if (const auto* call = std::get_if<CallCommand>(&line.command)) {
            if (auto why = ScenarioOperations::Check(call->operation, call->arguments)) {
                problem(line, *why);
            }
        } else if (const auto* expect = std::get_if<ExpectCommand>(&line.command)) {
            // Only the first step of the path is checked: `board.blocks.0.x` gives `board`, and
            // `time`, having no dot, gives the whole text because find returns npos. Deeper steps
            // depend on the running game and read as null when missing.
            const std::string key = expect->path.substr(0, expect->path.find('.'));
            if (!ScenarioState::IsKey(key)) problem(line, "the state has no key `" + key + "`");
        } else if (const auto* tap = std::get_if<TapCommand>(&line.command)) {
            if (auto why = CheckTarget(tap->target)) problem(line, *why);
        } else if (const auto* text = std::get_if<ExpectTextCommand>(&line.command)) {
            if (auto why = CheckTarget(text->target)) problem(line, *why);
        } else if (const auto* active = std::get_if<ExpectActiveCommand>(&line.command)) {
            if (auto why = CheckTarget(active->target)) problem(line, *why);
        }
    }
    return errors;
}

ScriptOutcome ScriptRunner::Run(const Scenario& scenario, const GameStarter& startGame) {
    // RunScriptFile has already called Check, but Run repeats it so that a direct caller also gets
    // no line executed from a script with errors.
    const std::vector<ScenarioError> errors = Check(scenario);
    for (const ScenarioError& error : errors) Report(error);
    if (!errors.empty()) return ScriptOutcome::Malformed;
    auto start = [&]() {
        // Set before the attempt, so a start that fails is not tried again. An empty GameStarter
        // counts as a failed start.
        started_ = true;
        if (startGame && startGame()) return true;
        err_ << fileName_ << ": the game could not start\n";
        ReportRecentLog();
        return false;
    };
    for (const ScenarioLine& line : scenario.lines) {
        // The game starts just before the first line that needs it. For a script of pref, clock,
        // frames, the first two lines run, then the first scene loads, then frames runs. After
        // that started_ short-circuits the test.
        if (!started_ && StartsGame(line.command) && !start()) return ScriptOutcome::Failed;
        if (Failure failure = Execute(line)) {
            Report(line, *failure);
            ReportRecentLog();
            return ScriptOutcome::Failed;
        }
    }
    // A script of prefs alone still checks that the game starts with them.
    if (!started_ && !start()) return ScriptOutcome::Failed;
    return ScriptOutcome::Passed;
}

// The message continues the sentence after the quoted line, as in "`tap X` failed: ...", so there
// is no colon here. The overload for a ScenarioError adds one because its message stands alone.
void ScriptRunner::Report(const ScenarioLine& line, std::string_view message) const {
    err_ << fileName_ << ":" << line.number << ": `" << line.text << "` " << message << '\n';
}

void ScriptRunner::Report(const ScenarioError& error) const {
    err_ << fileName_ << ":" << error.line << ": `" << error.text << "`: " << error.message << '\n';
}

void ScriptRunner::ReportRecentLog() const {
    const auto& lines = state_.log().Lines();
    if (lines.empty()) return;
    const size_t first = lines.size() > kLogLinesOnFailure ? lines.size() - kLogLinesOnFailure : 0;
    err_ << "  log since the previous dump" << (first > 0 ? " (last lines)" : "") << ":\n";
    for (size_t i = first; i < lines.size(); ++i) err_ << "    " << lines[i] << '\n';
}

ScriptRunner::Failure ScriptRunner::Execute(const ScenarioLine& line) {
    // The visit picks the overload for the command the line holds. An exception derived from
    // std::exception becomes an ordinary failure, so Run still names the script line and prints
    // the recent log.
    try {
        return std::visit([this](const auto& command) { return Execute(command); }, line.command);
    } catch (const std::exception& e) {
        return std::string("stopped the game with an exception: ") + e.what();
    }
}

ScriptRunner::Failure ScriptRunner::Execute(const PrefCommand& command) {
    if (const auto* number = std::get_if<int32_t>(&command.value)) {
        PreferenceStore::Instance().SetInt(command.key, *number);
    } else {
        PreferenceStore::Instance().SetString(command.key, std::get<std::string>(command.value));
    }
    return std::nullopt;
}

ScriptRunner::Failure ScriptRunner::Execute(const FramesCommand& command) {
    backend_.Frames(command.count);
    return std::nullopt;
}

ScriptRunner::Failure ScriptRunner::Execute(const WaitCommand& command) {
    // Seconds are turned into a frame count first, so a wait advances the game in the same way as
    // a `frames` line.
    backend_.Frames(HeadlessBackend::FramesFor(command.seconds));
    return std::nullopt;
}

ScriptRunner::Failure ScriptRunner::Execute(const ClockCommand& command) {
    backend_.AdvanceClock(command.seconds);
    return std::nullopt;
}

// `command` is only used to word the error. The camera is looked up at each call, because a scene
// change can replace it between two commands.
Loaded<Vector2> ScriptRunner::ToScreen(Vector2 world, std::string_view command) const {
    const Camera* camera = Camera::main();
    if (!camera) {
        return Loaded<Vector2>::Failure(
            std::string(command) +
            " needs a main camera (an enabled Camera tagged MainCamera) to turn world points "
            "into screen pixels, and the scene has none");
    }
    return {camera->WorldToScreenPoint(world).xy(), {}};
}

ScriptRunner::Failure ScriptRunner::Execute(const PointerCommand& command) {
    if (command.action == PointerAction::Release) {
        // A release has no point of its own and needs no camera: it happens where the last press,
        // move, drag or tap left the pointer, or at Input's current position if there has been
        // none.
        Input::QueuePointerUp(pointer_.value_or(Input::pointerPosition()));
        return std::nullopt;
    }
    const Loaded<Vector2> screen =
        ToScreen(command.world, command.action == PointerAction::Press ? "press" : "move");
    if (!screen.Ok()) return screen.error;
    // Stored only after the conversion succeeded, so a failed press or move leaves the last
    // position alone. The event is just queued; this command runs no frame.
    pointer_ = *screen.data;
    if (command.action == PointerAction::Press) {
        Input::QueuePointerDown(*pointer_);
    } else {
        Input::QueuePointerMove(*pointer_);
    }
    return std::nullopt;
}

// Runs one frame for the press, command.frames for the moves, kHoldFrames at the end point and one
// for the release.
ScriptRunner::Failure ScriptRunner::Execute(const DragCommand& command) {
    // The press gets a frame of its own: a press and a move in one frame would read as a
    // press at the moved point.
    const Loaded<Vector2> start = ToScreen(command.from, "drag");
    if (!start.Ok()) return start.error;
    pointer_ = *start.data;
    Input::QueuePointerDown(*pointer_);
    backend_.Frame();
    // Counts from 1 so that the first move already leaves the start and the last has t exactly 1.
    // Dragging from x 0 to x 8 in 4 frames gives t 0.25, 0.5, 0.75 and 1, so x 2, 4, 6 and 8. A
    // count of 0 skips the loop, and with it the division.
    for (int i = 1; i <= command.frames; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(command.frames);
        // Converted frame by frame: the camera may move or resize while the drag goes on.
        const Loaded<Vector2> screen =
            ToScreen(command.from + (command.to - command.from) * t, "drag");
        if (!screen.Ok()) return screen.error;
        pointer_ = *screen.data;
        Input::QueuePointerMove(*pointer_);
        backend_.Frame();
    }
    // The pointer rests at the end point for these frames, so the release falls in a later frame
    // than the last move.
    backend_.Frames(DragCommand::kHoldFrames);
    Input::QueuePointerUp(*pointer_);
    backend_.Frame();
    return std::nullopt;
}

// Taps through real pointer input instead of calling the button directly, so anything covering the
// button makes the tap fail. It checks the hit at the target's centre first, then requires the
// press and release to click exactly once.
ScriptRunner::Failure ScriptRunner::Execute(const TapCommand& command) {
    const TargetLookup found = ResolveTarget(command.target);
    if (!found.Ok()) return "failed: " + found.error;
    const GameObject* target = ObjectOf(*found.data);
    if (!target) return "failed: " + command.target.ToString() + " is not a scene object";
    const Rect rect = CanvasLayout::RectOf(*target);
    const Vector2 centre{rect.x + rect.width / 2, rect.y + rect.height / 2};
    Button* hit = UIPointerTarget::ButtonAt(centre);
    // The target may be the button's object or one of its ancestors, such as a panel whose centre
    // lies on the button. The reverse does not hold: a target that is a label inside a button
    // fails, because the button is above it.
    if (!hit || !IsSelfOrDescendant(hit->gameObject(), *target)) {
        return "failed: at the centre of " + command.target.ToString() + " " + ShowPoint(centre) +
               " the UI hit test finds " + WhatWasHit(hit, centre) + WhyTargetIsPassedOver(*target);
    }
    // Watched for the length of the tap, to be sure the press and release really clicked it.
    int clicks = 0;
    // The click may change the scene while the frames run, so the button is held through a Ref and
    // tested again before unsubscribing. Unsubscribing matters because the handler writes to
    // `clicks`, a local that ends with this call.
    const Ref<Button> button(hit);
    const auto token = hit->onClick.Subscribe([&clicks] { ++clicks; });
    // The press and the release get a frame each, as a finger's do.
    const Vector2 screen = CanvasLayout::CanvasToScreen(centre);
    pointer_ = screen;
    Input::QueuePointerDown(screen);
    backend_.Frame();
    Input::QueuePointerUp(screen);
    backend_.Frame();
    if (button) button->onClick.Unsubscribe(token);
    if (clicks == 1) return std::nullopt;
    return "failed: " + command.target.ToString() + " was pressed and released but clicked " +
           std::to_string(clicks) + " times";
}

ScriptRunner::Failure ScriptRunner::Execute(const KeyCommand& command) {
    Input::QueueKeyDown(command.key);
    return std::nullopt;
}

ScriptRunner::Failure ScriptRunner::Execute(const ExpectCommand& command) {
    const nlohmann::json actual = state_.Value(command.path);
    // Part-of-line matching applies only when the path is exactly `log`. A path such as `log.0`
    // names a single line and compares as an ordinary text.
    if (Compare(actual, command.op, command.value, command.path == "log")) return std::nullopt;
    return ExpectFailure("path:     " + command.path, actual, command.op, command.value);
}

ScriptRunner::Failure ScriptRunner::Execute(const ExpectTextCommand& command) {
    const TargetLookup found = ResolveTarget(command.target);
    if (!found.Ok()) return "failed: " + found.error;
    const std::optional<std::string> text = ReadTargetText(*found.data);
    if (!text) {
        return "failed: " + command.target.ToString() +
               " is not a text widget, or text widgets are not available in this build yet";
    }
    // The text goes in as a JSON string, so Compare's number rule still applies: a widget showing
    // 42 matches an expected 42. The explicit Failure() gives both branches of the conditional the
    // same type.
    return Compare(nlohmann::json(*text), command.op, command.value)
               ? Failure()
               : ExpectFailure("text of:  " + command.target.ToString(), *text, command.op,
                               command.value);
}

ScriptRunner::Failure ScriptRunner::Execute(const ExpectActiveCommand& command) {
    const TargetLookup found = ResolveTarget(command.target);
    if (!found.Ok()) return "failed: " + found.error;
    const GameObject* object = ObjectOf(*found.data);
    if (!object) return "failed: " + command.target.ToString() + " is not a scene object";
    const bool active = object->activeInHierarchy();
    if (active == command.active) return std::nullopt;
    return "failed\n  active of: " + command.target.ToString() +
           "\n  expected: " + (command.active ? "true" : "false") +
           "\n  actual:   " + (active ? "true" : "false");
}

ScriptRunner::Failure ScriptRunner::Execute(const CallCommand& command) {
    // Check has already vetted the operation and its arguments; a failure here comes from carrying
    // it out.
    const OperationResult result = ScenarioOperations::Run(command.operation, command.arguments);
    if (result.ok()) return std::nullopt;
    return "failed: " + *result.failure;
}

ScriptRunner::Failure ScriptRunner::Execute(const DumpCommand&) {
    // Dump also starts new windows, so the log printed after a later failure begins at this point.
    // The flush lets a program reading the output see the dump before the next line runs.
    out_ << state_.Dump() << '\n' << std::flush;
    return std::nullopt;
}

ScriptRunner::Failure ScriptRunner::Execute(const ScreenshotCommand& command) {
    ScreenshotSession* session = CurrentScreenshots();
    if (!session) {
        return "cannot run: screenshot is not available without --screenshots DIR (the folder "
               "the pictures go to); nothing was written for " +
               command.name;
    }
    std::error_code error;
    // The folder is made at the first screenshot, not at start-up, and one that already exists is
    // no error. The error_code overload reports a failure as a value, which gives a clearer
    // message than the general exception text.
    std::filesystem::create_directories(session->folder, error);
    if (error) {
        return "failed: the screenshot folder " + session->folder.string() +
               " cannot be made: " + error.message();
    }
    // Made once and kept in the session for later screenshots of the same run. A script that takes
    // none never creates a renderer.
    if (!session->renderer) session->renderer = OffscreenRenderer::Create();
    if (!session->renderer) return "failed: pictures cannot be drawn on this machine (see the log)";
    const std::filesystem::path file = session->folder / (command.name + ".png");
    if (const auto problem = session->renderer->SaveScreenshot(file)) {
        // The detailed problem goes to the log, which the script's log routing also shows on
        // stderr; the returned failure only names the file.
        Log::Error(*problem);
        return "failed: " + file.string() + " was not written";
    }
    Log::Info("Screenshot " + file.string());
    return std::nullopt;
}

// Exit codes are those of ScriptOutcome. Bad input (an unreadable file, a wrong folder, script
// errors, a game that cannot be prepared) gives Malformed; a window that does not open, or
// anything failing from the run onwards, gives Failed.
int RunScriptFile(const ScriptOptions& options, const char* argv0, std::ostream& out,
                  std::ostream& err) {
    const std::string fileName = options.file.string();
    const Loaded<std::string> source = ReadScript(options.file);
    if (!source.Ok()) {
        err << "huegates: the scenario " << fileName << ": " << source.error << '\n';
        return static_cast<int>(ScriptOutcome::Malformed);
    }
    ScenarioParse parse = ParseScenario(*source.data);
    if (const auto& levels = options.launch.levels) {
        std::error_code ignored;
        // With the error_code overload a path that cannot be examined answers false, so it is
        // refused like one that is not a folder.
        if (!std::filesystem::is_directory(*levels, ignored)) {
            err << "huegates: --levels " << levels->string() << " is not a folder\n";
            return static_cast<int>(ScriptOutcome::Malformed);
        }
    }

    if (const auto& shots = options.screenshots) {
        std::error_code ignored;
        // Unlike the levels folder, this one may be missing, since the first screenshot creates
        // it. Only an existing path of another kind is refused.
        if (std::filesystem::exists(*shots, ignored) &&
            !std::filesystem::is_directory(*shots, ignored)) {
            err << "huegates: --screenshots " << shots->string() << " is not a folder\n";
            return static_cast<int>(ScriptOutcome::Malformed);
        }
    }

    // Declared before the runner, so it is destroyed after it and what is logged while the runner
    // goes away is still routed.
    ScriptLogRouting logRouting(err);
    ScreenshotScope screenshots(options.screenshots);
    ScriptRunner runner(fileName, options.now, options.seed, out, err);
    LaunchOptions launch = options.launch;
    launch.debugKeys = true;  // scenario runs test the debug keys too
    // Preparing registers the operations and component types the check needs; it runs nothing
    // of the script.
    const bool prepared = PrepareGame(launch, argv0);
    std::vector<ScenarioError> errors = std::move(parse.errors);
    // Check depends on what PrepareGame registers. After a failed preparation it could report
    // operations and targets as unknown only because they were not registered yet, so just the
    // parser's errors are shown.
    if (prepared) {
        for (ScenarioError& error : runner.Check(parse.scenario))
            errors.push_back(std::move(error));
    }
    std::stable_sort(
        errors.begin(), errors.end(),
        [](const ScenarioError& a, const ScenarioError& b) { return a.line < b.line; });
    for (const ScenarioError& error : errors) {
        err << fileName << ":" << error.line << ": `" << error.text << "`: " << error.message
            << '\n';
    }
    if (!prepared) err << "huegates: the game could not be prepared\n";
    if (!prepared || !errors.empty()) return static_cast<int>(ScriptOutcome::Malformed);

    // The store has to be chosen before Run, because leading `pref` lines write to it before the
    // game starts.
    if (launch.prefs) {
        PreferenceStore::Open(*launch.prefs);
    } else {
        PreferenceStore::UseInMemory();
    }

    std::unique_ptr<SdlScriptWindow> window;
    if (options.window) {
        auto opened = SdlScriptWindow::Open();
        if (!opened.Ok()) {
            err << "huegates: --window: " << opened.error << '\n';
            return static_cast<int>(ScriptOutcome::Failed);
        }
        window = std::move(*opened.data);
    }
    // The lambda holds `launch` by reference, which is fine because Run calls it only before
    // returning.
    ScriptOutcome outcome = runner.Run(parse.scenario, [&launch]() { return StartGame(launch); });
    // A clean exit saves, as the game's own does; the default in-memory store has nowhere to go.
    if (launch.prefs && !PreferenceStore::Instance().Save()) {
        err << "huegates: the preference file " << launch.prefs->string() << " was not saved\n";
        if (outcome == ScriptOutcome::Passed) outcome = ScriptOutcome::Failed;
    }
    // Tear the scene down while the platform is still whole, so every OnDestroy runs.
    Engine::Get().Shutdown();
    // Closed only after the engine's shutdown, so the window is still there while scene objects
    // are destroyed.
    window.reset();
    // The store is process-wide, so it goes back to memory and the script's preference file does
    // not stay current for whatever runs next.
    PreferenceStore::UseInMemory();
    if (outcome == ScriptOutcome::Passed) {
        // The verdict goes to `err`, so `out` carries only the dumps and can be parsed or compared
        // as it is.
        err << fileName << ": passed (" << runner.backend().FramesRun() << " frames)\n";
    }
    return static_cast<int>(outcome);
}

}  // namespace hg
