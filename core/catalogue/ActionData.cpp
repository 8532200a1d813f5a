/*
 * Makes the action enum and the action record known to the content system while static objects are
 * initialised. Objects in one source file are initialised in the order they stand, so the enum's
 * names are registered before the record whose actionType uses them.
 */
#include "core/catalogue/ActionData.h"

#include "engine/content/Registration.h"

namespace shopfloor {

namespace {
// The texts are keys of their own, not derived from the enumerators: renaming an enumerator leaves
// its text as it was. The list is written by hand, so an action added to ActionType needs a pair
// here too.
const bool actionTypes = engine::RegisterEnum<ActionType>(
    "ActionType",
    {
     {"PICK_UP", ActionType::PICK_UP},
     {"THROW", ActionType::THROW},
     {"OPEN", ActionType::OPEN},
     {"CLOSE", ActionType::CLOSE},
     {"PUT_ON", ActionType::PUT_ON},
     {"PLACE", ActionType::PLACE},
     {"USE", ActionType::USE},
     {"TRASH", ActionType::TRASH},
     {"SET_PRICE", ActionType::SET_PRICE},
     {"OPEN_SHOP", ActionType::OPEN_SHOP},
     {"LEAVE", ActionType::LEAVE},
     {"ROTATE_LEFT", ActionType::ROTATE_LEFT},
     {"ROTATE_RIGHT", ActionType::ROTATE_RIGHT},
     {"MOVE", ActionType::MOVE},
     {"REPAIR", ActionType::REPAIR},
     {"CLEAN", ActionType::CLEAN},
     {"TALK", ActionType::TALK},
     {"OPEN_STORAGE", ActionType::OPEN_STORAGE},
     {"PICK_UP_FROM_SHELF", ActionType::PICK_UP_FROM_SHELF},
     {"PICK_UP_FROM_SHELF_TO_OPEN", ActionType::PICK_UP_FROM_SHELF_TO_OPEN},
     {"START_COOKING", ActionType::START_COOKING},
     {"PICKUP_COOKED_PRODUCTS", ActionType::PICKUP_COOKED_PRODUCTS},
     {"HIDE_TO_ALBUM", ActionType::HIDE_TO_ALBUM},
     {"SIT_TO_PLAY", ActionType::SIT_TO_PLAY},
     {"START_SHOOTING", ActionType::START_SHOOTING},
     {"PACK", ActionType::PACK},
     {"SELL", ActionType::SELL},
     {"FIX_DIRTY", ActionType::FIX_DIRTY},
     {"CHANGE_FLOOR", ActionType::CHANGE_FLOOR},
     {"START_TATTOOING", ActionType::START_TATTOOING},
     {"HOLD_TO_PAINT", ActionType::HOLD_TO_PAINT},
     {"HOLD_TO_CHANGE", ActionType::HOLD_TO_CHANGE},
     {"HOLD_TO_REMOVE", ActionType::HOLD_TO_REMOVE},
     {"HOLD_TO_PICK_UP", ActionType::HOLD_TO_PICK_UP},
     {"TAP_TO_EXIT", ActionType::TAP_TO_EXIT}});
// Each field pairs a text name with a member pointer, so renaming a member in C++ need not change
// the name that assets use.
const auto registration = engine::RegisterDataAsset<ActionData>("ActionData")
                              .Field("actionType", &ActionData::actionType)
                              .Field("actionName", &ActionData::actionName)
                              .Field("buttonSprite", &ActionData::buttonSprite);
} // namespace

} // namespace shopfloor
