#!/usr/bin/env python3
"""Writes the store the start scene stands in (Store.json: floor, walls, the movable wall and the
sections it opens, the four furniture parents with what a new player starts with, the checkout,
the open sign, the cardbox spawner, the lights, the client spawn points, the client manager
with its spawner and the reception zone, with the Store and Environment components that
reference them), the section assets, the furniture
manager's catalogue lists and the store's materials.

Run from anywhere; the output is the same on every run. Component types and fields the game does
not register (yet) are left out and listed on stderr.
"""
import glob
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from store_content import (CEILING, CONTENT, FLAT, FLOOR, IGNORE_RAYCAST, INTERACTABLE, SPECIAL, WALL, block,  # noqa: E402
                           comp, filter_content, material, mesh, obj, report, vec, visual, write_json)

MATERIALS = {
    # The placement preview: a translucent green where the piece may stand, red where it may not.
    "PlacingFurniture": {"shader": "Transparent", "color": [0.25, 0.9, 0.35, 0.45]},
    "PlacingFailFurniture": {"shader": "Transparent", "color": [0.95, 0.2, 0.2, 0.45]},
    "PlacingAreaTip": {"shader": "Transparent", "color": [0.3, 0.8, 1.0, 0.35]},
    "StoreFloor": {"color": [0.72, 0.7, 0.66, 1]},
    "StoreWall": {"color": [0.9, 0.88, 0.82, 1]},
    "StoreCeiling": {"color": [0.96, 0.96, 0.94, 1]},
    "Pavement": {"color": [0.5, 0.5, 0.52, 1]},
    "NeighbourHouse": {"color": [0.64, 0.52, 0.44, 1]},
    "Counter": {"color": [0.35, 0.36, 0.4, 1]},
    "Belt": {"color": [0.12, 0.12, 0.13, 1]},
    "CheckoutBag": {"color": [0.85, 0.8, 0.65, 1]},
    "PaymentBadge": {"color": [0.2, 0.8, 0.3, 1]},
    "Computer": {"color": [0.15, 0.16, 0.2, 1]},
    "Screen": {"color": [0.3, 0.55, 0.9, 1]},
    "TrashBin": {"color": [0.25, 0.45, 0.3, 1]},
    "SignOpen": {"color": [0.2, 0.75, 0.3, 1]},
    "SignClosed": {"color": [0.85, 0.2, 0.2, 1]},
    "ReceptionZone": {"shader": "Transparent", "color": [1.0, 0.85, 0.3, 0.15]},
    "ShelfFrame": {"color": [0.55, 0.57, 0.6, 1]},
    "ShelfBoard": {"color": [0.82, 0.82, 0.8, 1]},
    "FridgeBody": {"color": [0.92, 0.93, 0.95, 1]},
    "FridgeShelf": {"color": [0.75, 0.8, 0.85, 1]},
    "FridgeGlass": {"shader": "Transparent", "color": [0.7, 0.85, 0.95, 0.25]},
    "FridgeTrim": {"color": [0.2, 0.45, 0.75, 1]},
    "CoffeeBody": {"color": [0.3, 0.2, 0.15, 1]},
    "CoffeeMachine": {"color": [0.7, 0.7, 0.72, 1]},
    "ParkingBody": {"color": [0.2, 0.35, 0.65, 1]},
    "Display": {"color": [0.05, 0.1, 0.08, 1]},
    "ChairFabric": {"color": [0.25, 0.3, 0.55, 1]},
    "Warning": {"color": [1.0, 0.75, 0.1, 1]},
    "Pot": {"color": [0.7, 0.4, 0.25, 1]},
    "Plant": {"color": [0.25, 0.6, 0.25, 1]},
    "Rug": {"color": [0.6, 0.2, 0.25, 1]},
    "Wood": {"color": [0.55, 0.38, 0.22, 1]},
    "Painting": {"color": [0.35, 0.55, 0.75, 1]},
    "LampShade": {"color": [0.98, 0.92, 0.75, 1]},
    "Neon": {"color": [1.0, 0.3, 0.8, 1]},
    "Water": {"shader": "Transparent", "color": [0.3, 0.6, 0.9, 0.5]},
    "Stone": {"color": [0.7, 0.7, 0.68, 1]},
    "Cardboard": {"color": [0.7, 0.52, 0.32, 1]},
    "PriceLabel": {"color": [1.0, 0.95, 0.4, 1]},
}

# The store as a new player finds it: 16 m by 12 m inside, the entrance in the middle of the
# front wall (z = -6), the movable wall on the right (x = 8). Each bought section moves it 4 m.
HALF_W, HALF_D, HEIGHT, T = 8.0, 6.0, 3.0, 0.2
SECTION_STEP = 4.0
SECTIONS = [  # (price, required store level), section 0 first
    (750, 5), (1500, 8), (2500, 12)]


# Walls reach a little below the floor: the placement's side rays start at floor height.
WALL_BOTTOM = -0.1


def wall(name, x0, x1, z0, z1, y0=WALL_BOTTOM, y1=HEIGHT, id=None):
    return block(name, ((x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2), (x1 - x0, y1 - y0, z1 - z0),
                 material("StoreWall"), layer=WALL, id=id)


def section(k):
    """The floor, ceiling and side walls that section k adds beyond the wall's base place."""
    x0 = HALF_W + k * SECTION_STEP
    x1 = x0 + SECTION_STEP
    return obj("Section%d" % (k + 1), id="section%d" % (k + 1), active=False, children=[
        block("Floor", ((x0 + x1) / 2, -0.05, 0), (x1 - x0, 0.1, 2 * HALF_D), material("StoreFloor"), layer=FLOOR),
        block("Ceiling", ((x0 + x1) / 2, HEIGHT + 0.05, 0), (x1 - x0, 0.1, 2 * HALF_D + 2 * T),
              material("StoreCeiling"), layer=CEILING),
        wall("BackWall", x0 + T, x1 + T, HALF_D, HALF_D + T),
        wall("FrontWall", x0 + T, x1 + T, -HALF_D - T, -HALF_D),
    ])


def text(name, pos, value="", size=28, id=None, rot=(0, 90, 0), active=None, colour=(1, 1, 1, 1)):
    """A world text on the counter, facing the client's side (+x) as the displays do."""
    return obj(name, pos=pos, rot=rot, id=id, active=active,
               comps=[comp("Text", id=id + "Text" if id else None, text=value, fontSize=size, richText=True,
                           color=list(colour), raycastTarget=False)])


def checkout_displays():
    """The amount due, the cash view, the card view, the badge and the hotel, hair and tattoo
    summaries, on a post at the client's end of the counter; all but the amount start hidden."""
    cash = obj("CashPaymentView", pos=(0, 1.45, -0.55), active=False, comps=[
        comp("ChangeLabels", id="cashView", Received="#cashReceivedText", Change="#cashChangeText",
             Giving="#cashGivingText")], children=[
        text("Received", (0, 0.12, 0), "0.00", 22, id="cashReceived"),
        text("Change", (0, 0, 0), "0.00", 22, id="cashChange"),
        text("Giving", (0, -0.12, 0), "0.00", 22, id="cashGiving"),
    ])
    card = obj("CardPaymentView", pos=(0, 1.45, -0.55), id="cardView", active=False, children=[
        visual("Terminal", (0, 0, 0.02), (0.02, 0.2, 0.14), material("Computer")),
        text("TerminalValue", (0.02, 0.04, 0), "", 22, id="terminalValue"),
    ])
    badge = obj("PaymentCorrect", pos=(0, 1.75, -0.55), id="paymentCorrect", active=False, children=[
        # Shown at a tenth of its unit scale.
        visual("Badge", (0, 0, 0), (0.2, 2.5, 2.5), material("PaymentBadge"))])
    rent = obj("RentRoomSummary", pos=(0, 1.45, -0.55), id="rentRoomGroup", active=False, children=[
        text("Header", (0, 0.3, 0), id="rentRoomHeader"),
        text("DurationHeader", (0, 0.18, 0), size=22, id="rentRoomDurationHeader"),
        text("DurationValue", (0, 0.1, 0), size=22, id="rentRoomDurationValue"),
        text("PriceHeader", (0, -0.02, 0), size=22, id="rentRoomPriceHeader"),
        text("PriceValue", (0, -0.1, 0), size=22, id="rentRoomPriceValue"),
        text("DirtyText", (0, -0.22, 0), size=22, id="rentRoomDirty", active=False, colour=(1, 0.3, 0.3, 1)),
    ])
    hair = obj("HairSummary", pos=(0, 1.45, -0.55), id="hairSummaryGroup", active=False, children=[
        text("Header", (0, 0.15, 0), id="hairSummaryHeader"),
        text("Score", (0, 0.02, 0), size=22, id="hairSummaryScore"),
        text("Penalty", (0, -0.1, 0), size=22, id="hairSummaryPenalty", active=False),
    ])
    tattoo = obj("TattooSummary", pos=(0, 1.45, -0.55), id="tattooSummaryGroup", active=False)
    return [
        visual("DisplayPost", (0.3, 0.6, -0.55), (0.04, 1.2, 0.04), material("Counter")),
        text("ToPayAmount", (0, 1.2, -0.55), "$0.00", 32, id="toPay"),
        cash, card, badge, rent, hair, tattoo,
    ]


def checkout():
    # The counter runs along z; the paying client stands on its +x side, the player behind it.
    cx, cz = -4.5, -3.0
    queue = [obj("Queue%d" % i, pos=(-3.6, 0, -3.4 + i * 1.0), rot=(0, -90, 0), id="queue%d" % i) for i in range(5)]
    belt = [obj("Product%d" % i, pos=(0.05, 0.93, -0.8 + i * 0.3), id="beltSpot%d" % i) for i in range(6)]
    return obj("Checkout", pos=(cx, 0, cz), layer=INTERACTABLE, comps=[
        comp("BoxCollider", id="counterCollider", size=vec(0.8, 0.9, 2.0), center=vec(0, 0.45, 0)),
        comp("NavMeshObstacle", shape="Box", center=vec(0, 0.45, 0), size=vec(0.9, 0.9, 2.1), carving=True),
        comp("Checkout", id="checkout", defaultAction="USE", needOutline=True, ToOutline="#counterRenderer",
             PlayerPosition="#checkoutPlayer", WorkerPosition="#checkoutWorker",
             PlayerLeftPosition="#checkoutLeave", queuePositions=["#queue%d" % i for i in range(5)],
             productPositions=["#beltSpot%d" % i for i in range(6)], CheckoutBag="#checkoutBag",
             CheckoutAction="actions/Use", LeaveAction="actions/Leave", toPayAmount="#toPayText",
             changeSpawnPoint="#changeSpawnPoint", changePoint="#changePoint", keyPoint="#keyPoint",
             keySpawnPoint="#keySpawnPoint", CashPaymentView="#cashView", PaymentCorrect="#paymentCorrect",
             CardPaymentView="#cardView", TerminalValue="#terminalValueText", CardPos="#cardPos",
             Collider="#counterCollider", rentRoomGroup="#rentRoomGroup", rentRoomHeader="#rentRoomHeaderText",
             rentRoomDurationHeader="#rentRoomDurationHeaderText",
             rentRoomDurationValue="#rentRoomDurationValueText", rentRoomPriceHeader="#rentRoomPriceHeaderText",
             rentRoomPriceValue="#rentRoomPriceValueText", rentRoomDirtyText="#rentRoomDirtyText",
             tattooSummaryGroup="#tattooSummaryGroup", hairSummaryGroup="#hairSummaryGroup",
             hairSummaryHeader="#hairSummaryHeaderText", hairSummaryScoreText="#hairSummaryScoreText",
             hairSummaryPenaltyText="#hairSummaryPenaltyText"),
    ], children=[
        visual("Counter", (0, 0.45, 0), (0.8, 0.9, 2.0), material("Counter"), renderer_id="counterRenderer"),
        block("CounterTop", (0, 0.905, 0), (0.84, 0.01, 2.04), material("Belt"), layer=FLAT),
        # Far enough back that the whole belt is in view at eye height: the player cannot look
        # around while serving.
        obj("PlayerPosition", pos=(-1.5, 0, 0), rot=(0, 90, 0), id="checkoutPlayer"),
        obj("WorkerPosition", pos=(-1.5, 0, 0.3), rot=(0, 90, 0), id="checkoutWorker"),
        obj("PlayerLeftPosition", pos=(1.2, 0, 1.8), id="checkoutLeave"),
        # Hidden until a client's products lie on the belt; scanned products fly into it.
        obj("Bag", pos=(0.1, 0.95, 0.95), id="checkoutBag", active=False,
            children=[visual("BagModel", (0, 0.1, 0), (0.3, 0.2, 0.2), material("CheckoutBag"))]),
        obj("Belt", children=belt),
        # Change comes out of the drawer by the player and piles up by the client's hand.
        obj("ChangeSpawnPoint", pos=(-0.3, 0.92, 0.55), id="changeSpawnPoint"),
        obj("ChangePoint", pos=(0.15, 0.915, 0.55), id="changePoint"),
        obj("KeySpawnPoint", pos=(0.6, 1.0, 0.2), id="keySpawnPoint"),
        obj("KeyPoint", pos=(0.2, 0.915, 0.2), id="keyPoint"),
        obj("CardPos", pos=(0.3, 0.93, 0.2), id="cardPos"),
    ] + checkout_displays() + [obj("Queue", pos=(-cx, 0, -cz), children=queue)])


def open_sign():
    plates = []
    for state, mat, id_ in (("Opened", "SignOpen", "plateOpened"), ("Closed", "SignClosed", "plateClosed")):
        plates.append(obj("Plate" + state, comps=[comp("PlateModel", id=id_, toOutline="#%sRenderer" % id_),
                                                   mesh(material(mat), id="%sRenderer" % id_)],
                          scale=(0.6, 0.3, 0.03)))
    return obj("OpenSign", pos=(-1.8, 1.6, -HALF_D + 0.06), layer=INTERACTABLE, id="openSignObject", comps=[
        comp("BoxCollider", size=vec(0.64, 0.34, 0.08)),
        comp("OpenShop", id="openSign", defaultAction="OPEN_SHOP", closeAction="actions/Close", needOutline=True,
             ToOutline="#plateClosedRenderer", innerModelOpened="#plateOpened", innerModelClosed="#plateClosed"),
    ], children=plates)


def cardbox_spawner():
    # Delivered and restored boxes drop into the front-right corner, inside the door.
    centres = [(-0.8, 1.1, -0.6), (0.8, 1.1, -0.6), (-0.8, 1.1, 0.6), (0.8, 1.1, 0.6)]
    spheres = [obj("SpawnArea%d" % (i + 1), pos=p, layer=IGNORE_RAYCAST,
                   comps=[comp("SphereCollider", id="spawnSphere%d" % (i + 1), radius=0.45, isTrigger=True)])
               for i, p in enumerate(centres)]
    return obj("CardboxSpawner", pos=(5.6, 0, -4.3), comps=[
        comp("ObjectSpawner", id="cardboxSpawner", SpawnColliders=["#spawnSphere%d" % (i + 1) for i in range(4)],
             SaveAreaLeft="#saveAreaLeft", SaveAreaRight="#saveAreaRight"),
    ], children=spheres + [obj("SaveAreaLeft", pos=(-1.4, 0.5, -1.0), id="saveAreaLeft"),
                           obj("SaveAreaRight", pos=(1.4, 0.9, 1.0), id="saveAreaRight")])


def reception_zone():
    tip = obj("Tip", pos=(0, 0.06, 0), scale=(1, 0.01, 1), comps=[
        comp("SpecialSpaceRenderTip", id="receptionTip", renderer="#receptionTipRenderer", defaultAlpha=0.0,
             maxAlpha=0.45, duration=0.6),
        mesh({"name": "ReceptionZoneTip", "shader": "Transparent", "color": [1.0, 0.85, 0.3, 0.0]},
             id="receptionTipRenderer")])
    return obj("ReceptionSpecialSpace", pos=(-5.5, 0.05, 4.4), scale=(4.0, 1.0, 2.6), layer=SPECIAL,
               id="receptionSpace", comps=[
                   comp("BoxCollider", size=vec(1, 0.1, 1), isTrigger=True),
                   comp("SpecialSpace", SpaceType="Reception", specialSpaceRenderTip="#receptionTip")],
               children=[tip])


# The client characters (content/_Prefabs/generate_prefabs.py writes them) and the cards they pay
# with; the agents' size is the navigation surface's.
CLIENT_TEMPLATES = ["_Prefabs/Characters/Client%d.json" % (i + 1) for i in range(5)]
CARDS = ["Card1", "Card2", "Card3"]
CLIENT_RADIUS, CLIENT_HEIGHT = 0.3, 1.8
CLIENT_SPAWN_XS = (-8.0, 0.0, 8.0)


def clients():
    """The client manager and its spawner: clients come on the timer while the store is open in
    the day, drawn from the character templates, and stand under Clients while in the store."""
    return obj("Clients", id="clientsParent", comps=[
        comp("ClientSpawner", id="clientSpawner", ClientPrefabs=CLIENT_TEMPLATES,
             ClientSpawnPoints=["#clientSpawnPoint%d" % (i + 1) for i in range(len(CLIENT_SPAWN_XS))],
             ClientsParent="#clientsParent"),
        comp("ClientManager", ClientSpawner="#clientSpawner", allowStoreClientsSpawning=True,
             baseClientsSpawnTime=10, randomClientsSpawnTime=5, maxShoppingClients=5, maxDesignsClients=5),
    ])


# The hired workers: they come from the pavement beside the clients' spawn points and go back
# there. Each job has a waiting spot, where a candidate stands to be hired, and a working spot:
# the cashier waits on the clients' side of the counter, out of the queue, and works behind it
# away from the player's place; the cleaner and the maker stand inside clear of the fixtures and
# the first shelving unit. The waiting spots share one container (the hotel moves it).
WORKER_SPAWN_XS = (-4.0, 4.0)
WORKER_SPOTS = {  # job: (waiting spot, its facing, working spot, its facing); facings are y degrees
    "cashier": ((-3.0, 0, -5.0), 30, (-6.8, 0, -5.0), 90),
    "cleaner": ((3.0, 0, -4.6), -30, (5.5, 0, 0.5), -90),
    "maker": ((-2.2, 0, -4.8), 20, (-1.5, 0, 3.0), 180),
}


def workers():
    waiting = [obj("%sWaitingSpot" % job.capitalize(), pos=spot[0], rot=(0, spot[1], 0), id="%sWaitingSpot" % job)
               for job, spot in WORKER_SPOTS.items()]
    working = [obj("%sWorkingSpot" % job.capitalize(), pos=spot[2], rot=(0, spot[3], 0), id="%sWorkingSpot" % job)
               for job, spot in WORKER_SPOTS.items()]
    fields = {}
    for job in WORKER_SPOTS:
        fields["_%sWorkerService" % job] = "services/%sWorkerService.json" % job.capitalize()
        fields["_%sWorkerPoint" % job] = "#%sWaitingSpot" % job
        fields["_%sWorkerHiredPoint" % job] = "#%sWorkingSpot" % job
    return obj("Workers", comps=[
        comp("WorkerSpawner", id="workerSpawner",
             _spawnPoints=["#workerSpawnPoint%d" % (i + 1) for i in range(len(WORKER_SPAWN_XS))],
             _waitForHirePositions=["#%sWaitingSpot" % job for job in WORKER_SPOTS], _minMaxWorkerSpeed=[1, 1],
             waitForHirePositionsContainer="#workersWaitingSpots", **fields),
        comp("WorkerManager", _workerSpawner="#workerSpawner", _minMaxSpawnTime=[5, 10], _allowWorkersSpawn=True),
    ], children=[
        obj("WorkerSpawnPoints", pos=(0, 0, -HALF_D - 5.0), children=[
            obj("WorkerSpawnPoint%d" % (i + 1), pos=(x, 0, 0), id="workerSpawnPoint%d" % (i + 1))
            for i, x in enumerate(WORKER_SPAWN_XS)]),
        obj("WaitingSpots", id="workersWaitingSpots", children=waiting),
        obj("WorkingSpots", children=working),
    ])


def store():
    crates = []
    for i, pos in ((1, (0, 0.25, 0)), (2, (2.5, 0.25, 1.5))):
        crates.append(obj("Crate%d" % i, pos=pos, scale=(0.5, 0.5, 0.5), layer=INTERACTABLE, comps=[
            comp("Rigidbody", mass=2), comp("BoxCollider"),
            mesh({"name": "Crate%dMaterial" % i, "color": [0.62, 0.45, 0.25, 1]}, id="crateRenderer%d" % i),
            comp("GrabbedObject", defaultAction="PICK_UP", GrabedPosition="#crateGrab%d" % i,
                 mainRenderer="#crateRenderer%d" % i, ToOutline="#crateRenderer%d" % i)],
            children=[obj("GrabPoint", id="crateGrab%d" % i)]))

    wall_x = HALF_W + T / 2
    wall_y = (WALL_BOTTOM + HEIGHT) / 2
    layout = [
        block("Floor", (0, -0.05, 0), (2 * HALF_W, 0.1, 2 * HALF_D), material("StoreFloor"), layer=FLOOR),
        block("Ceiling", (0, HEIGHT + 0.05, 0), (2 * HALF_W + 2 * T, 0.1, 2 * HALF_D + 2 * T),
              material("StoreCeiling"), layer=CEILING),
        obj("Walls", children=[
            wall("BackWall", -HALF_W - T, HALF_W + T, HALF_D, HALF_D + T),
            wall("LeftWall", -HALF_W - T, -HALF_W, -HALF_D, HALF_D),
            wall("FrontWallLeft", -HALF_W - T, -1.0, -HALF_D - T, -HALF_D),
            wall("FrontWallRight", 1.0, HALF_W + T, -HALF_D - T, -HALF_D),
            wall("EntranceLintel", -1.0, 1.0, -HALF_D - T, -HALF_D, y0=2.2),
        ]),
        block("MovableWall", (wall_x, wall_y, 0), (T, HEIGHT - WALL_BOTTOM, 2 * HALF_D), material("StoreWall"), layer=WALL,
              id="movableWall"),
        obj("BaseWallPos", pos=(wall_x, wall_y, 0), id="baseWallPos"),
        obj("NextMovePos", pos=(wall_x + SECTION_STEP, wall_y, 0), id="nextMovePos"),
        obj("StoreUpgrades", children=[section(k) for k in range(len(SECTIONS))]),
        # Stands where the first section goes; gone once it is bought.
        block("NeighbourHouse", (HALF_W + T + 2.05, 2.0, 0), (3.9, 4.0, 2 * HALF_D + 2 * T),
              material("NeighbourHouse"), id="neighbourHouse"),
        block("Pavement", (4.0, -0.05, -HALF_D - 5.0), (40.0, 0.1, 10.0), material("Pavement"), layer=FLOOR),
        obj("Entrance", pos=(0, 0, -HALF_D + 0.5), id="doorPoint"),
    ]
    parents = [
        # The new player's empty shelving unit is not authored here: it comes from the first save
        # (content/save.json), like every placed piece, so moving it never leaves a second copy.
        obj("CupboardsParent", id="cupboardsParent"),
        obj("CheckoutsParent", id="checkoutsParent", children=[checkout()]),
        obj("DecorationsParent", id="decorationsParent"),
        obj("OtherParent", id="otherParent"),
    ]
    fixtures = [
        # The in-store computer (a tap opens its screen) and the trash bin (an empty box thrown in
        # is gone); both on the interaction layer, so the aim finds them.
        obj("Computer", pos=(-HALF_W + 0.4, 0, 1.0), rot=(0, 90, 0), layer=INTERACTABLE, comps=[
            comp("BoxCollider", size=vec(1.2, 0.75, 0.6), center=vec(0, 0.375, 0)),
            comp("NavMeshObstacle", shape="Box", center=vec(0, 0.375, 0), size=vec(1.3, 0.75, 0.7), carving=True),
            comp("Computer", defaultAction="USE", needOutline=True, ToOutline="#computerScreenRenderer")],
            children=[visual("Desk", (0, 0.36, 0), (1.2, 0.72, 0.6), material("Wood")),
                      block("Monitor", (0, 0.98, 0.1), (0.55, 0.36, 0.05), material("Computer"), layer=INTERACTABLE),
                      visual("Screen", (0, 0.98, 0.07), (0.5, 0.3, 0.01), material("Screen"),
                             renderer_id="computerScreenRenderer"),
                      visual("Keyboard", (0, 0.735, -0.12), (0.45, 0.02, 0.15), material("Computer"))]),
        # The services board on the wall beside the computer: a tap opens the computer's services page.
        obj("OpenServicesInteractable", pos=(-HALF_W + 0.04, 1.45, 2.1), rot=(0, 90, 0), layer=INTERACTABLE, comps=[
            comp("BoxCollider", size=vec(0.6, 0.45, 0.06)),
            comp("OpenServicesInteractable", defaultAction="USE", needOutline=True,
                 ToOutline="#servicesBoardRenderer")],
            children=[visual("Board", (0, 0, 0), (0.6, 0.45, 0.03), material("Wood"), renderer_id="servicesBoardRenderer"),
                      visual("Face", (0, 0, 0.02), (0.52, 0.37, 0.01), material("Screen"))]),
        obj("TrashBin", pos=(1.9, 0, -HALF_D + 0.45), layer=INTERACTABLE, comps=[
            comp("BoxCollider", size=vec(0.5, 0.8, 0.5), center=vec(0, 0.4, 0)),
            comp("NavMeshObstacle", shape="Box", center=vec(0, 0.4, 0), size=vec(0.6, 0.8, 0.6), carving=True),
            comp("TrashBin", defaultAction="TRASH", needOutline=True, ToOutline="#trashBinRenderer",
                 trashPoint="#trashPoint")],
            children=[visual("Bin", (0, 0.4, 0), (0.5, 0.8, 0.5), material("TrashBin"), renderer_id="trashBinRenderer"),
                      obj("TrashPoint", pos=(0, 0.9, 0), id="trashPoint")]),
        # The warehouse in the back-right corner: a box thrown into its volume is stored, a tap on
        # it opens the warehouse screen; the floor marking shows where it is.
        obj("Warehouse", pos=(6.9, 0, 4.9), layer=INTERACTABLE, comps=[
            comp("BoxCollider", id="warehouseVolume", size=vec(1.8, 1.6, 1.8), center=vec(0, 0.8, 0), isTrigger=True),
            comp("Warehouse", defaultAction="USE", needOutline=True, ToOutline="#warehouseMarkingRenderer",
                 trigger="#warehouseVolume")],
            children=[visual("Marking", (0, 0.006, 0), (1.8, 0.01, 1.8),
                             {"name": "WarehouseMarking", "color": [0.95, 0.75, 0.15, 1]},
                             renderer_id="warehouseMarkingRenderer"),
                      visual("MarkingInner", (0, 0.008, 0), (1.6, 0.01, 1.6), material("StoreFloor"))]),
        open_sign(),
        cardbox_spawner(),
        reception_zone(),
        obj("CardboxProhibitReceptionWall", pos=(-5.5, 0.6, 3.0), scale=(4.0, 1.2, 0.2), layer=IGNORE_RAYCAST,
            id="cardboxProhibitReception", comps=[comp("BoxCollider", isTrigger=True),
                                                  comp("CardboxProhibitTrigger")]),
        # A box dropped on the counter would lie among the client's products: it goes back to the
        # box area.
        obj("CardboxProhibitCheckout", pos=(-4.5, 1.2, -3.0), scale=(1.0, 0.6, 2.2), layer=IGNORE_RAYCAST,
            comps=[comp("BoxCollider", isTrigger=True), comp("CardboxProhibitTrigger")]),
        obj("MainLight", rot=(50, -30, 0), comps=[comp("Light", id="mainLight", lightType="Directional",
                                                       color=[1, 1, 1], intensity=3, useColorTemperature=True,
                                                       colorTemperature=5000)]),
        obj("SecondLight", pos=(0, HEIGHT - 0.3, 0), comps=[comp("Light", id="secondLight", lightType="Point",
                                                                  color=[1, 0.97, 0.9], intensity=2, range=14)]),
        # On the pavement outside the door, facing the store: clients come in from there and
        # leave towards one of them; the navigation surface covers the pavement.
        obj("ClientSpawnPoints", pos=(0, 0, -HALF_D - 5.0), id="clientSpawnPoints",
            children=[obj("SpawnPoint%d" % (i + 1), pos=(x, 0, 0), id="clientSpawnPoint%d" % (i + 1))
                      for i, x in enumerate(CLIENT_SPAWN_XS)]),
        obj("AfterDesignerOrderClientPoint", pos=(3.0, 0, -HALF_D - 2.0), id="afterDesignerOrderPoint"),
        obj("Crates", children=crates),
        clients(),
        workers(),
    ]
    environment = obj("Environment", comps=[comp(
        "Environment", id="environment", Store="#store", CardboxSpawner="#cardboxSpawner",
        PricePrefab="_Prefabs/PriceLabel.json", InfoPrefab="_Prefabs/Info.json",
        PlacingFurnitureMaterial=material("PlacingFurniture"),
        PlacingFailFurnitureMaterial=material("PlacingFailFurniture"),
        MainLight="#mainLight", SecondLight="#secondLight", ClientSpawnPointsContainer="#clientSpawnPoints",
        ReceptionSpecialSpace="#receptionSpace", CardboxProhibitReceptionWall="#cardboxProhibitReception",
        afterDesignerOrderClientPoint="#afterDesignerOrderPoint",
        CashPrefab="_Prefabs/Payment/Cash.json", CardPrefabs=["_Prefabs/Payment/%s.json" % c for c in CARDS],
        EmoticonHappyClientEffect="_Prefabs/Effects/EmoticonHappy.json",
        EmoticonNeutralClientEffect="_Prefabs/Effects/EmoticonNeutral.json",
        EmoticonSadClientEffect="_Prefabs/Effects/EmoticonSad.json",
        dayLightTemp=5000, nightLightTemp=3000, dayLightIntense=3, secondLightIntense=2)])
    root = obj("Store", id="storeRoot", comps=[
        comp("Store", id="store", CupboardsParent="#cupboardsParent", CheckoutsParent="#checkoutsParent",
             DecorationsParent="#decorationsParent", OtherParent="#otherParent", navMeshSurface="#navSurface",
             AllSections=["catalogue/sections/Section%d.json" % k for k in range(len(SECTIONS))],
             MovableWall="#movableWall", BaseWallPos="#baseWallPos", NextMovePos="#nextMovePos",
             OpenBadge="#openSign", DoorPoint="#doorPoint",
             storeUpgrades=["#section%d" % (k + 1) for k in range(len(SECTIONS))],
             houseToInactive="#neighbourHouse", levelToInactiveHouse=1),
        # Sized for the client characters' agents (radius and height as theirs).
        comp("NavMeshSurface", id="navSurface", root="#storeRoot", agentRadius=CLIENT_RADIUS,
             agentHeight=CLIENT_HEIGHT, agentClimb=0.35, agentSlope=45),
    ], children=[environment] + layout + parents + fixtures)
    return root


def info_template():
    label = obj("Label", comps=[comp("Text", id="infoText", text="", fontSize=28, richText=True,
                                     raycastTarget=False)])
    return obj("Info", comps=[comp("Info3dObject", label="#infoText")], children=[label])


def catalogue_paths(kind):
    items = []
    for path in glob.glob(os.path.join(CONTENT, "catalogue", kind, "*.json")):
        with open(path, encoding="utf-8") as f:
            data = json.load(f)
        items.append((data["productId"], "catalogue/%s/%s" % (kind, os.path.basename(path))))
    return [p for _, p in sorted(items)]


def main():
    for name, m in MATERIALS.items():
        write_json("materials/%s.json" % name, dict({"name": name}, **m))
    for k, (price, level) in enumerate(SECTIONS):
        write_json("catalogue/sections/Section%d.json" % k,
                   {"asset": "SectionData", "sectionId": k, "price": price, "requiredStoreLevel": level})
    manager = obj("FurnitureManager", comps=[comp("FurnitureManager", AllFurnitureData=catalogue_paths("furniture"),
                                                  AllDecorationData=catalogue_paths("decorations"),
                                                  forwardDifference=1.2)])
    filter_content([manager], "catalogue/FurnitureManager.json")
    write_json("catalogue/FurnitureManager.json", {"template": manager})
    info = info_template()
    filter_content([info], "_Prefabs/Info.json")
    write_json("_Prefabs/Info.json", {"template": info})
    root = store()
    filter_content([root], "store/Store.json")
    write_json("store/Store.json", {"template": root})
    report()


if __name__ == "__main__":
    main()
