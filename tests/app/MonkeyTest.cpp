// A random player on the real "Game" scene, over three small levels (tests/data/monkey: one
// block against its gate, the same with less time, and five blocks in two colours), checking
// after every frame that nothing is earned, spent or skipped that the player did not do.
//
// A failure names the seed, the broken rule and the last steps, and writes the whole run as
// a scenario script that replays it with `huegates script`. HG_MONKEY_SEED and
// HG_MONKEY_STEPS run one seed for longer: HG_MONKEY_SEED=7 HG_MONKEY_STEPS=20000
// app_tests --gtest_filter='*Monkey*' --gtest_also_run_disabled_tests.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "app/monkey/Monkey.h"
#include "game/support/GameScene.h"
#include "platform/core/Clock.h"

namespace hg::test {
namespace {

// About 1.5 s a seed in a Release build, about a minute in the Debug build with the sanitizers.
constexpr int kSteps = 2000;

int StepsToRun() {
    const char* steps = std::getenv("HG_MONKEY_STEPS");
    return steps ? std::atoi(steps) : kSteps;
}

struct MonkeyCase {
    uint64_t seed = 1;
    bool host = true;
};

std::string CaseName(const MonkeyCase& monkey) {
    return "seed" + std::to_string(monkey.seed) + (monkey.host ? "_host" : "_desktop");
}
std::string TestName(const testing::TestParamInfo<MonkeyCase>& info) {
    return CaseName(info.param);
}
// Named in messages, not shown as the record's bytes.
void PrintTo(const MonkeyCase& monkey, std::ostream* out) {
    *out << CaseName(monkey);
}

class MonkeyRun : public GameSceneTest {
  protected:
    void TearDown() override {
        GameSceneTest::TearDown();
        Clock::UseReal();
    }

    void RunMonkey(MonkeyOptions options) {
        Monkey::Prepare(backend, options);
        ASSERT_NO_FATAL_FAILURE(LoadAndStart("../monkey"));
        Monkey monkey(backend, options);
        const std::optional<std::string> failure = monkey.Run();
        const std::filesystem::path script =
            std::filesystem::temp_directory_path() /
            ("huegates-monkey-seed" + std::to_string(options.seed) + ".hgs");
        if (failure) {
            std::ofstream(script) << monkey.Script(std::string(HG_TEST_DATA) + "/monkey");
        }
        EXPECT_FALSE(failure) << *failure << "\n  the whole run: " << script.string();
        for (size_t i = 1; i < monkey.Broken().size(); ++i) ADD_FAILURE() << monkey.Broken()[i];
        // A run that never won nor ran out of time would prove little.
        if (!failure && options.steps >= kSteps) {
            EXPECT_GT(monkey.referee().wins(), 0) << "the monkey never won a level";
            EXPECT_GT(monkey.referee().timeOuts(), 0) << "the monkey never ran out of time";
        }
    }
};

class MonkeyTest : public MonkeyRun, public testing::WithParamInterface<MonkeyCase> {};

TEST_P(MonkeyTest, KeepsEveryRuleOfWhatThePlayerEarns) {
    MonkeyOptions options;
    options.seed = GetParam().seed;
    options.host = GetParam().host;
    options.steps = StepsToRun();
    RunMonkey(options);
}

// Each of these seeds breaks a rule on the game as it stands; remove DISABLED_ once these
// faults are mended, and the monkey guards them from then on. On main as of this change all
// three break one rule: the last block leaves while the pause dialog is open (or just before
// it opens), and its quit takes the player home with the won level unpaid:
//   seed1_host at step 256, seed2_host at step 295, seed3_desktop at step 37.
// If quitting a won level from the pause dialog is to turn its reward down, as the win
// screen's home button does, that is the PauseQuit case of MonkeyReferee::Apply.
INSTANTIATE_TEST_SUITE_P(DISABLED_UntilTheFaultsAreMended, MonkeyTest,
                         testing::Values(MonkeyCase{1, true}, MonkeyCase{2, true},
                                         MonkeyCase{3, false}),
                         TestName);

// One seed from the environment (HG_MONKEY_SEED; HG_MONKEY_DESKTOP=1 for no host), to replay
// a run or hunt with other seeds.
TEST_F(MonkeyRun, DISABLED_TheSeedGiven) {
    const char* seed = std::getenv("HG_MONKEY_SEED");
    if (!seed) GTEST_SKIP() << "set HG_MONKEY_SEED";
    MonkeyOptions options;
    options.seed = std::strtoull(seed, nullptr, 10);
    options.host = std::getenv("HG_MONKEY_DESKTOP") == nullptr;
    options.steps = StepsToRun();
    // HG_MONKEY_KEEP_GOING=1: every broken rule of the run, not only the first.
    options.keepGoing = std::getenv("HG_MONKEY_KEEP_GOING") != nullptr;
    RunMonkey(options);
}

}  // namespace
}  // namespace hg::test
