#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace hg {

template <class T>
class FieldTable;
class GameObject;
struct Sprite;

// Confetti on the canvas. Play throws `pieceCount` pieces of `pieceSprite` from the centre of
// this widget's rectangle, in a cone of `spreadAngle` degrees around `direction`, each tinted
// with the next of `colors`; they fall with `gravity` (canvas units a second squared) against
// `drag`, flutter
// as a turning strip of paper does, and fade over the last third of their `lifetime`. Being
// widgets, they are drawn in the canvas's order: over what comes before this object (a
// screen's dim) and under what comes after. They run on game time; the pieces are made once
// and reused by every later burst.
class UIConfetti final : public Component {
  public:
    std::shared_ptr<const Sprite> pieceSprite;
    int32_t pieceCount = 40;
    std::vector<Color> colors;
    Vector2 pieceSize{44, 24};
    Vector2 direction{0, 1};
    float spreadAngle = 60;
    // Canvas units a second; each piece's speed, lifetime and size vary downward by up to
    // `randomness` (0..1).
    float startSpeed = 5000;
    float lifetime = 3.2f;
    float gravity = 900;
    // How fast the air slows a piece (a share of its speed a second): paper rises fast, then
    // drifts down.
    float drag = 2.5f;
    float randomness = 0.45f;

    static void Describe(FieldTable<UIConfetti>& fields);

    // Clears what is still falling and throws a new burst.
    void Play();
    void Stop();
    bool IsPlaying() const { return live_ > 0; }
    // The piece objects, live or not, in the order they were made.
    const std::vector<Ref<GameObject>>& Pieces() const { return pieces_; }

  protected:
    void Update() override;

  private:
    struct Flight {
        Vector2 position{};
        Vector2 velocity{};
        Vector2 size{};
        float age = 0;
        float lifetime = 1;
        float flutter = 0;  // turns a second
        Color color{};
    };

    void MakePieces();
    Flight Throw(int32_t index) const;
    void Place(GameObject& piece, const Flight& flight) const;
    float Varied(float value) const;

    std::vector<Ref<GameObject>> pieces_;
    std::vector<Flight> flights_;
    int32_t live_ = 0;
};

}  // namespace hg
