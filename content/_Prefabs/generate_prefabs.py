#!/usr/bin/env python3
"""Writes the templates of the store's furniture, decorations, cardboxes, products and the price
label from the catalogue (../catalogue): geometry, colliders on their layers, placement settings,
shelves with a spot layout for every placing type their storage type takes, box spots for the
largest box size, the open and close clips of the boxes, the money pieces of the change
buttons, the client characters with their clips and looks, the cash and cards clients pay with,
and the emoticon effects.

Run from anywhere; the output is the same on every run. Component types and fields the game does
not register (yet) are left out and listed on stderr.
"""
import glob
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "store"))
from store_content import (CONTENT, FLOOR, FLOOR_BIT, IGNORE_RAYCAST, INTERACTABLE, WALL_BIT, block, comp,  # noqa: E402
                           hashed_colour, inline_material, material, mesh, obj, r, report, vec, visual,
                           write_template)

CATALOGUE = os.path.join(CONTENT, "catalogue")
ROTATE_ACTIONS = ["actions/RotateLeft", "actions/RotateRight"]

# Placing types: (across the width, front to back, stacked), and one product's height.
PLACINGS = {
    "Rows5xColumns4xHeight1": (5, 4, 1, 0.18),
    "Rows4xColumns3xHeight1": (4, 3, 1, 0.26),
    "Rows3xColumns3xHeight1": (3, 3, 1, 0.26),
    "Rows4xColumns2xHeight1": (4, 2, 1, 0.2),
    "Placing4x2": (4, 2, 1, 0.07),
    "Placing2x2x3": (2, 2, 3, 0.12),
    "Placing3x2x1": (3, 2, 1, 0.3),
    "Rows1xColumns3xHeight1": (3, 1, 1, 0.12),
    "Rows1xColumns1xHeight5": (1, 1, 5, 0.008),
}


def load_catalogue(kind):
    items = []
    for path in sorted(glob.glob(os.path.join(CATALOGUE, kind, "*.json"))):
        with open(path, encoding="utf-8") as f:
            data = json.load(f)
        data["_path"] = "catalogue/%s/%s" % (kind, os.path.basename(path))
        items.append(data)
    return items


PRODUCTS = load_catalogue("products")
FURNITURE = load_catalogue("furniture")
DECORATIONS = load_catalogue("decorations")


def placings_of(storage):
    """The placing types of the catalogue products kept in this storage type, the most used first
    (the first layout of a shelf is its default)."""
    counts = {}
    for p in PRODUCTS:
        if p.get("storageType", "Shelf") == storage:
            t = p["shelfPlacingType"]
            counts[t] = counts.get(t, 0) + 1
    return sorted(counts, key=lambda t: (-counts[t], list(PLACINGS).index(t)))


# ---------------------------------------------------------------------------------------------
# Shelving units. A unit's front faces its local -z, so a unit unpacked in front of the player
# shows the player its shelves. Each shelf object stands at the top of its board; its spots lie on
# that surface, back row first, so clients take from the front.

class ShelfSpec:
    def __init__(self, name, pos, width, depth, gap, rot=(0, 0, 0)):
        self.name, self.pos, self.width, self.depth, self.gap, self.rot = name, pos, width, depth, gap, rot


def spot_positions(placing, width, depth):
    nx, nz, ny, h = PLACINGS[placing]
    out = []
    for k in range(ny):
        for i in range(nz):
            for j in range(nx):
                x = -width / 2 + (j + 0.5) * width / nx
                z = depth / 2 - (i + 0.5) * depth / nz
                out.append((x, k * (h + 0.004), z))
    return out


def shelf_object(prefix, spec, placings, board_material, n):
    placing_objects = []
    placing_ids = []
    for t in placings:
        pid = "%s%dPlacing%s" % (prefix, n, t)
        spots = spot_positions(t, spec.width, spec.depth)
        spot_objects = [obj("Spot%d" % i, pos=p, id="%s%dSpot%s_%d" % (prefix, n, t, i)) for i, p in enumerate(spots)]
        placing_objects.append(obj("Placing" + t, comps=[comp("ShelfPlacing", id=pid, PlacingType=t,
                                                              spots=["#" + o["id"] for o in spot_objects])],
                                   children=spot_objects))
        placing_ids.append("#" + pid)
    board = visual("Board", (0, -0.015, 0), (spec.width + 0.04, 0.03, spec.depth + 0.04), board_material,
                   renderer_id="%s%dBoardRenderer" % (prefix, n))
    # The label stands clear in front of the board's aim strip (which reaches depth / 2 + 0.04), so
    # the aim finds the label first wherever it shows below the board.
    price = obj("PricePosition", pos=(0, -0.04, -spec.depth / 2 - 0.055), id="%s%dPrice" % (prefix, n))
    # The board and a strip along its front are what the aim finds when stocking; the products
    # standing on it are found before it.
    collider = comp("BoxCollider", size=vec(spec.width, 0.05, spec.depth + 0.06), center=vec(0, -0.02, -0.01))
    # Taps reach a shelf without the aim, so an empty-handed long press can move its unit.
    shelf = comp("Shelf", id="%s%dShelf" % (prefix, n), defaultAction="PUT_ON", needOutline=True,
                 canInteractWithoutAim=True, interactionOnMouseUp=False,
                 ToOutline="#%s%dBoardRenderer" % (prefix, n), ShelfPlacings=placing_ids,
                 productPricePosition="#%s%dPrice" % (prefix, n))
    return obj(spec.name, pos=spec.pos, rot=spec.rot, layer=INTERACTABLE, comps=[collider, shelf],
               children=[board, price] + placing_objects)


def unit_common(data, size, body_center, storage_rot=False):
    """The furniture part of a unit: the body collider (the piece's bounds, ignored by the aim so
    the shelves inside it can be aimed at), the placement settings and the nav obstacle."""
    w, h, d = size
    return [
        comp("BoxCollider", id="body", size=vec(w, h, d), center=vec(*body_center)),
        comp("NavMeshObstacle", shape="Box", center=vec(*body_center), size=vec(w + 0.1, h, d + 0.1), carving=True),
    ]


def furniture_fields(allowed, rotate=True, main="#body", tip="#placingTip", **extra):
    fields = dict(defaultAction="MOVE", AllowedPlacing=allowed, RotateActions=ROTATE_ACTIONS if rotate else [],
                  mainCollider=main, placingAreaTip=tip, checkOnTriggerStay=True, requireInsideShop=True,
                  AddLookDirOffset=True)
    fields.update(extra)
    return {k: v for k, v in fields.items() if v is not None}


def placing_tip(w, d):
    return obj("PlacingAreaTip", pos=(0, 0.01, 0), scale=(w + 0.2, 0.01, d + 0.2), active=False, id="placingTip",
               comps=[mesh(material("PlacingAreaTip"))])


def shelving_unit(name, data, size, groups, frame_parts, frame_material, board_material, counting=None,
                  extra_children=()):
    """groups: [(group name, client position, [ShelfSpec...])]"""
    storage = data["storageType"]
    placings = placings_of(storage)
    w, h, d = size
    children = [placing_tip(w, d)]
    parts = []
    n = 0
    for gname, client_pos, specs in groups:
        shelf_objs = []
        for spec in specs:
            shelf_objs.append(shelf_object("s", spec, placings, board_material, n))
            n += 1
        client = obj("ClientPosition", pos=client_pos, id="client" + gname)
        gid = "group" + gname
        children.append(obj(gname, layer=INTERACTABLE,
                            comps=[comp("ShelvesList", id=gid, Shelves=["#" + s["components"][1]["id"] for s in shelf_objs],
                                        ClientPosition="#client" + gname)],
                            children=[client] + shelf_objs))
        parts.append("#" + gid)
    model = obj("Model", children=[visual(pn, pp, ps, frame_material if pm is None else pm,
                                          renderer_id="mainRenderer" if i == 0 else None)
                                   for i, (pn, pp, ps, pm) in enumerate(frame_parts)])
    children.insert(0, model)
    children.extend(extra_children)
    unit_type = "CountingCupboard" if counting else "Cupboard"
    fields = furniture_fields(FLOOR_BIT, mainRenderer="#mainRenderer", ToOutline="#mainRenderer",
                              furnitureData=data["_path"])
    fields["ShelvesParts"] = parts
    if counting:
        fields.update(counting)
    comps = unit_common(data, size, (0, h / 2, 0)) + [comp(unit_type, id="unit", **fields)]
    return obj(name, layer=IGNORE_RAYCAST, comps=comps, children=children)


def frame_box(w, h, d, t=0.04, back=True):
    """Sides, top, bottom plinth and back panel of a cabinet of outer size w x h x d."""
    parts = [
        ("Back" if back else "Spine", (0, h / 2, d / 2 - t / 2) if back else (0, h / 2, 0), (w, h, t), None),
        ("LeftSide", (-w / 2 + t / 2, h / 2, 0), (t, h, d), None),
        ("RightSide", (w / 2 - t / 2, h / 2, 0), (t, h, d), None),
        ("Top", (0, h - t / 2, 0), (w, t, d), None),
        ("Plinth", (0, 0.05, 0), (w - 2 * t, 0.1, d - 2 * t), None),
    ]
    return parts


def small_shelf(data):
    w, h, d = 1.2, 1.6, 0.5
    specs = [ShelfSpec("Shelf%d" % i, (0, y, -0.015), 1.1, 0.44, 0.46) for i, y in enumerate((0.13, 0.62, 1.11))]
    return shelving_unit("SmallShelf", data, (w, h, d), [("Front", (0, 0, -0.9), specs)], frame_box(w, h, d),
                         material("ShelfFrame"), material("ShelfBoard"))


def large_shelf(data):
    w, h, d = 2.0, 2.0, 1.0
    ys = (0.13, 0.57, 1.01, 1.45)
    front = [ShelfSpec("Shelf%d" % i, (0, y, -0.255), 1.9, 0.44, 0.42) for i, y in enumerate(ys)]
    back = [ShelfSpec("Shelf%d" % (i + 4), (0, y, 0.255), 1.9, 0.44, 0.42, rot=(0, 180, 0)) for i, y in enumerate(ys)]
    parts = frame_box(w, h, d, back=False)
    return shelving_unit("LargeShelf", data, (w, h, d),
                         [("Front", (0, 0, -1.0), front), ("Back", (0, 0, 1.0), back)], parts,
                         material("ShelfFrame"), material("ShelfBoard"))


def fridge_parts(w, h, d):
    parts = frame_box(w, h, d)
    parts.append(("Glass", (0, h / 2, -d / 2 + 0.01), (w - 0.08, h - 0.2, 0.02), material("FridgeGlass")))
    parts.append(("Cooler", (0, h - 0.12, 0), (w - 0.08, 0.16, d - 0.1), material("FridgeTrim")))
    return parts


def fridge(data):
    w, h, d = 1.0, 2.0, 0.7
    ys = (0.15, 0.6, 1.05, 1.5)
    specs = [ShelfSpec("Shelf%d" % i, (0, y, -0.02), 0.9, 0.55, 0.42) for i, y in enumerate(ys)]
    return shelving_unit("Fridge", data, (w, h, d), [("Front", (0, 0, -1.0), specs)], fridge_parts(w, h, d),
                         material("FridgeBody"), material("FridgeShelf"))


def double_fridge(data):
    w, h, d = 2.0, 2.0, 0.7
    ys = (0.15, 0.6, 1.05, 1.5)
    left = [ShelfSpec("Shelf%d" % i, (-0.5, y, -0.02), 0.9, 0.55, 0.42) for i, y in enumerate(ys)]
    right = [ShelfSpec("Shelf%d" % (i + 4), (0.5, y, -0.02), 0.9, 0.55, 0.42) for i, y in enumerate(ys)]
    parts = fridge_parts(w, h, d)
    parts.append(("Divider", (0, h / 2, 0), (0.04, h, d), None))
    return shelving_unit("DoubleFridge", data, (w, h, d),
                         [("Left", (-0.5, 0, -1.0), left), ("Right", (0.5, 0, -1.0), right)], parts,
                         material("FridgeBody"), material("FridgeShelf"))


def coffee_robot(data):
    w, h, d = 1.0, 1.7, 0.6
    specs = [ShelfSpec("Tray%d" % i, (0, y, -0.1), 0.6, 0.3, 0.3) for i, y in enumerate((0.55, 0.88, 1.21))]
    parts = frame_box(w, h, d)
    parts.append(("Machine", (0, 1.55, 0.05), (w - 0.08, 0.22, d - 0.15), material("CoffeeMachine")))
    parts.append(("Nozzles", (0, 1.42, -0.1), (0.5, 0.04, 0.1), material("ShelfFrame")))
    return shelving_unit("CoffeeRobot", data, (w, h, d), [("Front", (0, 0, -0.9), specs)], parts,
                         material("CoffeeBody"), material("ShelfBoard"))


def parking_machine(data):
    w, h, d = 0.7, 1.7, 0.45
    specs = [ShelfSpec("Slot%d" % i, (x, 0.95, -0.08), 0.2, 0.15, 0.3) for i, x in enumerate((-0.16, 0.16))]
    parts = frame_box(w, h, d)
    parts.append(("Display", (0, 1.45, -d / 2 + 0.01), (0.5, 0.25, 0.02), material("Display")))
    counter = obj("CounterText", pos=(0, 1.45, -d / 2 - 0.005), rot=(0, 180, 0),
                  comps=[comp("Text", id="counterText", text="", fontSize=36, richText=True, raycastTarget=False)])
    warning = obj("NoProductsWarning", pos=(0, 1.25, -d / 2 - 0.005), rot=(0, 180, 0),
                  comps=[comp("Text", id="noProductsWarning", text="!", fontSize=48, color=[1, 0.2, 0.2, 1],
                              raycastTarget=False)])
    counting = dict(useCounterText=True, counterText="#counterText", useNoProductsWarning=True,
                    noProductsWarning="#noProductsWarning")
    return shelving_unit("ParkingMachine", data, (w, h, d), [("Front", (0, 0, -0.8), specs)], parts,
                         material("ParkingBody"), material("ShelfFrame"), counting=counting,
                         extra_children=[counter, warning])


def job_chair(data):
    parts = [
        visual("Seat", (0, 0.45, 0), (0.5, 0.08, 0.5), material("ChairFabric"), renderer_id="mainRenderer"),
        visual("Back", (0, 0.8, 0.23), (0.5, 0.6, 0.06), material("ChairFabric")),
        visual("Column", (0, 0.22, 0), (0.08, 0.44, 0.08), material("ShelfFrame")),
        visual("Foot", (0, 0.03, 0), (0.55, 0.06, 0.55), material("ShelfFrame")),
    ]
    icon = obj("WarningIcon", pos=(0, 1.6, 0), active=False, id="warningIcon",
               children=[visual("Sign", (0, 0, 0), (0.12, 0.3, 0.02), material("Warning"))])
    points = [obj("MovePointLeft", pos=(-0.8, 0, -0.2), id="moveLeft"),
              obj("MovePointRight", pos=(0.8, 0, -0.2), id="moveRight"),
              obj("SitPoint", pos=(0, 0.5, 0), id="sitPoint"),
              obj("WorkerPoint", pos=(0, 0, -0.9), rot=(0, 0, 0), id="workerPoint")]
    fields = furniture_fields(FLOOR_BIT, mainRenderer="#mainRenderer", ToOutline="#mainRenderer", needOutline=True,
                              furnitureData=data["_path"], movePoints=["#moveLeft", "#moveRight"], sitPoint="#sitPoint",
                              workerPoint="#workerPoint", warningIcon="#warningIcon")
    comps = [comp("BoxCollider", id="body", size=vec(0.55, 1.1, 0.55), center=vec(0, 0.55, 0)),
             comp("NavMeshObstacle", shape="Box", center=vec(0, 0.55, 0), size=vec(0.6, 1.1, 0.6), carving=True),
             comp("WorkingChairFurniture", **fields)]
    return obj("JobChair", layer=INTERACTABLE, comps=comps,
               children=[obj("Model", children=parts), placing_tip(0.55, 0.55), icon] + points)


# ---------------------------------------------------------------------------------------------
# Decorations: floor pieces face -z like the units; wall pieces face +z, the way the placement
# follower turns them to the wall's normal.

DECORATION_SHAPES = {
    # name: (on the wall, size, parts [(name, pos, size, material)])
    "PottedPlant": (False, (0.45, 0.95, 0.45), [("Pot", (0, 0.18, 0), (0.36, 0.36, 0.36), "Pot"),
                                               ("Leaves", (0, 0.62, 0), (0.45, 0.6, 0.45), "Plant")]),
    "FloorRug": (False, (2.0, 0.02, 1.4), [("Rug", (0, 0.01, 0), (2.0, 0.02, 1.4), "Rug")]),
    "WallPainting": (True, (0.8, 0.6, 0.04), [("Frame", (0, 0, 0), (0.8, 0.6, 0.03), "Wood"),
                                             ("Canvas", (0, 0, 0.017), (0.7, 0.5, 0.005), "Painting")]),
    "StandingLamp": (False, (0.4, 1.7, 0.4), [("Foot", (0, 0.03, 0), (0.4, 0.06, 0.4), "ShelfFrame"),
                                             ("Pole", (0, 0.8, 0), (0.05, 1.5, 0.05), "ShelfFrame"),
                                             ("Shade", (0, 1.55, 0), (0.38, 0.3, 0.38), "LampShade")]),
    "Bench": (False, (1.4, 0.5, 0.45), [("Seat", (0, 0.42, 0), (1.4, 0.06, 0.45), "Wood"),
                                       ("LegLeft", (-0.6, 0.2, 0), (0.08, 0.4, 0.4), "ShelfFrame"),
                                       ("LegRight", (0.6, 0.2, 0), (0.08, 0.4, 0.4), "ShelfFrame")]),
    "NeonSign": (True, (1.0, 0.4, 0.05), [("Board", (0, 0, 0), (1.0, 0.4, 0.02), "ShelfFrame"),
                                         ("Tubes", (0, 0, 0.02), (0.85, 0.25, 0.02), "Neon")]),
    "Aquarium": (False, (1.2, 1.3, 0.5), [("Stand", (0, 0.35, 0), (1.2, 0.7, 0.5), "Wood"),
                                         ("Tank", (0, 1.0, 0), (1.16, 0.6, 0.46), "Water")]),
    "Fountain": (False, (1.3, 1.1, 1.3), [("Basin", (0, 0.2, 0), (1.3, 0.4, 1.3), "Stone"),
                                         ("Column", (0, 0.7, 0), (0.25, 0.8, 0.25), "Stone"),
                                         ("Water", (0, 0.38, 0), (1.15, 0.04, 1.15), "Water")]),
    # The designer furniture that replaces old pieces in job houses.
    "RoundRug": (False, (1.6, 0.02, 1.6), [("Rug", (0, 0.01, 0), (1.6, 0.02, 1.6), "Rug")]),
    "RunnerRug": (False, (0.8, 0.02, 2.2), [("Rug", (0, 0.01, 0), (0.8, 0.02, 2.2), "Rug")]),
    "TripodLamp": (False, (0.5, 1.6, 0.5), [("Legs", (0, 0.7, 0), (0.5, 1.4, 0.5), "Wood"),
                                           ("Shade", (0, 1.45, 0), (0.45, 0.3, 0.45), "LampShade")]),
    "GlobeLamp": (False, (0.4, 1.4, 0.4), [("Pole", (0, 0.6, 0), (0.06, 1.2, 0.06), "ShelfFrame"),
                                          ("Globe", (0, 1.25, 0), (0.4, 0.3, 0.4), "LampShade")]),
    "Sofa": (False, (2.0, 0.85, 0.9), [("Seat", (0, 0.25, 0), (2.0, 0.5, 0.9), "ChairFabric"),
                                      ("Back", (0, 0.6, 0.35), (2.0, 0.5, 0.2), "ChairFabric")]),
    "Loveseat": (False, (1.4, 0.85, 0.85), [("Seat", (0, 0.25, 0), (1.4, 0.5, 0.85), "ChairFabric"),
                                           ("Back", (0, 0.6, 0.33), (1.4, 0.5, 0.2), "ChairFabric")]),
    "RetroFridge": (False, (0.7, 1.5, 0.7), [("Body", (0, 0.75, 0), (0.7, 1.5, 0.7), "FridgeBody"),
                                            ("Handle", (0.3, 0.9, -0.36), (0.04, 0.3, 0.03), "FridgeTrim")]),
    "LandscapePainting": (True, (1.0, 0.7, 0.04), [("Frame", (0, 0, 0), (1.0, 0.7, 0.03), "Wood"),
                                                  ("Canvas", (0, 0, 0.017), (0.9, 0.6, 0.005), "Painting")]),
    "PortraitPainting": (True, (0.5, 0.8, 0.04), [("Frame", (0, 0, 0), (0.5, 0.8, 0.03), "Wood"),
                                                 ("Canvas", (0, 0, 0.017), (0.42, 0.7, 0.005), "Painting")]),
    "FicusPlant": (False, (0.5, 1.5, 0.5), [("Pot", (0, 0.2, 0), (0.4, 0.4, 0.4), "Pot"),
                                           ("Leaves", (0, 0.95, 0), (0.5, 1.1, 0.5), "Plant")]),
    "CactusPot": (False, (0.3, 0.5, 0.3), [("Pot", (0, 0.1, 0), (0.3, 0.2, 0.3), "Pot"),
                                          ("Cactus", (0, 0.35, 0), (0.15, 0.3, 0.15), "Plant")]),
    "Bookcase": (False, (1.0, 1.8, 0.35), [("Frame", (0, 0.9, 0), (1.0, 1.8, 0.35), "Wood"),
                                          ("Books", (0, 0.9, -0.05), (0.9, 1.6, 0.25), "Painting")]),
}


def decoration(name, data):
    on_wall, (w, h, d), parts = DECORATION_SHAPES[name]
    # Wall pieces hang with their back on the wall: the pivot is at their middle, the follower
    # pushes them off by half their depth.
    center = (0, 0, 0) if on_wall else (0, h / 2, 0)
    model = obj("Model", children=[visual(pn, pp, ps, material(pm), renderer_id="mainRenderer" if i == 0 else None)
                                   for i, (pn, pp, ps, pm) in enumerate(parts)])
    children = [model]
    walkable = name in ("FloorRug", "RoundRug", "RunnerRug")
    fields = furniture_fields(WALL_BIT if on_wall else FLOOR_BIT, rotate=not on_wall,
                              tip=None if on_wall else "#placingTip",
                              mainRenderer="#mainRenderer", ToOutline="#mainRenderer", needOutline=True,
                              furnitureData=data["_path"])
    if not on_wall:
        children.append(placing_tip(w, d))
    if name == "StandingLamp":
        children.append(obj("LampLight", pos=(0, 1.5, 0),
                            comps=[comp("Light", lightType="Point", color=[1, 0.9, 0.75], intensity=0.6, range=3)]))
    comps = [comp("BoxCollider", id="body", size=vec(w, h, d), center=vec(*center))]
    if not on_wall and not walkable:
        comps.append(comp("NavMeshObstacle", shape="Box", center=vec(*center), size=vec(w + 0.1, h, d + 0.1),
                          carving=True))
    comps.append(comp("DecorationFurniture", **fields))
    return obj(name, layer=INTERACTABLE, comps=comps, children=children)


# ---------------------------------------------------------------------------------------------
# Cardboxes: the pivot is the box's middle (a box resting on the floor stands at half its height,
# which the saved-height test trusts). The flaps open outwards on the clips "Open" and "Close".

def flap_clip(name, opening):
    angle = 200 if opening else 0
    start = 0 if opening else 200
    return {"name": name, "length": 0.3, "curves": [
        {"path": "FlapLeft", "property": "localEulerAngles", "z": [[0, start], [0.3, angle]]},
        {"path": "FlapRight", "property": "localEulerAngles", "z": [[0, -start], [0.3, -angle]]},
    ]}


def cardbox(name, size, box_type, spots_count, extra_fields):
    w, h, d = size
    flaps = []
    for side, x in (("FlapLeft", -w / 2), ("FlapRight", w / 2)):
        inward = 1 if x < 0 else -1
        flaps.append(obj(side, pos=(x, h / 2, 0), children=[
            visual("Flap", (inward * w / 4, 0.005, 0), (w / 2, 0.01, d), material("Cardboard"))]))
    spots = []
    if spots_count:
        nx, nz = 5, 5
        layers = (spots_count + nx * nz - 1) // (nx * nz)
        for i in range(spots_count):
            k, rest = divmod(i, nx * nz)
            row, col = divmod(rest, nx)
            x = -w / 2 + 0.05 + (col + 0.5) * (w - 0.1) / nx
            z = d / 2 - 0.05 - (row + 0.5) * (d - 0.1) / nz
            y = -h / 2 + 0.02 + k * (h - 0.04) / layers
            spots.append(obj("Spot%d" % i, pos=(x, y, z), id="spot%d" % i))
    children = [visual("Body", (0, 0, 0), (w, h, d), material("Cardboard"), renderer_id="boxRenderer")] + flaps
    children.append(obj("GrabPoint", id="grabPoint"))
    if spots:
        children.append(obj("Spots", children=spots))
    fields = dict(defaultAction="PICK_UP", needOutline=True, ToOutline="#boxRenderer", mainRenderer="#boxRenderer",
                  GrabedPosition="#grabPoint", Animation="#boxAnimation", spots=["#" + s["id"] for s in spots])
    fields.update(extra_fields)
    comps = [comp("Rigidbody", mass=1.5), comp("BoxCollider", size=vec(w, h, d)),
             comp("Animation", id="boxAnimation", playAutomatically=False,
                  clips=[flap_clip("Open", True), flap_clip("Close", False)]),
             comp(box_type, **fields)]
    return obj(name, layer=INTERACTABLE, comps=comps, children=children)


def vehicle_cardbox():
    """Two vehicles side by side; shown out of the box they stand vehicleSpacing apart."""
    return cardbox("VehicleCardbox", (0.6, 0.35, 0.45), "VehicleCardbox", 2,
                   dict(productUseSpotRotation=False, changeProductsActiveOnOpenClose=True, vehicleSpacing=0.4))


# ---------------------------------------------------------------------------------------------
# Products: the pivot is the bottom middle, so a product stands on its spot.

def product_sizes():
    """Per placing type the footprint that fits the smallest cell of any shelf using it."""
    cells = {}
    shelves = {"Shelf": [(1.1, 0.44), (1.9, 0.44)], "Fridge": [(0.9, 0.55)], "CoffeeRobot": [(0.6, 0.3)],
               "ParkingMachine": [(0.2, 0.15)]}
    for storage, dims in shelves.items():
        for t in placings_of(storage):
            nx, nz, _, h = PLACINGS[t]
            for w, d in dims:
                cw, cd = w / nx * 0.8, d / nz * 0.8
                old = cells.get(t, (cw, cd, h))
                cells[t] = (min(old[0], cw), min(old[1], cd), h)
    return cells


def product(data, sizes):
    name = data["productPrefabName"].split("/")[-1]
    w, d, h = sizes[data["shelfPlacingType"]][0], sizes[data["shelfPlacingType"]][1], sizes[data["shelfPlacingType"]][2]
    w, d = min(w, 0.3), min(d, 0.3)
    model = visual("Model", (0, h / 2, 0), (w, h, d), inline_material(name, hashed_colour(name)),
                   renderer_id="productRenderer")
    comps = [comp("BoxCollider", size=vec(w, h, d), center=vec(0, h / 2, 0)),
             comp("ShopProduct", defaultAction="PICK_UP_FROM_SHELF", needOutline=True, ToOutline="#productRenderer",
                  jumpTime=0.5, productData=data["_path"])]
    if data["cardboxPrefab"].endswith("VehicleCardbox.json"):
        return vehicle(name, data, comps, model, (w, h, d))
    return obj(name, layer=INTERACTABLE, comps=comps, children=[model])


def vehicle(name, data, comps, model, size):
    """A vehicle product: its collider and carving obstacle stay off while it is shown out of its box,
    and its price label hangs from a pivot above it."""
    w, h, d = size
    comps[0]["id"] = "vehicleCollider"
    comps.insert(1, comp("NavMeshObstacle", id="vehicleObstacle", shape="Box", center=vec(0, h / 2, 0),
                         size=vec(w, h, d), carving=True))
    comps.append(comp("Vehicle", PriceLabelPivot="#pricePivot", collider="#vehicleCollider",
                      navMeshObstacle="#vehicleObstacle"))
    wheels = [visual("Wheel%d" % i, (x, 0.015, z), (0.03, 0.03, 0.03), material("ParkingBody"), mesh_name="Sphere")
              for i, (x, z) in enumerate([(-w / 3, -d / 3), (w / 3, -d / 3), (-w / 3, d / 3), (w / 3, d / 3)])]
    pivot = obj("PricePivot", pos=(0, h + 0.05, -d / 2), id="pricePivot")
    return obj(name, layer=INTERACTABLE, comps=comps, children=[model] + wheels + [pivot])


def price_label():
    text = obj("PriceText", pos=(0, 0, -0.006), rot=(0, 180, 0),
               comps=[comp("Text", id="priceText", text="0.00", fontSize=24, color=[0.1, 0.1, 0.1, 1],
                           raycastTarget=False)])
    plate = visual("Plate", (0, 0, 0), (0.14, 0.06, 0.01), material("PriceLabel"), renderer_id="labelRenderer")
    return obj("PriceLabel", layer=INTERACTABLE,
               comps=[comp("BoxCollider", id="labelCollider", size=vec(0.14, 0.06, 0.02)),
                      comp("PriceLabel", defaultAction="SET_PRICE", needOutline=True, ToOutline="#labelRenderer",
                           Price="#priceText", collid="#labelCollider")],
               children=[plate, text])


# ---------------------------------------------------------------------------------------------
# Money pieces: what a coin or bill button of the give-change screen lays on the counter. No
# collider: the pieces only show the change given and fly off with it.

COINS = [1, 5, 10, 25, 50]  # cents
BILLS = [1, 5, 10, 20, 50, 100]  # dollars


def money_piece(name, coin):
    if coin:
        model = visual("Model", (0, 0.002, 0), (0.025, 0.004, 0.025), inline_material(name, (0.8, 0.68, 0.3, 1)))
    else:
        model = visual("Model", (0, 0.001, 0), (0.15, 0.002, 0.07), inline_material(name, hashed_colour(name)))
    return obj(name, children=[model])


# ---------------------------------------------------------------------------------------------
# Client characters: a figure of capsules and spheres facing +z, on the characters layer. The
# root walks (navigation agent) and holds the client's parts; "Pivot" is the body the checkout
# turns back straight; "Model" inside it carries the clips, which swing the limbs hung from their
# joints. The body collider is a trigger on the root: a standing client never cuts into a
# navigation mesh built around it, and the client finds it before any object put in its hand.

CHARACTERS_LAYER = "characters"
# A layer no camera of the store draws: the client's meshes while its designing camera is on.
CLIENT_HIDDEN_LAYER = 23
CLIENT_RENDERERS = ["bodyRenderer", "hipsRenderer", "neckRenderer", "headRenderer", "legLeftRenderer", "legRightRenderer",
                    "armLeftRenderer", "armRightRenderer"]
CLIENT_HEIGHT, CLIENT_RADIUS = 1.8, 0.3

# name: (skin, shirt, trousers, hair colours of the three hair variants)
CHARACTERS = [
    ("Client1", (0.96, 0.8, 0.69, 1), (0.2, 0.45, 0.75, 1), (0.2, 0.22, 0.3, 1),
     [(0.25, 0.16, 0.08, 1), (0.9, 0.78, 0.45, 1), (0.1, 0.1, 0.1, 1)]),
    ("Client2", (0.78, 0.57, 0.42, 1), (0.8, 0.3, 0.25, 1), (0.35, 0.3, 0.22, 1),
     [(0.1, 0.08, 0.06, 1), (0.45, 0.25, 0.12, 1), (0.6, 0.6, 0.62, 1)]),
    ("Client3", (0.55, 0.38, 0.26, 1), (0.3, 0.65, 0.35, 1), (0.15, 0.15, 0.18, 1),
     [(0.05, 0.05, 0.05, 1), (0.3, 0.2, 0.12, 1)]),
    ("Client4", (0.99, 0.86, 0.76, 1), (0.85, 0.7, 0.2, 1), (0.25, 0.35, 0.55, 1),
     [(0.7, 0.3, 0.12, 1), (0.95, 0.9, 0.7, 1), (0.35, 0.2, 0.1, 1)]),
    ("Client5", (0.68, 0.48, 0.34, 1), (0.55, 0.3, 0.6, 1), (0.3, 0.3, 0.3, 1),
     [(0.15, 0.1, 0.05, 1), (0.5, 0.5, 0.5, 1), (0.8, 0.55, 0.3, 1)]),
]

# The model's jointed parts, animated by path from the model: (path, joint position).
JOINTS = {"LegLeft": (-0.1, 0.85, 0), "LegRight": (0.1, 0.85, 0), "ArmLeft": (-0.27, 1.42, 0),
          "ArmRight": (0.27, 1.42, 0), "Head": (0, 1.55, 0)}


def on_layer(o, layer):
    o["layer"] = layer
    for c in o.get("children", []):
        on_layer(c, layer)
    return o


def keys(*pairs):
    return [[r(t), r(v)] for t, v in pairs]


def swing(path, length, amplitude, phase=0.0, base=0.0, axis="x"):
    """A joint swinging around its axis: base + amplitude at the start, the other way at half the
    length, back at the end (phase 0.5 starts the other way)."""
    sign = -1 if phase else 1
    return {"path": path, "property": "localEulerAngles",
            axis: keys((0, base + sign * amplitude), (length / 2, base - sign * amplitude), (length, base + sign * amplitude))}


def hold(path, length, value, axis="x"):
    return {"path": path, "property": "localEulerAngles", axis: keys((0, value), (length, value))}


def body_y(length, low, high):
    """The model's height bob (path "": the model itself)."""
    return {"path": "", "property": "localPosition", "y": keys((0, low), (length / 2, high), (length, low))}


def clip(name, length, curves):
    return {"name": name, "length": r(length), "wrapMode": "Loop", "curves": curves}


def character_clips():
    """In the order the client model plays them by position: walk, idle, buy, give money; then
    the clips played by name. Each one sets every joint (the give-money clip leaves the head to the
    model's head turn), so no pose of an earlier clip stays behind."""
    walk = clip("walk", 0.8, [swing("LegLeft", 0.8, 25), swing("LegRight", 0.8, 25, 0.5),
                              swing("ArmLeft", 0.8, 20, 0.5), swing("ArmRight", 0.8, 20),
                              hold("Head", 0.8, 0), body_y(0.8, 0, 0.03)])
    idle = clip("idle", 2.0, [hold("LegLeft", 2.0, 0), hold("LegRight", 2.0, 0),
                              swing("ArmLeft", 2.0, 3, base=0, axis="z"), swing("ArmRight", 2.0, 3, 0.5, axis="z"),
                              swing("Head", 2.0, 4, axis="y"), body_y(2.0, 0, 0.01)])
    buy = clip("buy", 1.0, [hold("LegLeft", 1.0, 0), hold("LegRight", 1.0, 0), hold("ArmLeft", 1.0, 0),
                            {"path": "ArmRight", "property": "localEulerAngles",
                             "x": keys((0, 0), (0.4, -80), (0.7, -80), (1.0, 0))},
                            {"path": "Head", "property": "localEulerAngles", "x": keys((0, 0), (0.4, 15), (1.0, 0))},
                            body_y(1.0, 0, -0.02)])
    give = clip("give money", 1.0, [hold("LegLeft", 1.0, 0), hold("LegRight", 1.0, 0), hold("ArmLeft", 1.0, 0),
                                    {"path": "ArmRight", "property": "localEulerAngles",
                                     "x": keys((0, 0), (0.5, -70), (1.0, -70))},
                                    body_y(1.0, 0, 0)])
    # Seated: the root stands on the seat, so the model comes down until the hips rest on it.
    sit = clip("Sitting Idle", 2.0, [hold("LegLeft", 2.0, -90), hold("LegRight", 2.0, -90),
                                     swing("ArmLeft", 2.0, 5, base=-30), swing("ArmRight", 2.0, 5, 0.5, base=-30),
                                     swing("Head", 2.0, 3, axis="y"), body_y(2.0, -0.8, -0.79)])
    defeated = clip("defeated", 1.2, [hold("LegLeft", 1.2, 0), hold("LegRight", 1.2, 0),
                                      swing("ArmLeft", 1.2, 8, base=10, axis="z"),
                                      swing("ArmRight", 1.2, 8, 0.5, base=-10, axis="z"),
                                      swing("Head", 1.2, 10, base=30), body_y(1.2, -0.03, -0.06)])
    victory = clip("victory", 0.8, [hold("LegLeft", 0.8, 0), hold("LegRight", 0.8, 0),
                                    swing("ArmLeft", 0.8, 20, base=-160, axis="x"),
                                    swing("ArmRight", 0.8, 20, 0.5, base=-160, axis="x"),
                                    hold("Head", 0.8, -10), body_y(0.8, 0, 0.15)])
    sad = clip("sad", 1.6, [hold("LegLeft", 1.6, 0), hold("LegRight", 1.6, 0), swing("ArmLeft", 1.6, 4),
                            swing("ArmRight", 1.6, 4, 0.5), swing("Head", 1.6, 6, base=25, axis="x"),
                            body_y(1.6, -0.02, -0.04)])
    return [walk, idle, buy, give, sit, defeated, victory, sad]


def limb(name, joint, length, radius, mat, extra=()):
    return obj(name, pos=joint, children=[visual(name + "Mesh", (0, -length / 2, 0), (radius * 2, length / 2, radius * 2),
                                                 mat, mesh_name="Capsule", renderer_id=name[0].lower() + name[1:] + "Renderer")]
               + list(extra))


def hair_variants(name, colours):
    shapes = [((0, 0.1, -0.01), (0.27, 0.14, 0.28)),   # short
              ((0, 0.04, -0.05), (0.29, 0.3, 0.28)),   # long, down the back
              ((0, 0.16, 0), (0.2, 0.16, 0.2))]        # a bun on top
    out = []
    for i, colour in enumerate(colours):
        pos, size = shapes[i % len(shapes)]
        out.append(obj("Hair%d" % i, id="hair%d" % i,
                       children=[visual("HairMesh", pos, size, inline_material("%sHair%d" % (name, i), colour),
                                        mesh_name="Sphere")]))
    return out


def face_variants(name):
    eyes = inline_material(name + "Eyes", (0.08, 0.08, 0.1, 1))
    mouth = inline_material(name + "Mouth", (0.6, 0.25, 0.25, 1))
    calm = obj("Face0", id="face0", children=[
        visual("EyeLeft", (-0.045, 0.03, 0.11), (0.03, 0.03, 0.02), eyes, mesh_name="Sphere"),
        visual("EyeRight", (0.045, 0.03, 0.11), (0.03, 0.03, 0.02), eyes, mesh_name="Sphere"),
        visual("Mouth", (0, -0.04, 0.11), (0.06, 0.012, 0.01), mouth)])
    glasses = inline_material(name + "Glasses", (0.15, 0.15, 0.18, 1))
    spectacled = obj("Face1", id="face1", children=[
        visual("EyeLeft", (-0.045, 0.03, 0.11), (0.03, 0.03, 0.02), eyes, mesh_name="Sphere"),
        visual("EyeRight", (0.045, 0.03, 0.11), (0.03, 0.03, 0.02), eyes, mesh_name="Sphere"),
        visual("Glasses", (0, 0.03, 0.12), (0.15, 0.04, 0.01), glasses),
        visual("Mouth", (0, -0.045, 0.11), (0.05, 0.02, 0.01), mouth, mesh_name="Sphere")])
    return [calm, spectacled]


def character(name, skin, shirt, trousers, hair_colours):
    skin_m = inline_material(name + "Skin", skin)
    shirt_m = inline_material(name + "Shirt", shirt)
    trousers_m = inline_material(name + "Trousers", trousers)
    bag_m = inline_material(name + "Bag", (0.85, 0.8, 0.65, 1))
    hairs = hair_variants(name, hair_colours)
    faces = face_variants(name)
    head = obj("Head", pos=JOINTS["Head"], id="head", children=[
        visual("HeadMesh", (0, 0.12, 0), (0.24, 0.26, 0.24), skin_m, mesh_name="Sphere", renderer_id="headRenderer"),
        obj("Hairs", children=hairs), obj("Faces", children=faces)])
    # Products taken go into the bag on the left hand; the right hand takes them and holds out
    # the money.
    bag = obj("ShoppingBag", pos=(0, -0.68, 0.02), id="shoppingBag",
              children=[visual("BagMesh", (0, -0.12, 0), (0.28, 0.26, 0.14), bag_m)])
    hand = obj("Hand", pos=(0, -0.62, 0), id="hand")
    money = obj("MoneyPos", pos=(0, -0.66, 0.06), id="moneyPos")
    model = obj("Model", id="model", comps=[
        comp("Animation", id="modelAnimation", playAutomatically=True, clips=character_clips()),
        comp("ClientModel", head="#head", ShoppingBag="#shoppingBag"),
    ], children=[
        visual("Torso", (0, 1.17, 0), (0.42, 0.32, 0.26), shirt_m, mesh_name="Capsule", renderer_id="bodyRenderer"),
        visual("Hips", (0, 0.9, 0), (0.36, 0.12, 0.24), trousers_m, mesh_name="Sphere", renderer_id="hipsRenderer"),
        visual("Neck", (0, 1.5, 0), (0.1, 0.05, 0.1), skin_m, mesh_name="Capsule", renderer_id="neckRenderer"),
        limb("LegLeft", JOINTS["LegLeft"], 0.85, 0.08, trousers_m),
        limb("LegRight", JOINTS["LegRight"], 0.85, 0.08, trousers_m),
        limb("ArmLeft", JOINTS["ArmLeft"], 0.62, 0.055, shirt_m, extra=[bag]),
        limb("ArmRight", JOINTS["ArmRight"], 0.62, 0.055, shirt_m, extra=[hand, money]),
        head,
    ])
    # The talk camera looks at the face from in front; live only while the client negotiates.
    talk_camera = obj("TalkCamera", pos=(0, 1.7, 1.4), rot=(5, 180, 0), id="talkCamera", active=False,
                      comps=[comp("VirtualCamera", priority=20, lens={"fieldOfView": 40})])
    # The designer role's camera, on around the designing stage's photo; the client's meshes go on
    # CLIENT_HIDDEN_LAYER meanwhile.
    designing_camera = obj("WhileDesigningCamera", pos=(0, 1.65, 2.2), rot=(5, 180, 0), id="whileDesigningCamera",
                           active=False, comps=[comp("VirtualCamera", priority=20, lens={"fieldOfView": 45})])
    root = obj(name, id="clientRoot", comps=[
        comp("CapsuleCollider", isTrigger=True, center=vec(0, CLIENT_HEIGHT / 2, 0), radius=CLIENT_RADIUS,
             height=CLIENT_HEIGHT, direction=1),
        # No avoidance: clients sent to one shelf's standing point must all get there (a walker
        # waits for arrival), so they pass through one another rather than queue for the spot.
        comp("NavMeshAgent", speed=1.8, acceleration=8, angularSpeed=360, stoppingDistance=0,
             radius=CLIENT_RADIUS, height=CLIENT_HEIGHT, avoidance="None"),
        comp("WalkingClient", agentSpeed=3.5),
        comp("StoreClient", BoughtProductParent="#shoppingBag", HandProductPos="#hand", MoneyPos="#moneyPos",
             InfoPos="#infoPos", Pivot="#pivot"),
        comp("NegotiationsClient", defaultAction="TALK", needOutline=True, ToOutline="#bodyRenderer", negotiationsCamera="#talkCamera"),
        comp("NpcAppearanceController", hairs=["#" + h["id"] for h in hairs], faces=["#" + f["id"] for f in faces]),
        comp("DesignerClient", storeClient="#clientRoot", negotiationsClient="#clientRoot",
             whileDesigningCamera="#whileDesigningCamera", renderers=["#" + i for i in CLIENT_RENDERERS],
             notVisibleLayer=CLIENT_HIDDEN_LAYER, sprite="_Sprites/Characters/%s.png" % name),
    ], children=[obj("Pivot", id="pivot", children=[model]), obj("InfoPos", pos=(0, 2.15, 0), id="infoPos"),
                 talk_camera, designing_camera])
    return on_layer(root, CHARACTERS_LAYER)


# ---------------------------------------------------------------------------------------------
# Payment objects: what a client holds out at the counter, tapped by the player. The collider is
# a trigger: the taps find it, and nothing it passes over is cut out of the navigation mesh.

CARDS = [("Card1", (0.15, 0.3, 0.7, 1)), ("Card2", (0.75, 0.6, 0.2, 1)), ("Card3", (0.2, 0.2, 0.22, 1))]


def payment_object(name, payment_type, size, colour):
    model = visual("Model", (0, 0, 0), size, inline_material(name, colour), renderer_id="paymentRenderer")
    return obj(name, layer=INTERACTABLE, comps=[
        comp("BoxCollider", size=vec(*(max(s, 0.03) for s in size)), isTrigger=True),
        comp("PaymentObject", defaultAction="USE", needOutline=True, ToOutline="#paymentRenderer",
             PaymentType=payment_type),
    ], children=[model])


# ---------------------------------------------------------------------------------------------
# Emoticons: a burst over the client's head when a service ends, happy, neutral or sad.

EMOTICONS = [("EmoticonHappy", (0.3, 0.85, 0.3, 1)), ("EmoticonNeutral", (0.95, 0.8, 0.2, 1)),
             ("EmoticonSad", (0.4, 0.5, 0.9, 1))]


def emoticon(name, colour):
    return obj(name, pos=(0, 2.1, 0), comps=[
        comp("ParticleSystem", main={"duration": 1.0, "loop": False, "startLifetime": 1.0, "playOnAwake": True,
                                     "maxParticles": 8},
             emission={"enabled": True, "rateOverTime": 8}, shape={"shapeType": "Sphere", "radius": 0.15}),
    ], children=[visual("Badge", (0, 0, 0), (0.2, 0.2, 0.02), inline_material(name, colour), mesh_name="Sphere")])


def main():
    builders = {"SmallShelf": small_shelf, "LargeShelf": large_shelf, "Fridge": fridge,
                "DoubleFridge": double_fridge, "CoffeeRobot": coffee_robot, "ParkingMachine": parking_machine,
                "JobChair": job_chair}
    for data in FURNITURE:
        name = data["productPrefabName"].split("/")[-1]
        write_template("_Prefabs/Furniture/%s.json" % name, builders[name](data))
    for data in DECORATIONS:
        name = data["productPrefabName"].split("/")[-1]
        write_template("_Prefabs/Decorations/%s.json" % name, decoration(name, data))
    largest = max(p["boxNumber"] for p in PRODUCTS if p["cardboxPrefab"].endswith("ProductCardbox.json"))
    write_template("_Prefabs/Cardboxes/ProductCardbox.json",
                   cardbox("ProductCardbox", (0.6, 0.4, 0.5), "Cardbox", largest,
                           dict(productUseSpotRotation=False, changeProductsActiveOnOpenClose=True)))
    write_template("_Prefabs/Cardboxes/FurnitureCardbox.json",
                   cardbox("FurnitureCardbox", (0.9, 0.7, 0.9), "CardboxFurniture", 0, {}))
    write_template("_Prefabs/Cardboxes/VehicleCardbox.json", vehicle_cardbox())
    sizes = product_sizes()
    for data in PRODUCTS:
        name = data["productPrefabName"].split("/")[-1]
        write_template("_Prefabs/Products/%s.json" % name, product(data, sizes))
    write_template("_Prefabs/PriceLabel.json", price_label())
    for value in COINS:
        write_template("_Prefabs/Money/Coin%d.json" % value, money_piece("Coin%d" % value, True))
    for value in BILLS:
        write_template("_Prefabs/Money/Bill%d.json" % value, money_piece("Bill%d" % value, False))
    for spec in CHARACTERS:
        write_template("_Prefabs/Characters/%s.json" % spec[0], character(*spec))
    write_template("_Prefabs/Payment/Cash.json", payment_object("Cash", "Cash", (0.15, 0.004, 0.07), (0.45, 0.7, 0.4, 1)))
    for name, colour in CARDS:
        write_template("_Prefabs/Payment/%s.json" % name, payment_object(name, "Card", (0.086, 0.003, 0.054), colour))
    for name, colour in EMOTICONS:
        write_template("_Prefabs/Effects/%s.json" % name, emoticon(name, colour))
    report()


if __name__ == "__main__":
    main()
