#!/usr/bin/env python3
"""Writes content/input/first_day.jsonl, a first day played as a player plays it.

    python3 content/input/generate_first_day.py <shopfloor executable> [output]

The day is played from tests/app/fixtures/first_day/save (the shipped first save past the lessons,
one design job done so clients come, two product boxes by the starter shelf): the player fills the
shelf from the boxes, throws the empty boxes into the bin, opens the store at the sign and steps
behind the counter, then serves every client who comes until the day is over and the end-day
button shows; the game is left (which saves) just after the next day has begun.

When clients come and what they owe depends on the play, so the serving part is found by playing:
the tool runs the game headless (the fixed seed and start time of the scripted tests) with the
script so far followed by a round of serving taps, and reads the log. A round taps the six belt
places (scanning whatever lies there), then the cash or card in the client's hand, then tries the
give-change and terminal confirm buttons; a button tap on a screen that is not up is skipped by the
game with a warning, so those tries only answer once the client's cash or card was taken. Marker
taps on a widget that never exists ("@<time>") put the script's time into the log. The first try
that answers tells the kind of payment and the amount:
  "Cash payment required and paid: <change due> 0"  (an empty change confirmed)
  "Card payment required and paid: <amount due> 0"  (a 0 typed and confirmed)
The tool then keeps the script up to that try, drops the try and the skipped taps, and appends the
player's answer: the change due as coins and bills from the largest down, or the amount typed on
the keypad, each confirmed. Rounds with nothing to answer are kept whole. Once the end-day button
answers, the day is ended and the game left. Last, the rounds during which nothing at all was
logged (their taps met nothing) are dropped, but only if the day then plays to the same log and
the same save. Nothing but the log, the save's bytes and the script is read, so the tool is
deterministic: the same executable and content write the same script. The day ends about 846 s
in; the script is played for 900 s.
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
FIXTURE = os.path.join(ROOT, "tests", "app", "fixtures", "first_day", "save")
SEED = "7"
START_TIME = "2026-03-02T09:00:00Z"

# Behind the counter the view is fixed: the six belt places from the client's end, and the cash or
# card the client at the counter holds out, in screen pixels (origin bottom left).
BELT_X = [1358, 1209, 1060, 910, 761, 612]
BELT_Y = 230
HAND = (981, 413)
ROUND = 2.6
# The change buttons, largest first, in cents.
PIECES = [("ChangeBill100", 10000), ("ChangeBill50", 5000), ("ChangeBill20", 2000), ("ChangeBill10", 1000),
          ("ChangeBill5", 500), ("ChangeBill1", 100), ("ChangeCoin50", 50), ("ChangeCoin25", 25),
          ("ChangeCoin10", 10), ("ChangeCoin5", 5), ("ChangeCoin1", 1)]
# A button answers once its press has played.
PRESS = 0.25
# The longest day: 14 game hours at 60x are 840 s; the last clients leave after that.
LAST_ROUND = 1000.0


def t3(t):
    return round(t, 3)


def key(t, k, seconds):
    return [{"t": t3(t), "type": "key", "key": k, "down": True},
            {"t": t3(t + seconds), "type": "key", "key": k, "down": False}]


def drag(t, finger, dx, dy, steps):
    """A finger drag on the look area from (1500, 600), in equal moves 0.05 s apart."""
    events = [{"t": t3(t), "type": "finger", "id": finger, "action": "down", "pos": [1500, 600]}]
    for s in range(1, steps + 1):
        events.append({"t": t3(t + 0.05 * s), "type": "finger", "id": finger, "action": "move",
                       "pos": [round(1500 + dx * s / steps, 1), round(600 + dy * s / steps, 1)]})
    events.append({"t": t3(t + 0.05 * steps + 0.1), "type": "finger", "id": finger, "action": "up",
                   "pos": [round(1500 + dx, 1), round(600 + dy, 1)]})
    return events


def tap(t, x, y):
    return [{"t": t3(t), "type": "pointer", "action": "down", "pos": [x, y]},
            {"t": t3(t + 0.05), "type": "pointer", "action": "up", "pos": [x, y]}]


def press(t, widget, probe=False):
    events = [{"t": t3(t), "type": "pointer", "action": "down", "widget": widget},
              {"t": t3(t + 0.05), "type": "pointer", "action": "up", "widget": widget}]
    for e in events:
        e["probe"] = probe
    return events


def marker(t):
    return {"t": t3(t), "type": "pointer", "action": "move", "widget": "@%.3f" % t, "probe": True}


def comment(t, text):
    return {"t": t3(t), "comment": text}


def stocking_and_opening():
    """Shelf, bin, sign and counter, played from the player's start by the door."""
    ev = [comment(2.0, "Walk right and up the store to stand before the first box (laundry detergent).")]
    ev += key(2.0, "d", 0.533) + key(3.0, "w", 2.3)
    ev += [comment(6.0, "Look down at the box, tap it to pick it up and open it.")]
    ev += drag(6.0, 2, 0, -120, 6) + tap(7.0, 960, 540) + press(7.5, "ActionButton1")
    ev += [comment(8.0, "Step in front of the shelf, raise the aim to its middle board and place the six products.")]
    ev += key(8.0, "d", 0.3) + key(8.5, "w", 0.467) + drag(9.5, 3, 0, 28, 6)
    for i in range(6):
        ev += press(10.5 + 0.5 * i, "ActionButton1")
    ev += [comment(14.0, "Turn round, walk back to the trash bin and throw the empty box in.")]
    ev += drag(14.0, 4, 500, 0, 10) + key(15.5, "d", 0.2) + key(16.0, "w", 2.75) + press(19.5, "ActionButton2")
    ev += [comment(20.5, "Turn round, walk up to the second box (cereal), look down at it, pick it up and open it.")]
    ev += drag(20.5, 8, 500, 0, 10) + key(22.0, "a", 0.267) + key(22.5, "w", 2.263) + drag(25.5, 9, 0, -28, 6)
    ev += tap(26.5, 960, 540) + press(27.0, "ActionButton1")
    ev += [comment(28.0, "Step in front of the shelf, lower the aim to its bottom board and place the twelve products.")]
    ev += key(28.0, "d", 0.5) + key(29.0, "w", 0.467) + drag(30.0, 10, 0, -20, 4)
    for i in range(12):
        ev += press(31.0 + 0.5 * i, "ActionButton1")
    ev += [comment(38.0, "Turn round, walk back to the bin, raise the aim as for the first box and throw the empty box in.")]
    ev += drag(38.0, 11, 497, 0, 10) + key(39.5, "d", 0.17) + key(40.0, "w", 2.75) + drag(42.8, 12, 0, 34, 4)
    ev += press(43.5, "ActionButton2")
    ev += [comment(45.0, "Step along the front wall to the sign, look up at it and tap it: the store opens.")]
    ev += key(45.0, "d", 1.233) + drag(47.0, 5, 0, 101, 6) + tap(48.0, 960, 540)
    ev += [comment(49.0, "Step back, turn to the counter's client side, walk up to it, look down at it and tap it: "
                         "the player goes behind it.")]
    ev += key(49.0, "s", 0.3) + drag(50.0, 6, 255, 0, 15) + key(51.5, "w", 0.5) + drag(52.5, 7, 0, -80, 8)
    ev += tap(54.0, 960, 540)
    ev += [comment(56.0, "Serve every client: tap the products on the belt to scan them, then the client's cash or "
                         "card, then give the change or type the amount.")]
    return ev, 56.0


def serving_round(t):
    """One round of serving taps from t; probes are dropped from the kept script."""
    ev = [marker(t)]
    for i, x in enumerate(BELT_X):
        ev += tap(t + 0.1 * i, x, BELT_Y)
    ev += tap(t + 0.8, HAND[0], HAND[1])
    probes = []
    for k, at in enumerate((1.0, 1.4, 1.8)):
        probes.append(t3(t + at))
        ev.append(marker(t + at))
        ev += press(t + at, "GiveChangeConfirm", True)
        ev += press(t + at + 0.1, "TerminalKey0", True) + press(t + at + 0.2, "TerminalConfirm", True)
    ev.append(marker(t + 2.2))
    ev += press(t + 2.2, "EndDayButton", True)
    for e in ev:
        if not e.get("probe"):
            e["round"] = t3(t)
    return ev, probes, t3(t + 2.2)


def play(events, seconds, workdir):
    """Runs the game over a copy of the fixture (a fresh data folder when FIXTURE is None);
    returns the log as (script time, line) pairs."""
    data = os.path.join(workdir, "data")
    shutil.rmtree(data, ignore_errors=True)
    shutil.rmtree(data + "-cloud", ignore_errors=True)
    if FIXTURE is not None:
        os.makedirs(data)
        shutil.copy(FIXTURE, os.path.join(data, "save"))
    script = os.path.join(workdir, "script.jsonl")
    write(events, script, with_probes=True)
    out = subprocess.run([EXE, "--seconds", "%.3f" % seconds, "--data-dir", data, "--input", script, "--seed", SEED,
                          "--start-time", START_TIME], capture_output=True, text=True, check=False)
    now, lines = 0.0, []
    if "shopfloor: ran " not in out.stdout + out.stderr:
        sys.exit("the game did not run:\n" + out.stdout + out.stderr)
    for line in (out.stdout + out.stderr).splitlines():
        if "no widget '@" in line:
            now = float(line.split("'@")[1].split("'")[0])
            continue
        lines.append((now, line))
    with open(os.path.join(data, "save"), "rb") as f:
        SAVES.append(f.read())
    return lines


def write(events, path, with_probes=False):
    with open(path, "w") as f:
        if not with_probes:
            f.write(HEADER)
        for e in sorted(events, key=lambda e: e["t"]):
            if "comment" in e:
                if not with_probes:
                    f.write("# " + e["comment"] + "\n")
                continue
            if e.get("probe") and not with_probes:
                continue
            f.write(json.dumps({k: v for k, v in e.items() if k not in ("probe", "round")}) + "\n")


# The save each play left, the last one at the end.
SAVES = []

HEADER = """# A first day (shopfloor --seconds 900 --input content/input/first_day.jsonl over a copy of
# tests/app/fixtures/first_day/ as the data folder, --seed 7 --start-time 2026-03-02T09:00:00Z):
# stock the starter shelf from the boxes, open the store, serve every client at the counter (cash
# with the change from the change buttons, card with the amount on the keypad), end the day when
# the end-day button shows at night, and leave the game. Written by generate_first_day.py (see
# there how); regenerate it rather than editing it by hand.
"""


def change_taps(t, cents):
    ev = []
    for name, value in PIECES:
        while cents >= value:
            ev += press(t, name)
            t += PRESS
            cents -= value
    ev += press(t, "GiveChangeConfirm")
    return ev, t


def keypad_taps(t, amount):
    ev = []
    for c in "%.2f" % amount:
        ev += press(t, "TerminalKeyDot" if c == "." else "TerminalKey" + c)
        t += PRESS
    ev += press(t, "TerminalConfirm")
    return ev, t


def main():
    kept, t = stocking_and_opening()
    workdir = tempfile.mkdtemp(prefix="first-day-")
    sales = []
    try:
        while t < LAST_ROUND:
            # A few rounds at a time, so that a client's whole service fits.
            trial, rounds = list(kept), []
            at = t
            for _ in range(12):
                ev, probes, end_probe = serving_round(at)
                trial += ev
                rounds.append((at, ev, probes, end_probe))
                at = t3(at + ROUND)
            log = play(trial, at + 1.0, workdir)
            answered = None
            for start, ev, probes, end_probe in rounds:
                for probe in probes:
                    for now, line in log:
                        if now == probe and ("Cash payment required and paid: " in line or
                                             "Card payment required and paid: " in line):
                            answered = (start, ev, probe, line)
                            break
                    if answered:
                        break
                if answered:
                    break
                ended = not any(now == end_probe and "no widget 'EndDayButton'" in line for now, line in log)
                if ended:
                    kept += [e for e in ev if e["t"] < end_probe and not e.get("probe")]
                    kept += [comment(end_probe, "Night, the last client has gone: end the day, then leave the game.")]
                    kept += press(end_probe, "EndDayButton")
                    kept += [{"t": t3(end_probe + 3.0), "type": "focus", "value": False}]
                    finish(kept, t3(end_probe + 4.0), sales, workdir)
                    return
                kept += [e for e in ev if not e.get("probe")]
            if not answered:
                t = at
                continue
            start, ev, probe, line = answered
            kept += [e for e in ev if e["t"] < probe and not e.get("probe")]
            amount, given = (float(x) for x in line.rsplit(" ", 2)[1:])
            if given != 0.0:
                # A serving tap landed on the screen's buttons before the try: fix the round.
                sys.exit("the try at %.2f found a payment already under way: %s" % (probe, line))
            if "Cash" in line:
                cents = int(round(amount * 100))
                kept.append(comment(probe, "Cash: give %.2f change." % amount))
                taps, last = change_taps(probe, cents)
            else:
                kept.append(comment(probe, "Card: type %.2f on the terminal." % amount))
                taps, last = keypad_taps(probe, amount)
            kept += taps
            sales.append(("Cash" if "Cash" in line else "Card", amount))
            print("sale %d at %.2f: %s %.2f" % (len(sales), probe, sales[-1][0], amount), flush=True)
            t = t3(last + 2.0)
        sys.exit("the day did not end by %.0f s" % LAST_ROUND)
    finally:
        shutil.rmtree(workdir, ignore_errors=True)


def finish(kept, seconds, sales, workdir):
    """Drops the serving rounds during which nothing at all happened (their taps met nothing), and
    keeps that only when the day then plays exactly as before: the same log and the same save."""
    full = [line for _, line in play(kept, seconds, workdir)]
    full_save = SAVES[-1]
    times = sorted({e["round"] for e in kept if "round" in e} |
                   {e["t"] for e in kept if "round" not in e and "comment" not in e})
    busy = {now for now, _ in play(kept + [marker(t) for t in times], seconds, workdir)}
    idle = {e["round"] for e in kept if "round" in e and e["round"] not in busy}
    pruned = [e for e in kept if e.get("round") not in idle]
    if [line for _, line in play(pruned, seconds, workdir)] == full and SAVES[-1] == full_save:
        kept = pruned
        print("dropped %d idle serving rounds" % len(idle))
    else:
        print("kept the idle serving rounds: the day played differently without them")
    paid = [line for line in full if "payment required and paid: " in line]
    print("\n".join(paid))
    print("played %.1f s, %d sales" % (seconds, len(sales)))
    write(kept, OUT)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    EXE = os.path.abspath(sys.argv[1])
    OUT = sys.argv[2] if len(sys.argv) > 2 else os.path.join(HERE, "first_day.jsonl")
    main()
