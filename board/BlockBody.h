#pragma once

namespace hg {

class Rigidbody2D;

// The settings of a block's physics body in the two ways the board uses it.

// At rest: it neither moves nor turns nor falls, and other bodies stop against it.
void MakeResting(Rigidbody2D& body);

// Dragged: moved by its velocity and MovePosition, stopped by walls, gates and resting blocks,
// never turning, never asleep, and checked continuously so a fast drag cannot pass through a
// wall.
void MakeDragged(Rigidbody2D& body);

}  // namespace hg
