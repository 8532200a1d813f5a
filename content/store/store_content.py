"""Shared helpers of the store's content generators: objects, components, materials, the JSON
layout of the content files, and the component types the game registers (read from its sources),
so that a file only names types and fields the game knows.
"""
import json
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.normpath(os.path.join(HERE, ".."))
SOURCE = os.path.normpath(os.path.join(CONTENT, ".."))
SOURCE_FOLDERS = ["engine", "core", "store", "people", "designer", "hotel_salon", "tutorial", "services", "app"]

# Layers by the names content/layers.json gives them.
FLOOR, WALL, FLAT, CEILING, SPECIAL, INTERACTABLE, IGNORE_RAYCAST = (
    "floor", "wall", "flat", "ceiling", "special", "interactable", "Ignore Raycast")
FLOOR_BIT, WALL_BIT, FLAT_BIT, CEILING_BIT = 1 << 11, 1 << 12, 1 << 20, 1 << 21


# ---------------------------------------------------------------------------------------------
# What the game registers: component name -> (base name or None, own authored field names).

class Registry:
    def __init__(self):
        self.by_name = {}
        self.class_to_name = {}
        chain = re.compile(r'RegisterComponent<\s*([\w:]+)\s*>\s*\(\s*"(\w+)"\s*\)')
        for folder in SOURCE_FOLDERS:
            root = os.path.join(SOURCE, folder)
            for dirpath, _, files in os.walk(root):
                for f in files:
                    if not f.endswith(".cpp"):
                        continue
                    text = open(os.path.join(dirpath, f), encoding="utf-8").read()
                    for m in chain.finditer(text):
                        cls = m.group(1).split("::")[-1]
                        name = m.group(2)
                        body = _statement(text, m.end())
                        base = re.search(r'\.Base<\s*([\w:]+)\s*>', body)
                        fields = re.findall(r'\.(?:Field|Property)\(\s*"(\w+)"', body)
                        self.class_to_name[cls] = name
                        self.by_name[name] = (base.group(1).split("::")[-1] if base else None, fields)

    def known(self, name):
        return name in self.by_name

    def fields(self, name):
        out = set()
        seen = set()
        while name and name in self.by_name and name not in seen:
            seen.add(name)
            base, own = self.by_name[name]
            out.update(own)
            name = self.class_to_name.get(base) if base else None
        return out


def _statement(text, start):
    """The rest of the statement from start: up to its ';', skipping those inside brackets
    (lambdas in a registration chain) and inside strings."""
    depth = 0
    i = start
    while i < len(text):
        ch = text[i]
        if ch == '"':
            i += 1
            while i < len(text) and text[i] != '"':
                i += 2 if text[i] == "\\" else 1
        elif ch in "({[":
            depth += 1
        elif ch in ")}]":
            depth -= 1
        elif ch == ";" and depth <= 0:
            return text[start:i]
        i += 1
    return text[start:]


REGISTRY = Registry()
DROPPED = []  # what the game does not register yet, for the report


# ---------------------------------------------------------------------------------------------
# Objects and components.

def obj(name, pos=None, rot=None, scale=None, layer=None, comps=None, children=None, id=None, active=None,
        template=None):
    o = {}
    if template:
        o["template"] = template
    if name is not None:
        o["name"] = name
    if id:
        o["id"] = id
    if layer:
        o["layer"] = layer
    if active is False:
        o["active"] = False
    if pos is not None and any(abs(v) > 1e-9 for v in pos):
        o["position"] = [r(v) for v in pos]
    if rot is not None and any(abs(v) > 1e-9 for v in rot):
        o["rotation"] = [r(v) for v in rot]
    if scale is not None:
        o["scale"] = [r(v) for v in scale]
    if comps:
        o["components"] = comps
    if children:
        o["children"] = children
    return o


def comp(type_, id=None, **fields):
    c = {"type": type_}
    if id:
        c["id"] = id
    for k, v in fields.items():
        if v is not None:
            c[k] = v
    return c


def r(v):
    v = round(float(v), 4)
    return int(v) if v == int(v) and abs(v) < 1e6 else v


def vec(*v):
    return [r(x) for x in v]


def box_collider(size, center=(0, 0, 0), id=None, trigger=False):
    return comp("BoxCollider", id=id, size=vec(*size), center=vec(*center) if any(center) else None,
                isTrigger=True if trigger else None)


def mesh(material, mesh_name="Cube", id=None):
    return comp("MeshRenderer", id=id, mesh=mesh_name, sharedMaterials=[material])


def block(name, pos, size, material, layer=None, collider=True, id=None, renderer_id=None, mesh_name="Cube",
          rot=None, collider_id=None, trigger=False):
    """A box of the given size: the scale carries the size, so the collider and mesh are unit-sized."""
    comps = []
    if collider:
        comps.append(comp("BoxCollider", id=collider_id, isTrigger=True if trigger else None))
    comps.append(mesh(material, mesh_name, id=renderer_id))
    return obj(name, pos=pos, rot=rot, scale=size, layer=layer, comps=comps, id=id)


def visual(name, pos, size, material, mesh_name="Cube", rot=None, id=None, renderer_id=None):
    return block(name, pos, size, material, collider=False, mesh_name=mesh_name, rot=rot, id=id,
                 renderer_id=renderer_id)


def material(name):
    return "materials/" + name


def inline_material(name, color):
    return {"name": name, "color": [r(c) for c in color]}


def hashed_colour(name, light=0.35):
    import hashlib
    d = hashlib.sha1(name.encode("utf-8")).digest()
    return [light + (1 - light) * (b / 255.0) for b in d[:3]] + [1]


# ---------------------------------------------------------------------------------------------
# Filtering against the registrations: unknown components and fields leave the file (and are
# listed), references to a left-out component leave with them.

def _walk(o, fn):
    fn(o)
    for c in o.get("children", []):
        _walk(c, fn)


def filter_content(roots, where):
    dropped_ids = set()

    def drop_components(o):
        kept = []
        for c in o.get("components", []):
            t = c["type"]
            if not REGISTRY.known(t):
                DROPPED.append("%s: component %s (object %s)" % (where, t, o.get("name")))
                if "id" in c:
                    dropped_ids.add(c["id"])
                continue
            known = REGISTRY.fields(t)
            for k in list(c.keys()):
                if k in ("type", "id", "enabled"):
                    continue
                if k not in known:
                    DROPPED.append("%s: field %s.%s (object %s)" % (where, t, k, o.get("name")))
                    del c[k]
            kept.append(c)
        if "components" in o:
            if kept:
                o["components"] = kept
            else:
                del o["components"]

    for root in roots:
        _walk(root, drop_components)

    def refers_dropped(v):
        return isinstance(v, str) and v.startswith("#") and v[1:] in dropped_ids

    def drop_refs(o):
        for c in o.get("components", []):
            for k in list(c.keys()):
                v = c[k]
                if refers_dropped(v):
                    del c[k]
                elif isinstance(v, list) and any(refers_dropped(x) for x in v):
                    c[k] = [x for x in v if not refers_dropped(x)]

    for root in roots:
        _walk(root, drop_refs)


# ---------------------------------------------------------------------------------------------
# Writing: two-space indents, short lists of numbers or texts on one line.

def _dump(v, indent):
    pad = "  " * indent
    if isinstance(v, dict):
        if not v:
            return "{}"
        flat = json.dumps(v, ensure_ascii=False)
        if len(flat) + len(pad) <= 100 and "children" not in v and "components" not in v:
            return flat
        items = ["%s  %s: %s" % (pad, json.dumps(k), _dump(x, indent + 1)) for k, x in v.items()]
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(v, list):
        if not v:
            return "[]"
        flat = json.dumps(v, ensure_ascii=False)
        if len(flat) + len(pad) <= 100 and all(not isinstance(x, (dict, list)) or len(json.dumps(x)) < 60 for x in v):
            return flat
        items = [pad + "  " + _dump(x, indent + 1) for x in v]
        return "[\n" + ",\n".join(items) + "\n" + pad + "]"
    return json.dumps(v, ensure_ascii=False)


def write_json(rel, doc):
    path = os.path.join(CONTENT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(_dump(doc, 0) + "\n")


def write_template(rel, root):
    filter_content([root], rel)
    write_json(rel, {"template": root})


def report():
    if DROPPED:
        sys.stderr.write("Not registered by the game yet (left out):\n")
        for line in DROPPED:
            sys.stderr.write("  " + line + "\n")
