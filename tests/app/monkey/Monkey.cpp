/*
 * Plays the game with random input drawn from a seed and checks the game's state after every frame
 * it runs. A step picks one weighted action, which queues pointer input, a host message or a clock
 * change and then runs frames. Frame gathers what happened, takes a new snapshot and hands it to
 * the referee with the one before; a broken rule ends the run, or is recorded when the options say
 * to keep going. Actions also write the lines of a script that repeats the run. Prepare sets the
 * clock, the seed and the saves, while the constructor needs a scene that is already up, because
 * it looks up screens and buttons there.
 */
#include "app/monkey/Monkey.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "board/Block.h"
#include "board/BoardManager.h"
#include "board/LevelManager.h"
#include "game/GameManager.h"
#include "game/HeartManager.h"
#include "game/PropButton.h"
#include "game/PropManager.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/Clock.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/host/HostActivity.h"
#include "platform/input/Input.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasLayout.h"
#include "platform/ui/UIPointerTarget.h"
#include "ui/MyShopButton.h"
#include "ui/UILevelCard.h"
#include "ui/UIManager.h"

namespace hg::test {
namespace {

// The last steps shown with a failure; the whole run is in the script.
constexpr size_t kStepsShown = 40;
// Longer than any fixture level's clock.
constexpr int kLongestWait = 60 * 16;
constexpr float kCanvasWidth = CanvasLayout::kWidth;
constexpr float kCanvasHeight = CanvasLayout::kHeight;

// Found once: the screens live as long as the scene.
UIManager& Screens() {
    // The lookup repeats until it finds something, but the result is dereferenced either way, so
    // this may only be called once the scene holds a UIManager.
    static Ref<UIManager> screens;
    if (!screens) screens = Engine::Get().FindComponent<UIManager>();
    return *screens;
}

BoardManager* Board() {
    GameManager* game = GameManager::Instance();
    return game ? game->boardManager.Get() : nullptr;
}

// Without a game, a board or a parent for the blocks the list is empty, so callers need no check
// of their own for the home screen.
std::vector<Block*> BlocksOnBoard() {
    std::vector<Block*> blocks;
    BoardManager* board = Board();
    Transform* parent = board ? board->blocksParent.Get() : nullptr;
    if (!parent) return blocks;
    for (Transform* child : parent->children()) {
        // A block on its way out can still be listed under the parent; leaving it out keeps it
        // from being counted in a snapshot or picked for a drag.
        if (child->gameObject().IsBeingDestroyed()) continue;
        if (Block* block = child->gameObject().GetComponent<Block>()) blocks.push_back(block);
    }
    return blocks;
}

// Where a finger takes the block: its centre point, or its origin when it has none.
Vector2 CentreOfBlock(const Block& block) {
    const Transform* centre = block.centerPoint ? block.centerPoint.Get() : &block.transform();
    return centre->position().xy();
}

// The generation fills the high 32 bits and the index the low ones: generation 2 with index 5
// gives 8589934597. Two objects that use the same index in turn therefore keep different keys in
// the snapshot's set.
uint64_t Key(ObjectId id) {
    return (static_cast<uint64_t>(id.generation) << 32) | id.index;
}

// Climbs the parent chain starting at the object itself, so an object counts as its own
// descendant.
bool IsSelfOrDescendant(const GameObject& object, const GameObject& ancestor) {
    for (const Transform* at = &object.transform(); at; at = at->parent()) {
        if (&at->gameObject() == &ancestor) return true;
    }
    return false;
}

// Both flags have to be set; a missing screen or a screen without a group counts as taking no
// input.
template <class Screen>
bool TakesInput(const Ref<Screen>& screen) {
    const CanvasGroup* group = screen ? screen->canvasGroup.Get() : nullptr;
    return group && group->interactable && group->blocksRaycasts;
}

// The whole text must be one number that fits 64 bits. A missing key, an empty text, an overflow
// or trailing characters such as "12x" all give no value, so a damaged entry is not taken for time
// 0.
std::optional<int64_t> StoredTime(std::string_view key) {
    const PreferenceStore& store = PreferenceStore::Instance();
    if (!store.HasKey(key)) return std::nullopt;
    const std::string text = store.GetString(key);
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

Vector2 CentreOf(const GameObject& object) {
    const Rect rect = CanvasLayout::RectOf(object);
    return {rect.x + rect.width / 2, rect.y + rect.height / 2};
}

// With no main camera the point passes through unchanged, and WorldText does the same in the other
// direction, so the two still agree.
Vector2 ScreenOfWorld(Vector2 world) {
    const Camera* camera = Camera::main();
    return camera ? camera->WorldToScreenPoint(Vector3(world)).xy() : world;
}

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", value);
    return text;
}

}  // namespace

// Coins follow the seed modulo 4 and hearts change every fourth seed, so any 16 seeds in a row
// cover all the pairs of entries. Seed 6 gives 1000 coins (6 % 4 = 2) and 2 hearts (6 / 4 = 1).
MonkeyStart Monkey::StartFor(uint64_t seed) {
    // Short of a price, exactly one, and plenty; a full stock of hearts, a few, the last one.
    static constexpr int32_t kCoins[] = {0, 999, 1000, 2600};
    static constexpr int32_t kHearts[] = {5, 2, 1, 5};
    return {kCoins[seed % 4], kHearts[(seed / 4) % 4]};
}

void Monkey::Prepare(HeadlessBackend& backend, const MonkeyOptions& options) {
    backend.StartManualClock(options.now);
    Random::Seed(options.seed);
    const MonkeyStart start = StartFor(options.seed);
    PreferenceStore::Instance().SetInt("player_coins", start.coins);
    PreferenceStore::Instance().SetInt("PlayerHeart", start.hearts);
    // Below a full stock the recovery timer starts at the run's first second; with full hearts no
    // timer is written.
    if (start.hearts < MonkeyReferee::kMaxHearts) {
        PreferenceStore::Instance().SetString("HeartTimer", std::to_string(options.now));
    }
    if (options.host) backend.recorder().SetHostAnswer("getChannel", "xiaomi");
}

// Buttons are learned before the first snapshot because Observe reads the shop offers collected
// there. That snapshot is the baseline the referee starts from.
Monkey::Monkey(HeadlessBackend& backend, MonkeyOptions options)
    : backend_(backend), options_(options), random_(options.seed) {
    LearnButtons();
    last_ = Observe();
    referee_.Start(last_);
    const MonkeyStart start = StartFor(options_.seed);
    // These lines repeat what Prepare stored, under the same conditions. A change to one has to be
    // made in the other, or a replay starts from different saves than the run did.
    script_.push_back("pref player_coins " + std::to_string(start.coins));
    script_.push_back("pref PlayerHeart " + std::to_string(start.hearts));
    if (start.hearts < MonkeyReferee::kMaxHearts) {
        script_.push_back("pref HeartTimer \"" + std::to_string(options_.now) + "\"");
    }
    if (options_.host) script_.push_back("call Host.Answer getChannel xiaomi");
    pendingFrames_ = 1;  // the first frame, which the scene's start ran
}

// The click handlers hold a pointer to this object, so they must be removed before it goes.
// Buttons that no longer exist are passed over.
Monkey::~Monkey() {
    for (Watched& watched : watched_) {
        if (Button* button = watched.button.Get()) button->onClick.Unsubscribe(watched.token);
    }
}

// Pairs the buttons whose effect the referee has to know with a role, then subscribes to all
// buttons found, with or without one. The search happens once, from the constructor.
void Monkey::LearnButtons() {
    UIManager& ui = Screens();
    std::vector<std::pair<Ref<Button>, ButtonRole>> known = {
        {ui.uiHome->playButton, {Op::HomePlay}},
        {ui.uiGameSuccess->btnContinue, {Op::SuccessContinue}},
        {ui.uiGameSuccess->btnX2Coin, {Op::SuccessDouble}},
        {ui.uiGameSuccess->btnHome, {Op::SuccessHome}},
        {ui.uiSetting->btnQuit, {Op::PauseQuit}},
        {ui.uiOutOfTime->btnContinueByCoin, {Op::OutOfTimeCoins}},
        {ui.uiOutOfTime->btnContinueByAds, {Op::OutOfTimeVideo}},
        {ui.uiGameFail->btnReplay, {Op::FailReplay}},
        {ui.uiGameFail->btnHome, {Op::FailHome}},
        {ui.uiReplay->replayBtn, {Op::ReplayReplay}},
        {ui.uiHeartInfo->uiBtnCoin, {Op::HeartInfoBuy}},
        {ui.uiRevive->btnPlayByCoin, {Op::ReviveCoins}},
        {ui.uiBuyItem->uiBtnBuy, {Op::BuyItemCoins}},
        {ui.uiBuyItem->uiBtnWatch, {Op::BuyItemVideo}},
    };
    for (MyShopButton* offer : Engine::Get().FindComponents<MyShopButton>()) {
        // Indexed by the numeric value of the offer's operation, so the order here must follow
        // that enum, and a new operation needs an entry.
        static constexpr Op kOps[] = {Op::ShopBuy, Op::ShopVideoCoins, Op::ShopVideoHeart, Op::None,
                                      Op::ShopBuyHint};
        known.emplace_back(offer->gameObject().GetComponent<Button>(),
                           ButtonRole{kOps[static_cast<int>(offer->operation)], offer->index});
        shopOffers_.emplace_back(&offer->gameObject());
    }
    // The current level's card on the home screen plays as the play button does.
    for (UILevelCard* card : Engine::Get().FindComponents<UILevelCard>()) {
        known.emplace_back(card->button, ButtonRole{Op::HomePlay});
    }
    for (PropButton* booster : Engine::Get().FindComponents<PropButton>()) {
        known.emplace_back(booster->button,
                           ButtonRole{Op::Booster, static_cast<int32_t>(booster->propType)});
    }
    for (Button* button : Engine::Get().FindComponents<Button>()) {
        ButtonRole role;
        // The search does not stop at a match: a button listed twice ends up with the role added
        // last.
        for (const auto& [ref, knownRole] : known) {
            if (ref.Get() == button) role = knownRole;
        }
        const ObjectId id = button->Id();
        // The handler records the id and not the pointer, because Frame looks at the clicks after
        // the frame, when the button may have been destroyed.
        const int token = button->onClick.Subscribe([this, id] { clicks_.push_back(id); });
        watched_.push_back({button, role, token});
    }
}

// A button that is not watched gets the default role, the same as a watched one with no known
// effect.
ButtonRole Monkey::RoleOf(const Button& button) const {
    for (const Watched& watched : watched_) {
        if (watched.button.Get() == &button) return watched.role;
    }
    return {};
}

// Puts the values the managers hold in memory next to those in the preference store, so that the
// referee can compare the two as well as follow them over time.
Snapshot Monkey::Observe() const {
    Snapshot s;
    const GameManager& game = *GameManager::Instance();
    const HeartManager& hearts = *HeartManager::Instance();
    const PropManager& props = *PropManager::Instance();
    const PreferenceStore& store = PreferenceStore::Instance();
    UIManager& ui = Screens();
    s.state = game.currentState;
    s.level = game.GetCurrentLevel();
    s.held.coins = game.CurrentCoins;
    s.held.hearts = hearts.GetHeart();
    // The defaults stand for keys that were never written: no coins, a full stock of hearts and
    // three uses of each booster.
    s.saved.coins = store.GetInt(GameManager::COIN_KEY, 0);
    s.saved.hearts = store.GetInt("PlayerHeart", MonkeyReferee::kMaxHearts);
    for (PropType type : {PropType::Freezing, PropType::Hammer, PropType::Magic, PropType::Hint}) {
        // The enum's value is the slot in both arrays, so the types must stay small, distinct
        // numbers within the arrays' size.
        const auto at = static_cast<size_t>(type);
        s.held.props[at] = props.GetPropUses(type);
        s.saved.props[at] = store.GetInt("Prop_" + std::string(EnumName(type)), 3);
    }
    s.infiniteHearts = hearts.isInfiniteHeart;
    s.heartTimerStart = StoredTime("HeartTimer");
    s.now = Clock::UtcNowSeconds();
    s.timeLeft = game.currentGameTime;
    s.timerRunning = game.isTimerRunning;
    s.freezing = ui.uiGame->isFreezing;
    if (const BoardManager* board = Board()) s.boardCount = board->currentBlockCount;
    for (const Block* block : BlocksOnBoard()) s.blockIds.insert(Key(block->gameObject().Id()));
    // Any one screen taking input is enough. The win screen is not among them; it has its own
    // field below.
    s.levelCovered = TakesInput(ui.uiReplay) || TakesInput(ui.uiHeartInfo) ||
                     TakesInput(ui.uiSetting) || TakesInput(ui.uiBuyItem) ||
                     TakesInput(ui.uiOutOfTime) || TakesInput(ui.uiGameFail) ||
                     TakesInput(ui.uiShop);
    s.winScreenShown = ui.uiGameSuccess->IsShown();
    // With no offers in the scene this is true, and an offer that has been destroyed makes it
    // false.
    s.shopOffersAll = std::all_of(
        shopOffers_.begin(), shopOffers_.end(),
        [](const Ref<GameObject>& offer) { return offer && offer->activeInHierarchy(); });
    s.buyItemType = ui.uiBuyItem->currentBoosterType;
    return s;
}

// What a finger at this point would click, with nothing drawn over it.
bool Monkey::TakesTap(const Button& button, Vector2 canvas) const {
    // Being the button at the point is not enough, since another widget may lie on top. The
    // blocker there must be the button or something inside it, such as its label.
    if (UIPointerTarget::ButtonAt(canvas) != &button) return false;
    const GameObject* blocker = UIPointerTarget::BlockerAt(canvas);
    return blocker && IsSelfOrDescendant(*blocker, button.gameObject());
}

// Only the centre is tested, so a button covered in the middle is left out even if an edge shows.
std::vector<Button*> Monkey::TappableButtons() const {
    std::vector<Button*> buttons;
    for (const Watched& watched : watched_) {
        Button* button = watched.button.Get();
        if (button && TakesTap(*button, CentreOf(button->gameObject()))) buttons.push_back(button);
    }
    return buttons;
}

// Both ends can come up, and low must not exceed high. The monkey's choices all come from this
// generator, here or in Chance, so an added or removed draw changes everything after it for the
// same seed. The standard leaves the distributions' algorithms open, so another library may choose
// differently too.
int Monkey::Uniform(int lowInclusive, int highInclusive) {
    return std::uniform_int_distribution<int>(lowInclusive, highInclusive)(random_);
}

bool Monkey::Chance(double probability) {
    return std::bernoulli_distribution(probability)(random_);
}

// Gives nothing when no rule broke. When told to keep going it collects a report for each step
// that failed and returns the first; otherwise the loop ends at the first failure.
std::optional<std::string> Monkey::Run() {
    while (step_ < options_.steps && !failure_) {
        Step();
        if (failure_ && options_.keepGoing) {
            // The reports are built before the failure is cleared, because Report reads it.
            if (!firstReport_) firstReport_ = Report();
            broken_.push_back(Report());
            failure_.reset();
        }
    }
    if (firstReport_) return firstReport_;
    if (!failure_) return std::nullopt;
    return Report();
}

// Must only be called while a failure is held, since its text is dereferenced.
std::string Monkey::Report() const {
    std::string report = "seed " + std::to_string(options_.seed) + ", step " +
                         std::to_string(step_) + ", frame " + std::to_string(frame_) + ": " +
                         *failure_ + "\n  ledger: " + referee_.Describe() + "\n  last steps:";
    // With 45 notes this is 5, so notes 5 to 44 are shown; with 40 or fewer it is 0.
    const size_t first = notes_.size() > kStepsShown ? notes_.size() - kStepsShown : 0;
    for (size_t i = first; i < notes_.size(); ++i) report += "\n    " + notes_[i];
    return report;
}

void Monkey::Step() {
    ++step_;
    // Done before the action is chosen, so that a tap on play in this step finds a level that
    // exists.
    WrapAroundLevels();
    // The gaps between the limits below are percentages: 34 button taps, 10 taps anywhere, 14
    // drags, 8 block taps, 12 waits, 10 waits for a moment, 8 rewards and 4 clock moves.
    const int roll = Uniform(0, 99);
    if (roll < 34) {
        TapButton();
    } else if (roll < 44) {
        TapAnywhere();
    } else if (roll < 58) {
        DragBlock();
    } else if (roll < 66) {
        TapBlock();
    } else if (roll < 78) {
        Wait();
    } else if (roll < 88) {
        WaitForMoment();
    } else if (roll < 96) {
        DeliverReward();
    } else {
        MoveClock();
    }
}

// Called before the action does anything, so the frame, the state and the ledger are those the
// action started from. The script gets the note as a comment line.
void Monkey::Note(std::string description) {
    const std::string note = "step " + std::to_string(step_) + " (frame " + std::to_string(frame_) +
                             ", " + std::string(EnumName(last_.state)) + "): " + description;
    Line("# " + note);
    notes_.push_back(note + "  [" + referee_.Describe() + "]");
}

// Frames are only counted as they run and are written out as one line when something else follows.
// Three frames and then a release become "frames 3" and "release", which keeps the input between
// the same frames on replay. Input must therefore be logged here before its own frame runs.
void Monkey::Line(std::string line) {
    if (pendingFrames_ > 0) {
        script_.push_back("frames " + std::to_string(pendingFrames_));
        pendingFrames_ = 0;
    }
    script_.push_back(std::move(line));
}

std::string Monkey::WorldText(Vector2 screen) const {
    const Camera* camera = Camera::main();
    const Vector2 world = camera ? camera->ScreenToWorldPoint(Vector3(screen)).xy() : screen;
    return Number(world.x) + " " + Number(world.y);
}

// The press is only queued; the game handles it in the next frame. What lies under the finger is
// looked up now, before that frame can change the screen.
void Monkey::Press(Vector2 screen) {
    pointer_ = screen;
    Line("press " + WorldText(screen));
    Input::QueuePointerDown(screen);
    // A press that no widget stops reaches the board (a booster's target, a drag).
    next_.boardPress = UIPointerTarget::BlockerAt(CanvasLayout::ScreenToCanvas(screen)) == nullptr;
}

void Monkey::Move(Vector2 screen) {
    pointer_ = screen;
    Line("move " + WorldText(screen));
    Input::QueuePointerMove(screen);
}

void Monkey::Release(Vector2 screen) {
    pointer_ = screen;
    Line("release");
    Input::QueuePointerUp(screen);
    // What the player sees under the finger as it lifts, before the frame changes it.
    releaseBlocker_ = UIPointerTarget::BlockerAt(CanvasLayout::ScreenToCanvas(screen));
    // Kept apart from the blocker because an empty blocker is a meaningful answer: the finger
    // lifted over no widget. Frame needs to tell that from no release at all.
    releasing_ = true;
}

// Takes a canvas point and plays a whole tap, including the frame that handles the release.
void Monkey::TapAt(Vector2 canvas) {
    const Vector2 screen = CanvasLayout::CanvasToScreen(canvas);
    if (Chance(0.15)) {
        // A quick tap: down and up between two frames.
        Press(screen);
        Release(screen);
        Frame();
        return;
    }
    Press(screen);
    Frame();
    // Four times in five the finger lifts after a single frame; otherwise it stays down for 1 to 8
    // more.
    Frames(Chance(0.8) ? 0 : Uniform(1, 8));
    Release(screen);
    Frame();
}

// When keeping going, a failure does not cut the step short: its remaining frames run, and Run
// clears the failure afterwards.
bool Monkey::Stopped() const {
    return failure_ && !options_.keepGoing;
}

void Monkey::Frame() {
    if (Stopped()) return;
    // Taken out and reset before the frame runs, so a press or a reward is reported to the referee
    // for one frame only. The release fields below are handled the same way.
    FrameEvents events = std::move(next_);
    next_ = FrameEvents();
    events.desktopVideos = !options_.host;
    const Ref<GameObject> blocker = releaseBlocker_;
    const bool releasing = releasing_;
    releaseBlocker_.Reset();
    releasing_ = false;
    // Button handlers refill this list while the backend runs the frame, so it has to be emptied
    // just before.
    clicks_.clear();
    // The recorder's list keeps growing; remembering its length lets the loop further down look
    // only at the calls made during this frame.
    const size_t hostCalls = backend_.recorder().HostCalls().size();

    backend_.Frame();
    ++frame_;
    ++pendingFrames_;

    for (ObjectId id : clicks_) {
        // Found again by id, since the click itself may have destroyed the button; such a click is
        // dropped.
        const auto* button = static_cast<const Button*>(Object::Find(id));
        if (!button) continue;
        FrameEvents::Click click{id, RoleOf(*button), false,
                                 UIPointerTarget::PathOf(button->gameObject())};
        // A click counts as covered when the finger lifted in this frame and what lay under it was
        // neither the button nor part of it, including when nothing lay there.
        click.covered =
            releasing && !(blocker && IsSelfOrDescendant(*blocker, button->gameObject()));
        events.clicks.push_back(std::move(click));
    }
    const std::vector<std::string>& calls = backend_.recorder().HostCalls();
    for (size_t i = hostCalls; i < calls.size(); ++i) {
        if (calls[i] == "openVideo") events.hostVideoRequested = true;
    }
    Snapshot now = Observe();
    // The referee sees every frame that runs, even after a failure, but the first failure of a
    // step is the one kept.
    if (auto broken = referee_.Check(events, last_, now); broken && !failure_) {
        failure_ = std::move(broken);
    }
    // Replaced only after the check, which needs the earlier snapshot to compare against.
    last_ = std::move(now);
}

void Monkey::Frames(int count) {
    for (int i = 0; i < count && !Stopped(); ++i) Frame();
}

template <class Until>
void Monkey::FramesUntil(Until until, int maxFrames) {
    // The condition is tested before each frame, so one that already holds costs no frame, and the
    // limit ends a wait for something that does not come.
    for (int i = 0; i < maxFrames && !Stopped() && !until(); ++i) Frame();
}

void Monkey::TapButton() {
    const std::vector<Button*> buttons = TappableButtons();
    if (buttons.empty()) {
        Note("no button to tap; a frame");
        Frame();
        return;
    }
    Button& button =
        *buttons[static_cast<size_t>(Uniform(0, static_cast<int>(buttons.size()) - 1))];
    // Somewhere on the button, as a finger lands, falling back to its centre.
    const Rect rect = CanvasLayout::RectOf(button.gameObject());
    // Lands between 15% and 85% of each side: on a button 200 wide, draws of 0, 50 and 100 give
    // 30, 100 and 170 from its left edge. The braces fix the order of evaluation, so x is drawn
    // before y.
    Vector2 at{rect.x + rect.width * (0.15f + 0.7f * static_cast<float>(Uniform(0, 100)) / 100),
               rect.y + rect.height * (0.15f + 0.7f * static_cast<float>(Uniform(0, 100)) / 100)};
    if (!TakesTap(button, at)) at = CentreOf(button.gameObject());
    Note("tap " + UIPointerTarget::PathOf(button.gameObject()));
    TapAt(at);
}

void Monkey::TapAnywhere() {
    Vector2 at{static_cast<float>(Uniform(0, static_cast<int>(kCanvasWidth) - 1)),
               static_cast<float>(Uniform(0, static_cast<int>(kCanvasHeight) - 1))};
    const GameObject* under = UIPointerTarget::BlockerAt(at);
    Note("tap at canvas (" + std::to_string(static_cast<int>(at.x)) + ", " +
         std::to_string(static_cast<int>(at.y)) + ") over " +
         (under ? UIPointerTarget::PathOf(*under) : std::string("the board")));
    TapAt(at);
}

// With no blocks it still runs a frame, so the step passes some game time, and returns null; the
// caller then has nothing left to do.
Block* Monkey::RandomBlock(const char* action) {
    const std::vector<Block*> blocks = BlocksOnBoard();
    if (blocks.empty()) {
        Note(std::string("no block to ") + action + "; a frame");
        Frame();
        return nullptr;
    }
    return blocks[static_cast<size_t>(Uniform(0, static_cast<int>(blocks.size()) - 1))];
}

void Monkey::DragBlock() {
    Block* picked = RandomBlock("drag");
    if (!picked) return;
    const Block& block = *picked;
    // The points are worked out before the first frame, and the block is not touched once frames
    // run, since it may leave the board during the drag.
    const Vector2 from = CentreOfBlock(block);
    // Mostly along the block's own axis, sometimes across it; short nudges to releases far
    // past the walls, over the gates.
    const bool across = Chance(0.2);
    // A vertical block moves vertically unless across is set; any other type moves horizontally
    // unless it is set.
    const bool horizontal = (block.moveType == BlockGroupMoveType::Vertical) == across;
    // From 0.3 to 6 world units in either direction; a draw of 25 gives 2.5.
    const float length = static_cast<float>(Uniform(3, 60)) / 10 * (Chance(0.5) ? 1.f : -1.f);
    const Vector2 to =
        horizontal ? Vector2{from.x + length, from.y} : Vector2{from.x, from.y + length};
    static constexpr int kMoveFrames[] = {1, 2, 3, 5, 10, 20, 30};
    const int moveFrames = kMoveFrames[Uniform(0, 6)];
    const int hold = Chance(0.4) ? 0 : Uniform(1, 10);
    Note("drag block at (" + Number(from.x) + ", " + Number(from.y) + ") to (" + Number(to.x) +
         ", " + Number(to.y) + ") over " + std::to_string(moveFrames) + " frames, hold " +
         std::to_string(hold));
    Press(ScreenOfWorld(from));
    Frame();
    for (int i = 1; i <= moveFrames && !Stopped(); ++i) {
        // Equal parts that end exactly on the target: 2.5 units over 5 frames move 0.5 at a time,
        // and the last factor is 1.
        const float t = static_cast<float>(i) / static_cast<float>(moveFrames);
        Move(ScreenOfWorld(from + (to - from) * t));
        Frame();
    }
    Frames(hold);
    Release(ScreenOfWorld(to));
    Frame();
}

void Monkey::TapBlock() {
    const Block* block = RandomBlock("tap");
    if (!block) return;
    const Vector2 at = CentreOfBlock(*block);
    Note("tap block at (" + Number(at.x) + ", " + Number(at.y) + ")");
    // TapAt expects canvas points, so the block's world position goes through the screen to the
    // canvas.
    TapAt(CanvasLayout::ScreenToCanvas(ScreenOfWorld(at)));
}

void Monkey::Wait() {
    static constexpr int kFrames[] = {1, 2, 3, 6, 12, 20, 30, 45, 60, 90, 120, 180};
    // The upper bound is the table's last index and has to change along with its length.
    const int frames = kFrames[Uniform(0, 11)];
    Note("wait " + std::to_string(frames) + " frames");
    Frames(frames);
}

// Waits for a moment between two states, then taps on from there (0 to 2 frames later).
void Monkey::WaitForMoment() {
    const int which = Uniform(0, 5);
    // Drawn before the wait, so the wait's outcome has no influence on it.
    const int after = Uniform(0, 2);
    auto state = [] { return GameManager::Instance()->currentState; };
    switch (which) {
        case 0:
            Note("wait for the last block to leave");
            // Without a board the condition stays false and the wait runs to its limit.
            FramesUntil([] { return Board() && Board()->currentBlockCount == 0; }, 120);
            break;
        case 1:
            Note("wait for the clock to reach 00:00");
            FramesUntil([&] { return state() == GameState::OutOfTimer; }, kLongestWait);
            break;
        case 2:
            Note("wait for the moment before 00:00");
            FramesUntil([] { return GameManager::Instance()->currentGameTime < 0.05f; },
                        kLongestWait);
            break;
        case 3:
            Note("wait for the win screen");
            FramesUntil([] { return Screens().uiGameSuccess->IsShown(); }, 180);
            break;
        case 4:
            Note("wait for a dialog over the level");
            // Takes a full snapshot for each test, which keeps the meaning of a covered level in
            // one place.
            FramesUntil([this] { return Observe().levelCovered; }, 120);
            break;
        default:
            Note("wait for the next level or home");
            FramesUntil(
                [&] { return state() == GameState::Playing || state() == GameState::InHome; }, 240);
            break;
    }
    Frames(after);
}

// Sends the reward whether or not a video was asked for. A second one follows in its own frame, so
// the referee judges the repeat separately.
void Monkey::DeliverReward() {
    const int count = Chance(0.25) ? 2 : 1;
    Note(count == 2 ? "the host sends a video's reward twice" : "the host sends a video's reward");
    for (int i = 0; i < count && !Stopped(); ++i) {
        // Looked up anew for each delivery, since the frame after the first can change which
        // button is waiting or destroy it.
        const auto* asker = static_cast<const Button*>(Object::Find(referee_.PendingVideoButton()));
        next_.rewardDelivered = true;
        // Recorded before the message goes out, because the reward may close the dialog the button
        // is on. With no button found it is false.
        next_.rewardRequesterUp = asker && TakesTap(*asker, CentreOf(asker->gameObject()));
        Line("call Host.Send RewardNode RewardSuccess");
        HostActivity::SendMessage("RewardNode", "RewardSuccess", "");
        Frame();
    }
}

void Monkey::MoveClock() {
    int64_t seconds = 0;
    const std::optional<int64_t> start = last_.heartTimerStart;
    if (start && Chance(0.5)) {
        // To the second the hearts come back, or the second before.
        seconds = std::max<int64_t>(
            0, *start + MonkeyReferee::kHeartRecovery - last_.now - (Chance(0.5) ? 0 : 1));
    } else {
        static constexpr int64_t kSeconds[] = {1, 30, 300, 900, 1799, 1800, 4000};
        seconds = kSeconds[Uniform(0, 6)];
    }
    Note("the clock moves on " + std::to_string(seconds) + " s");
    Line("clock +" + std::to_string(seconds));
    backend_.AdvanceClock(static_cast<double>(seconds));
    Frame();
}

// The fixture has few levels: past the last one the player starts over from the first, as
// if reinstalled with the same saves.
void Monkey::WrapAroundLevels() {
    GameManager& game = *GameManager::Instance();
    const LevelManager* levels = LevelManager::Instance();
    // Acts only on the home screen, so a level in play is left alone. With three levels, level 4
    // goes back to 1 while level 3 stays.
    if (game.currentState != GameState::InHome || !levels ||
        static_cast<size_t>(game.GetCurrentLevel()) <= levels->LevelCount()) {
        return;
    }
    Note("past the last level: back to level 1");
    Line("call GameManager.SaveCurrentLevel 1");
    // No frame runs here, so the referee first sees the new level after the next frame of the
    // step.
    game.SaveCurrentLevel(1);
}

std::string Monkey::Script(const std::string& levelsFolder) const {
    std::string text = "# The monkey's run with seed " + std::to_string(options_.seed) +
                       ". Replays with\n#   huegates script --scene Game --levels " + levelsFolder +
                       " --now " + std::to_string(options_.now) + " --seed " +
                       std::to_string(options_.seed) + " THIS_FILE\n";
    for (const std::string& line : script_) text += line + "\n";
    // Frames run since the last written line are added to the text without resetting the count, so
    // the script can be asked for at any time without changing the run.
    if (pendingFrames_ > 0) text += "frames " + std::to_string(pendingFrames_) + "\n";
    text += "dump\n";
    return text;
}

}  // namespace hg::test
