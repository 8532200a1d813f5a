#!/usr/bin/env python3
"""Writes the hired workers' templates: _Prefabs/Characters/Worker{Cashier,Cleaner,Maker}.json.

A worker is built like a client figure (capsules and spheres facing +z, limbs swung from their
joints) but dressed for its job so the player tells staff from shoppers at a glance: the cashier
in a red polo and cap, the cleaner in green overalls with a headband, the maker in a white apron
and a tall hat. Each carries its hire marker (a yellow sign over the head, shown while it is a
candidate) and its progress bar. The root's trigger capsule sits on the interactable layer so the
aim and tap rays find the worker; triggers never cut into the navigation mesh.

Run from anywhere: python3 content/_Prefabs/generate_workers.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from generate_prefabs import (CHARACTERS_LAYER, CLIENT_HEIGHT, CLIENT_RADIUS, JOINTS, body_y, clip, hold,  # noqa: E402
                              keys, limb, on_layer, swing)
from store_content import INTERACTABLE, comp, inline_material, obj, report, vec, visual, write_template  # noqa: E402

# name: (skin, shirt, trousers, accent, hat kind)
WORKERS = [
    ("WorkerCashier", (0.9, 0.72, 0.58, 1), (0.82, 0.12, 0.14, 1), (0.12, 0.12, 0.14, 1), (0.95, 0.95, 0.95, 1), "cap"),
    ("WorkerCleaner", (0.62, 0.44, 0.3, 1), (0.16, 0.55, 0.28, 1), (0.16, 0.55, 0.28, 1), (1.0, 0.85, 0.1, 1), "band"),
    ("WorkerMaker", (0.98, 0.84, 0.72, 1), (0.95, 0.55, 0.12, 1), (0.2, 0.2, 0.22, 1), (0.97, 0.97, 0.97, 1), "toque"),
]


def worker_clips():
    """idle, walking and interaction; every clip sets every joint, so no earlier pose stays."""
    walk = clip("walk", 0.8, [swing("LegLeft", 0.8, 25), swing("LegRight", 0.8, 25, 0.5),
                              swing("ArmLeft", 0.8, 20, 0.5), swing("ArmRight", 0.8, 20),
                              hold("Head", 0.8, 0), body_y(0.8, 0, 0.03)])
    idle = clip("idle", 2.0, [hold("LegLeft", 2.0, 0), hold("LegRight", 2.0, 0),
                              swing("ArmLeft", 2.0, 3, axis="z"), swing("ArmRight", 2.0, 3, 0.5, axis="z"),
                              swing("Head", 2.0, 4, axis="y"), body_y(2.0, 0, 0.01)])
    interaction = {"name": "interaction", "length": 1.0, "wrapMode": "Once", "curves": [
        hold("LegLeft", 1.0, 0), hold("LegRight", 1.0, 0), hold("ArmLeft", 1.0, 0),
        {"path": "ArmRight", "property": "localEulerAngles", "x": keys((0, 0), (0.35, -75), (0.65, -75), (1.0, 0))},
        {"path": "Head", "property": "localEulerAngles", "x": keys((0, 0), (0.35, 12), (1.0, 0))},
        body_y(1.0, 0, -0.01)]}
    return [idle, walk, interaction]


def hat(name, kind, colour, shirt):
    m = inline_material(name + "Hat", colour)
    if kind == "cap":
        # A cap in the shirt's colour with a white peak towards the face.
        crown = inline_material(name + "CapCrown", shirt)
        return [visual("CapCrown", (0, 0.2, 0), (0.27, 0.12, 0.27), crown, mesh_name="Sphere"),
                visual("CapPeak", (0, 0.17, 0.13), (0.2, 0.02, 0.12), m)]
    if kind == "band":
        return [visual("Headband", (0, 0.16, 0), (0.26, 0.04, 0.26), m, mesh_name="Capsule")]
    return [visual("Toque", (0, 0.3, 0), (0.22, 0.2, 0.22), m, mesh_name="Capsule")]


def worker(name, skin, shirt, trousers, accent, hat_kind):
    skin_m = inline_material(name + "Skin", skin)
    shirt_m = inline_material(name + "Shirt", shirt)
    trousers_m = inline_material(name + "Trousers", trousers)
    accent_m = inline_material(name + "Accent", accent)
    eyes = inline_material(name + "Eyes", (0.08, 0.08, 0.1, 1))
    hair = inline_material(name + "Hair", (0.2, 0.13, 0.07, 1))
    head = obj("Head", pos=JOINTS["Head"], id="head", children=[
        visual("HeadMesh", (0, 0.12, 0), (0.24, 0.26, 0.24), skin_m, mesh_name="Sphere"),
        visual("HairMesh", (0, 0.1, -0.02), (0.26, 0.14, 0.27), hair, mesh_name="Sphere"),
        visual("EyeLeft", (-0.045, 0.15, 0.11), (0.03, 0.03, 0.02), eyes, mesh_name="Sphere"),
        visual("EyeRight", (0.045, 0.15, 0.11), (0.03, 0.03, 0.02), eyes, mesh_name="Sphere"),
    ] + hat(name, hat_kind, accent, shirt))
    body = [
        visual("Torso", (0, 1.17, 0), (0.42, 0.32, 0.26), shirt_m, mesh_name="Capsule", renderer_id="bodyRenderer"),
        visual("Hips", (0, 0.9, 0), (0.36, 0.12, 0.24), trousers_m, mesh_name="Sphere"),
        visual("Neck", (0, 1.5, 0), (0.1, 0.05, 0.1), skin_m, mesh_name="Capsule"),
    ]
    if hat_kind == "toque":
        # The maker's apron over the front, from the chest to the knees.
        body.append(visual("Apron", (0, 0.95, 0.135), (0.34, 0.6, 0.02), accent_m))
    elif hat_kind == "cap":
        body.append(visual("NameBadge", (0.1, 1.25, 0.135), (0.08, 0.04, 0.01), accent_m))
    else:
        # The cleaner's overall straps.
        body.append(visual("StrapLeft", (-0.09, 1.2, 0.13), (0.04, 0.3, 0.01), accent_m))
        body.append(visual("StrapRight", (0.09, 1.2, 0.13), (0.04, 0.3, 0.01), accent_m))
    model = obj("Model", id="model", comps=[
        comp("Animation", id="modelAnimation", playAutomatically=True, clips=worker_clips()),
        comp("WorkerModel", id="workerModel", _animation="#modelAnimation", _idleAnimationClip="idle",
             _walkingAnimationClip="walk", _interactionAnimationClip="interaction"),
    ], children=body + [
        limb("LegLeft", JOINTS["LegLeft"], 0.85, 0.08, trousers_m),
        limb("LegRight", JOINTS["LegRight"], 0.85, 0.08, trousers_m),
        limb("ArmLeft", JOINTS["ArmLeft"], 0.62, 0.055, shirt_m),
        limb("ArmRight", JOINTS["ArmRight"], 0.62, 0.055, shirt_m),
        head,
    ])
    marker_m = inline_material(name + "HireMarker", (1.0, 0.82, 0.1, 1))
    marker = obj("HireMarker", pos=(0, 2.25, 0), id="hireMarker", children=[
        visual("Sign", (0, 0, 0), (0.16, 0.16, 0.03), marker_m, rot=(0, 0, 45)),
        visual("Stem", (0, -0.16, 0), (0.03, 0.14, 0.03), marker_m)])
    progress = obj("WorkProgress", pos=(0, 2.1, 0), id="workProgressObject", comps=[
        comp("WorkProgressor", id="workProgressor", image="#workProgressFill")], children=[
        obj("Background", comps=[comp("Image", color=[0.1, 0.1, 0.1, 0.7], raycastTarget=False)]),
        obj("Fill", comps=[comp("Image", id="workProgressFill", color=[0.3, 0.85, 0.35, 1], fillAmount=0,
                                raycastTarget=False)])])
    root = obj(name, comps=[
        comp("CapsuleCollider", isTrigger=True, center=vec(0, CLIENT_HEIGHT / 2, 0), radius=CLIENT_RADIUS,
             height=CLIENT_HEIGHT, direction=1),
        comp("NavMeshAgent", speed=1.8, acceleration=8, angularSpeed=360, stoppingDistance=0,
             radius=CLIENT_RADIUS, height=CLIENT_HEIGHT, avoidance="None"),
        comp("WalkingClient", id="walker", agentSpeed=3.5),
        comp("WorkerNPC", defaultAction="TALK", needOutline=True, ToOutline="#bodyRenderer",
             _walkingClient="#walker", _workerModel="#workerModel", _availableToHireObject="#hireMarker",
             _workProgressor="#workProgressor"),
    ], children=[obj("Pivot", id="pivot", children=[model]), marker, progress])
    on_layer(root, CHARACTERS_LAYER)
    # Only the root takes the rays: its capsule is what the player aims at.
    root["layer"] = INTERACTABLE
    return root


def main():
    for spec in WORKERS:
        write_template("_Prefabs/Characters/%s.json" % spec[0], worker(*spec))
    report()


if __name__ == "__main__":
    main()
