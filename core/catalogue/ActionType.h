/*
 * Numbers the context actions that an ActionData record carries and that the registration in
 * ActionData.cpp ties to their text names.
 */
#pragma once

namespace shopfloor {

// The context actions the interaction system offers on objects.
enum class ActionType {
    // Values are written out from 0 to 34 without a gap, so reordering lines changes no number;
    // the next free one is 35.
    PICK_UP = 0,
    THROW = 1,
    OPEN = 2,
    CLOSE = 3,
    PUT_ON = 4,
    PLACE = 5,
    USE = 6,
    TRASH = 7,
    SET_PRICE = 8,
    OPEN_SHOP = 9,
    LEAVE = 10,
    ROTATE_LEFT = 11,
    ROTATE_RIGHT = 12,
    MOVE = 13,
    REPAIR = 14,
    CLEAN = 15,
    TALK = 16,
    OPEN_STORAGE = 17,
    PICK_UP_FROM_SHELF = 18,
    PICK_UP_FROM_SHELF_TO_OPEN = 19,
    START_COOKING = 20,
    PICKUP_COOKED_PRODUCTS = 21,
    HIDE_TO_ALBUM = 22,
    SIT_TO_PLAY = 23,
    START_SHOOTING = 24,
    PACK = 25,
    SELL = 26,
    FIX_DIRTY = 27,
    CHANGE_FLOOR = 28,
    START_TATTOOING = 29,
    HOLD_TO_PAINT = 30,
    HOLD_TO_CHANGE = 31,
    HOLD_TO_REMOVE = 32,
    HOLD_TO_PICK_UP = 33,
    TAP_TO_EXIT = 34,
};

} // namespace shopfloor
