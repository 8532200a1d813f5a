/*
 * Registers three of the designer-job enumerations with the engine by name and turns the fourth,
 * the task types, into text with a plain switch. The registrations are initialisers of
 * namespace-scope constants, so they run during static initialisation without being called from
 * anywhere. The names are written out by hand beside the enumerators, so a new or renamed
 * enumerator has to be carried over here as well.
 */
#include "designer/DesignerJobTypes.h"

#include "engine/content/Registration.h"

namespace shopfloor {

namespace {
using R = DesignerJobRoomType;
// Pairs each text with its enumerator, for example "LivingRoom" with 4. An enumerator left out of
// the table would still compile but would have no name registered here.
const bool roomTypes = engine::RegisterEnum<R>("DesignerJobRoomType",
                                               {{"Bedroom", R::Bedroom},
                                                {"Bathroom", R::Bathroom},
                                                {"Hall", R::Hall},
                                                {"Kitchen", R::Kitchen},
                                                {"LivingRoom", R::LivingRoom},
                                                {"RoomWithKitchenette", R::RoomWithKitchenette},
                                                {"Garage", R::Garage}});
using S = ColorShade;
// Each row carries its own enumerator, so the numbers come from the header and not from the
// position in the table: "Orange" gives 6.
const bool shades = engine::RegisterEnum<S>("ColorShade", {{"White", S::White},
                                                           {"Black", S::Black},
                                                           {"Red", S::Red},
                                                           {"Green", S::Green},
                                                           {"Blue", S::Blue},
                                                           {"Yellow", S::Yellow},
                                                           {"Orange", S::Orange},
                                                           {"Purple", S::Purple}});
using F = DesignerJobFurnitureTypes;
// All seventeen kinds have a row, from Misc (0) to Bedstool (16). The compiler does not compare
// the text with the enumerator, so two swapped names would go unnoticed.
const bool furnitureTypes = engine::RegisterEnum<F>("DesignerJobFurnitureTypes", {{"Misc", F::Misc},
                                                                                  {"Picture", F::Picture},
                                                                                  {"Plant", F::Plant},
                                                                                  {"Carpet", F::Carpet},
                                                                                  {"Table", F::Table},
                                                                                  {"Fridge", F::Fridge},
                                                                                  {"Couch", F::Couch},
                                                                                  {"TV", F::TV},
                                                                                  {"Sidetable", F::Sidetable},
                                                                                  {"Vase", F::Vase},
                                                                                  {"Cabinet", F::Cabinet},
                                                                                  {"Chandelier", F::Chandelier},
                                                                                  {"Shelf", F::Shelf},
                                                                                  {"CoffeeTable", F::CoffeeTable},
                                                                                  {"Chair", F::Chair},
                                                                                  {"Bed", F::Bed},
                                                                                  {"Bedstool", F::Bedstool}});
} // namespace

// The switch has no default case, which lets a compiler warn when a new task type has no name. The
// results are string literals: they live as long as the program and must not be freed.
const char* ToString(DesignerTaskTypes type) {
    switch (type) {
    case DesignerTaskTypes::PaintWalls: return "PaintWalls";
    case DesignerTaskTypes::ChangeFloors: return "ChangeFloors";
    case DesignerTaskTypes::RemoveOldFurniture: return "RemoveOldFurniture";
    case DesignerTaskTypes::OrderAndPlaceNewFurniture: return "OrderAndPlaceNewFurniture";
    case DesignerTaskTypes::DestroyInternalWall: return "DestroyInternalWall";
    }
    // Reached only by a number cast from outside the enumeration, such as 5; the caller then gets
    // an empty text and not a null pointer.
    return "";
}

} // namespace shopfloor
