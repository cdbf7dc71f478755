/*
 * Throws a burst of paper pieces and moves them frame by frame. Play makes the piece objects if
 * there are none, gives each a random Flight and places it; Update then ages and moves the flights
 * and hides pieces whose time is up. pieces_ and flights_ are matched by index, so their order
 * must stay the same. live_ counts the pieces in flight, and at zero Update returns at once.
 */
#include "ui/UIConfetti.h"

#include <algorithm>
#include <cmath>

#include "platform/assets/FieldTable.h"
#include "platform/core/Clock.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace hg {
namespace {

constexpr float kFadeShare = 1.0f / 3;
constexpr float kTwoPi = 6.2831853f;

}  // namespace

void UIConfetti::Describe(FieldTable<UIConfetti>& fields) {
    fields.Add("pieceSprite", &UIConfetti::pieceSprite);
    fields.Add("pieceCount", &UIConfetti::pieceCount);
    fields.Add("colors", &UIConfetti::colors);
    fields.Add("pieceSize", &UIConfetti::pieceSize);
    fields.Add("direction", &UIConfetti::direction);
    fields.Add("spreadAngle", &UIConfetti::spreadAngle);
    fields.Add("startSpeed", &UIConfetti::startSpeed);
    fields.Add("lifetime", &UIConfetti::lifetime);
    fields.Add("gravity", &UIConfetti::gravity);
    fields.Add("drag", &UIConfetti::drag);
    fields.Add("randomness", &UIConfetti::randomness);
}

void UIConfetti::Play() {
    // Later bursts reuse these objects, so a changed pieceCount or pieceSprite has no effect after
    // the first burst, while pieceSize, colors and the motion fields are read again by Throw.
    if (pieces_.empty()) MakePieces();
    flights_.clear();
    live_ = 0;
    for (int32_t i = 0; i < static_cast<int32_t>(pieces_.size()); ++i) {
        // Added even if the piece object is gone, so later flights keep the index of their pieces.
        flights_.push_back(Throw(i));
        if (GameObject* piece = pieces_[static_cast<size_t>(i)].Get()) {
            Place(*piece, flights_.back());
            piece->SetActive(true);
            ++live_;
        }
    }
}

void UIConfetti::Stop() {
    for (const Ref<GameObject>& piece : pieces_) {
        if (piece) piece->SetActive(false);
    }
    flights_.clear();
    live_ = 0;
}

void UIConfetti::MakePieces() {
    // A negative count makes no pieces.
    const int32_t count = std::max(pieceCount, 0);
    for (int32_t i = 0; i < count; ++i) {
        GameObject* piece = GameObject::Create("Piece", &transform());
        RectTransform* rect = piece->AddComponent<RectTransform>();
        rect->sizeDelta = pieceSize;
        Image* image = piece->AddComponent<Image>();
        image->sprite = pieceSprite;
        // The pieces must not catch presses meant for the widgets under them.
        image->raycastTarget = false;
        piece->SetActive(false);
        pieces_.emplace_back(piece);
    }
}

// Varies downward: with randomness 0.45, a startSpeed of 5000 gives speeds between 2750 and 5000.
float UIConfetti::Varied(float value) const {
    return value * (1 - math::Clamp01(randomness) * Random::Value());
}

UIConfetti::Flight UIConfetti::Throw(int32_t index) const {
    const Vector2 base = direction.Normalized();
    const float spread = std::clamp(spreadAngle, 0.0f, 360.0f) * math::kDeg2Rad;
    // The spread is centred on the direction: straight up with 60 degrees gives angles from 60 to
    // 120.
    const float angle = std::atan2(base.y, base.x) + (Random::Value() - 0.5f) * spread;
    Flight flight;
    flight.velocity = Vector2{std::cos(angle), std::sin(angle)} * Varied(startSpeed);
    // The floor keeps the lifetime above zero, since Place divides by a share of it.
    flight.lifetime = std::max(Varied(lifetime), 0.05f);
    // One factor for both sides keeps the piece's proportions.
    const float scale = Varied(1);
    flight.size = pieceSize * scale;
    flight.flutter = 0.8f + 1.6f * Random::Value();
    flight.age = 0;
    // Colours repeat in order: with three, piece 4 takes colors[1]. The empty check also prevents
    // a modulo by zero.
    flight.color =
        colors.empty() ? Color::White() : colors[static_cast<size_t>(index) % colors.size()];
    return flight;
}

void UIConfetti::Update() {
    if (live_ == 0) return;
    const float dt = Time::deltaTime();
    // Counted afresh below, so a piece hidden or destroyed from outside drops out too.
    live_ = 0;
    for (size_t i = 0; i < flights_.size() && i < pieces_.size(); ++i) {
        GameObject* piece = pieces_[i].Get();
        if (!piece || !piece->activeSelf()) continue;
        Flight& flight = flights_[i];
        flight.age += dt;
        if (flight.age >= flight.lifetime) {
            piece->SetActive(false);
            continue;
        }
        flight.velocity.y -= gravity * dt;
        // Exponential decay slows pieces alike at any frame rate: drag 2.5 leaves about 8% of the
        // speed after a second. With gravity 900 the fall settles near 360 units a second.
        flight.velocity = flight.velocity * std::exp(-drag * dt);
        flight.position = flight.position + flight.velocity * dt;
        Place(*piece, flight);
        ++live_;
    }
}

void UIConfetti::Place(GameObject& piece, const Flight& flight) const {
    if (RectTransform* rect = piece.GetComponent<RectTransform>()) {
        rect->anchoredPosition = flight.position;
        // A strip turning over shows its width from full to edge-on and back.
        const float turn = std::cos(kTwoPi * flight.flutter * flight.age);
        // The width stops at 15%, so a 44-unit strip seen edge-on is still 6.6 wide and does not
        // vanish.
        rect->sizeDelta = {flight.size.x * std::max(std::fabs(turn), 0.15f), flight.size.y};
    }
    if (Image* image = piece.GetComponent<Image>()) {
        const float fadeFrom = flight.lifetime * (1 - kFadeShare);
        // With a lifetime of 3.2 the fade starts at about 2.13 s and is half done at about 2.67 s.
        // It multiplies the colour's own alpha.
        const float fade = flight.age <= fadeFrom
                               ? 1
                               : 1 - (flight.age - fadeFrom) / (flight.lifetime * kFadeShare);
        image->color = {flight.color.r, flight.color.g, flight.color.b,
                        flight.color.a * math::Clamp01(fade)};
    }
}

}  // namespace hg
