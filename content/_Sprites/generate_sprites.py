#!/usr/bin/env python3
"""Writes a placeholder picture for every catalogue record and action button: a 32 x 32 PNG of one colour with a
darker frame, the colour drawn from the picture's name so that neighbours in a grid differ.

Run from anywhere; reads ../catalogue and writes next to this script. The output is the same on
every run.
"""
import hashlib
import json
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
CATALOGUE = os.path.join(HERE, "..", "catalogue")
# Pictures of the interface itself.
UI_SPRITES = ["UI/AcceptButton", "UI/RejectButton", "UI/Button", "UI/Panel"]
# The client characters' pictures (the designer client's photo).
CLIENT_SPRITES = ["Characters/Client%d" % i for i in range(1, 6)]
# The designer tools' icons and their extra button (which opens the computer).
TOOL_SPRITES = ["Designer/Tools/" + name for name in ("Hand", "Roller", "Trowel", "Hammer", "Computer")]
# Action buttons name their picture by content path ("_Sprites/Actions/Throw.png").
ACTIONS = os.path.join(HERE, "..", "actions")
SIZE = 32
FRAME = 2


def colour(name):
    digest = hashlib.sha1(name.encode("utf-8")).digest()
    # Light, fairly saturated colours: each channel in [96, 240).
    return tuple(96 + b % 144 for b in digest[:3])


def png(width, height, pixel):
    rows = b""
    for y in range(height):
        rows += b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(width))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")


def write_sprite(name):
    fill = colour(name)
    edge = tuple(c // 2 for c in fill)

    def pixel(x, y):
        inside = FRAME <= x < SIZE - FRAME and FRAME <= y < SIZE - FRAME
        return fill if inside else edge

    path = os.path.join(HERE, name + ".png")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png(SIZE, SIZE, pixel))


def main():
    names = set()
    for folder, _, files in os.walk(CATALOGUE):
        for file in files:
            if file.endswith(".json"):
                with open(os.path.join(folder, file)) as f:
                    record = json.load(f)
                if isinstance(record, dict) and record.get("spritePathName"):
                    names.add(record["spritePathName"])
    for file in sorted(os.listdir(ACTIONS)) if os.path.isdir(ACTIONS) else []:
        if file.endswith(".json"):
            with open(os.path.join(ACTIONS, file)) as f:
                path = json.load(f).get("buttonSprite", "")
            prefix = "_Sprites/"
            if path.startswith(prefix) and path.endswith(".png"):
                names.add(path[len(prefix):-len(".png")])
    names.update(UI_SPRITES)
    names.update(CLIENT_SPRITES)
    names.update(TOOL_SPRITES)
    for name in sorted(names):
        write_sprite(name)
    print("wrote %d sprites" % len(names))


if __name__ == "__main__":
    main()
