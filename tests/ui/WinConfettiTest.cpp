// The win screen's confetti are widgets thrown over its dim, not particles under it.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/GameManager.h"
#include "game/support/GameScene.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/CanvasLayout.h"
#include "platform/ui/RectTransform.h"
#include "ui/UIConfetti.h"
#include "ui/UIManager.h"

namespace hg::test {
namespace {

// Both tests go through Win, then look at the two confetti widgets that the win screen holds, so
// they see the throw that a real win sets off.
class WinConfettiTest : public GameSceneTest {
  protected:
    // Level 1 of tests/data/loop: its one block lies across its gate, and a tap sends it out.
    void Win() {
        Game().LoadGame();
        Frames(1);
        Drag({0, 0.5f}, {0, 0.5f}, 1);
        RunFor(1.5);
        // A failed ASSERT leaves only this method, so the tests wrap Win in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_TRUE(Screens().uiGameSuccess->IsShown());
    }
    std::vector<UIConfetti*> Confetti() const {
        const UIGameSuccess& success = *Screens().uiGameSuccess;
        return {success.confetti1.Get(), success.confetti2.Get()};
    }
    // The draw order's place of each object from the win screen's dim on.
    static int PlaceOf(const GameObject& wanted) {
        int place = 0, found = -1;
        // The count goes up for each object visited, so of two objects the one drawn later has the
        // higher place. An object the visit does not reach keeps -1.
        CanvasLayout::VisitInDrawOrder([&](const GameObject& object) {
            if (&object == &wanted) found = place;
            ++place;
        });
        return found;
    }
};

TEST_F(WinConfettiTest, TheConfettiFlyOverTheWinScreensDimAndAreGoneAfterTheirFlight) {
    ASSERT_NO_FATAL_FAILURE(LoadAndStart("../loop"));
    ASSERT_NO_FATAL_FAILURE(Win());
    const Transform* dim = Screens().uiGameSuccess->transform().Find("Dim");
    ASSERT_NE(dim, nullptr);
    const int dimPlace = PlaceOf(dim->gameObject());
    float highest = -1e9f;
    for (UIConfetti* confetti : Confetti()) {
        ASSERT_NE(confetti, nullptr);
        EXPECT_TRUE(confetti->IsPlaying());
        ASSERT_FALSE(confetti->Pieces().empty());
        for (const Ref<GameObject>& piece : confetti->Pieces()) {
            ASSERT_TRUE(piece);
            EXPECT_TRUE(piece->activeInHierarchy());
            EXPECT_GT(PlaceOf(*piece), dimPlace) << "drawn after the dim, so over it";
            EXPECT_GT(CanvasLayout::AlphaOf(*piece), 0);
            highest = std::max(highest, piece->GetComponent<RectTransform>()->anchoredPosition.y);
        }
    }
    EXPECT_GT(highest, 500) << "thrown well up the screen";

    RunFor(4);
    for (UIConfetti* confetti : Confetti()) {
        EXPECT_FALSE(confetti->IsPlaying());
        // The piece's own flag is read, not its state in the hierarchy, so each piece must have
        // been turned off itself and not merely hidden with its parent. The pieces must still
        // exist here, since a later win throws them again.
        for (const Ref<GameObject>& piece : confetti->Pieces()) EXPECT_FALSE(piece->activeSelf());
    }
}

TEST_F(WinConfettiTest, ALaterWinThrowsTheSamePiecesAgain) {
    ASSERT_NO_FATAL_FAILURE(LoadAndStart("../loop"));
    ASSERT_NO_FATAL_FAILURE(Win());
    // The count after the first win is the measure for the second: a throw that added new pieces
    // to the old ones would raise it.
    const size_t made = Confetti()[0]->Pieces().size();
    Screens().uiGameSuccess->OnHomeClicked();
    // This is the time in which the other test sees the flight end, so the IsPlaying check below
    // speaks for the second throw and not for what is left of the first.
    RunFor(4);
    ASSERT_NO_FATAL_FAILURE(Win());
    EXPECT_EQ(Confetti()[0]->Pieces().size(), made);
    EXPECT_TRUE(Confetti()[0]->IsPlaying());
}

}  // namespace
}  // namespace hg::test
