#pragma once

namespace shopfloor::testing {

// Clears every static event of the game, the catalogue's links and the long-press time, and
// forgets every registered singleton instance. Every game test executable runs it after each
// test (GameStaticReset.cpp), so a handler a failed test left behind never reaches the next one.
void ResetGameStatics();

} // namespace shopfloor::testing
