#pragma once

namespace shopfloor {

// The kinds of sound, one bank each; the value of each clip enumeration is the clip's index in
// its bank's authored list.
enum class ClipType { MUSIC = 0, WALK = 1, PLAYER = 2, GAMEPLAY = 3, UI_EFFECT = 4, WEAPON_SHOOT = 5, DESIGNING = 6 };

enum class MusicType { DEFAULT = 0, LEVEL1 = 1 };

enum class PlayerWalk { STEP_1 = 0, STEP_2 = 1 };

enum class PlayerEffect {
    OPEN = 0,
    THROW = 1,
    PUT_ON_SHELF = 2,
    DROP = 3,
    SCAN = 4,
    CASHIER_DRAWER = 5,
    PAYMENT_OK = 6,
    PAYMENT_WRONG = 7,
    BILL = 8,
    COIN = 9,
    PICK_UP = 10,
    TERMINAL_START = 11
};

enum class GameplayEffect { PUT_ON_CHECKOUT = 0, TUTORIAL_DONE = 1, DOOR = 2 };

enum class UIClipType { TERMINAL_CLICK = 0, CLICK = 1, SHOW_SHOP = 2, NOTIFICATION = 3, COMPLETED = 4, WRONG = 5 };

enum class DesigningEffect { HAMMER_HIT = 0, WALL_DESTROY = 1, TROWEL = 2, ROLLER = 3, PHOTO = 4 };

const char* ClipTypeName(ClipType type);

} // namespace shopfloor
