#!/usr/bin/env python3
"""Writes the tutorial's first client: _Prefabs/Characters/TutorialClient.json.

The store lesson's first client is a client figure like the others (the same body, clips and
parts, so it walks, shops and pays as a store client) that waits inside the store when the lesson
starts: it holds back the other clients until the player has talked to it (WaitingClient) and it
is talked to once (TalkableClient), through a small panel under its talk camera whose button ends
the dialog. It is not a job client: it has no negotiation part, which would take the player's taps
instead of the talk. Its looks are fixed. The tutorial's talking step makes it tappable; the root's trigger capsule sits
on the interactable layer so the aim and tap rays find it.

Run from anywhere: python3 content/_Prefabs/generate_tutorial_client.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from generate_prefabs import character  # noqa: E402
from store_content import INTERACTABLE, comp, obj, report, write_template  # noqa: E402

NAME = "TutorialClient"
# skin, shirt, trousers, hair colours of the hair variants: an orange shirt no shopper wears.
LOOKS = ((0.93, 0.76, 0.62, 1), (0.95, 0.5, 0.15, 1), (0.22, 0.25, 0.3, 1),
         [(0.3, 0.18, 0.1, 1), (0.85, 0.7, 0.4, 1)])


def rect(**fields):
    return comp("RectTransform", **fields)


def text(name, key, size, font_size, pos=(0, 0)):
    return obj(name, comps=[rect(anchoredPosition=list(pos), sizeDelta=list(size)),
                            comp("Text", text="", fontSize=font_size, raycastTarget=False),
                            comp("LocalizedText", key=key)])


def dialog_panel():
    """The client's line and the button that ends the talk, drawn over the game's screens."""
    box = obj("Box", comps=[rect(anchorMin=[0.5, 0], anchorMax=[0.5, 0], pivot=[0.5, 0], anchoredPosition=[0, 40],
                                 sizeDelta=[1400, 380]),
                            comp("Image", color=[0.1, 0.12, 0.16, 0.92])], children=[
        text("DialogLine", "TUTORIAL_CLIENT_DIALOG", (1300, 200), 40, (0, 60)),
        obj("EndDialogButton", comps=[
            rect(anchoredPosition=[0, -110], sizeDelta=[420, 110]),
            comp("Image", color=[0.2, 0.65, 0.3, 1]),
            comp("Button", onClick=[{"target": "#talkable", "component": "TalkableClient", "method": "EndDialog"}]),
        ], children=[text("Label", "TUTORIAL_CLIENT_DIALOG_OK", (420, 110), 44)]),
    ])
    return obj("TutorialDialog", comps=[
        rect(anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[0, 0]),
        comp("Canvas", overrideSorting=True, sortingOrder=30),
        comp("GraphicRaycaster"),
    ], children=[box])


def one_look(o):
    """Keeps the first hair and face only: the lesson's client always looks the same, and draws no
    random numbers for its looks (the game's random sequence stays that of a store without it)."""
    if o.get("name") in ("Hairs", "Faces"):
        o["children"] = o["children"][:1]
    for child in o.get("children", []):
        one_look(child)


def tutorial_client():
    root = character(NAME, *LOOKS)
    one_look(root)
    comps = [c for c in root["components"] if c["type"] not in ("NegotiationsClient", "NpcAppearanceController")]
    for c in comps:
        if c["type"] == "StoreClient":
            c["id"] = "storeClient"
        elif c["type"] == "WalkingClient":
            c["id"] = "walker"
    comps.append(comp("TalkableClient", id="talkable", defaultAction="TALK", needOutline=True,
                      ToOutline="#bodyRenderer", CanInteract=False, clientModel="#model",
                      storeClient="#storeClient", walkingClient="#walker", dialogCamera="#talkCamera",
                      oneTimeDialog=True))
    comps.append(comp("WaitingClient", startWaitOnInitialize=True))
    root["components"] = comps
    root["layer"] = INTERACTABLE
    for child in root["children"]:
        if child.get("id") == "talkCamera":
            child.setdefault("children", []).append(dialog_panel())
    return root


def main():
    write_template("_Prefabs/Characters/%s.json" % NAME, tutorial_client())
    report()


if __name__ == "__main__":
    main()
