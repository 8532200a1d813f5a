#pragma once

namespace shopfloor {

enum class DesignerJobRoomType { Bedroom = 0, Bathroom = 1, Hall = 2, Kitchen = 3, LivingRoom = 4, RoomWithKitchenette = 5, Garage = 6 };

// The family a paint colour belongs to.
enum class ColorShade { White = 0, Black = 1, Red = 2, Green = 3, Blue = 4, Yellow = 5, Orange = 6, Purple = 7 };

// The kind of an old furniture piece of a job house.
enum class DesignerJobFurnitureTypes {
    Misc = 0,
    Picture = 1,
    Plant = 2,
    Carpet = 3,
    Table = 4,
    Fridge = 5,
    Couch = 6,
    TV = 7,
    Sidetable = 8,
    Vase = 9,
    Cabinet = 10,
    Chandelier = 11,
    Shelf = 12,
    CoffeeTable = 13,
    Chair = 14,
    Bed = 15,
    Bedstool = 16
};

// The kinds of work of a designer job.
enum class DesignerTaskTypes { PaintWalls = 0, ChangeFloors = 1, RemoveOldFurniture = 2, OrderAndPlaceNewFurniture = 3, DestroyInternalWall = 4 };
// The value's name ("PaintWalls"); "" outside the enumeration.
const char* ToString(DesignerTaskTypes type);

} // namespace shopfloor
