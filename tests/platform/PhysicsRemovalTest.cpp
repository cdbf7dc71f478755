#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"

namespace hg {
namespace {

// A board of this many blocks (a 245 x 245 board) took minutes to clear when each removal
// scanned every body and collider; removal that takes constant time clears it in well under
// a second, so this finishes far inside the test's time limit only when removal is constant.
constexpr int kSide = 245;

class PhysicsRemovalTest : public testing::Test {
  protected:
    void SetUp() override { Engine::Get().ResetForTest(); }
    void TearDown() override { Engine::Get().ResetForTest(); }
};

TEST_F(PhysicsRemovalTest, ALargeBoardOfBodiesIsClearedAndQueriesSeeWhatIsLeft) {
    std::vector<GameObject*> blocks;
    blocks.reserve(static_cast<size_t>(kSide) * kSide);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            GameObject* block = GameObject::Create("Block");
            block->transform().localPosition = {static_cast<float>(x), static_cast<float>(y), 0};
            auto* body = block->AddComponent<Rigidbody2D>();
            body->bodyType = RigidbodyType2D::Static;
            block->AddComponent<BoxCollider2D>()->size = {0.9f, 0.9f};
            blocks.push_back(block);
        }
    }
    Engine::Get().Frame(1.0 / 60);
    ASSERT_NE(Physics2D::OverlapPoint({3, 3}), nullptr);
    // Every block but the last goes, in one frame, as a board's do when a level ends.
    for (size_t i = 0; i + 1 < blocks.size(); ++i) Destroy(blocks[i]);
    Engine::Get().Frame(1.0 / 60);
    EXPECT_EQ(Physics2D::OverlapPoint({3, 3}), nullptr) << "a removed block is still hit";
    const float last = static_cast<float>(kSide - 1);
    const BoxCollider2D* left = Physics2D::OverlapPoint({last, last});
    ASSERT_NE(left, nullptr) << "the block that stayed is not hit";
    EXPECT_EQ(&left->gameObject(), blocks.back());
}

}  // namespace
}  // namespace hg
