#pragma once

namespace shopfloor {

// How well a piece of work came out; the store client's emoticon takes the same values.
enum class Quality { Bad = 0, Good = 1, Awesome = 2 };

} // namespace shopfloor
