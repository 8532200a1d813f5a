#!/usr/bin/env python3
"""Writes content/input/tutorial.jsonl: a new player plays the store lesson to its end.

    python3 content/input/generate_tutorial.py <shopfloor executable> [output]

The lesson is played from a fresh data folder (the fixed seed and start time of the scripted
tests): confirm the welcome screen, take the controls lesson, open the computer, take the free
starter licence, order a box of cereal, pick the box up where it is delivered, put its twelve
products on the starter shelf's middle board, throw the empty box into the bin, open the price
label, open the store at the sign, talk to the first customer by the door, step behind the counter
and serve them when they come, then leave the counter and tap the services board by the computer.

The walks are fixed; the customer's payment depends on what they picked, so it is found by
playing, as for the first day (generate_first_day.py): rounds of serving taps are tried until the
try of a round answers with the payment, which is then given (the change in coins and bills, or
the amount on the terminal's keypad). The tool is deterministic: the same executable and content
write the same script.
"""
import os
import shutil
import sys
import tempfile

import generate_first_day as first_day

HERE = os.path.dirname(os.path.abspath(__file__))
SEED = first_day.SEED
START_TIME = first_day.START_TIME

key = first_day.key
drag = first_day.drag
tap = first_day.tap
press = first_day.press
comment = first_day.comment
t3 = first_day.t3

# The lesson's eleven steps; the script ends once the last is handed in.
STEPS = 11
# Serving starts once the player stands behind the counter.
SERVE_FROM = 78.0
LAST_ROUND = 200.0

HEADER = """# The store lesson of a new player (shopfloor --seconds %s --input content/input/tutorial.jsonl
# from a fresh data folder, --seed 7 --start-time 2026-03-02T09:00:00Z): the welcome screen, the
# controls lesson, then every step of the tutorial: the computer, the starter licence, a box of
# cereal ordered and picked up, its products on the shelf, the empty box in the bin, the price
# label, the open sign, the first customer talked to and served at the counter, the services
# board. Written by generate_tutorial.py (see there how); regenerate it rather than editing it by
# hand.
"""


def pitch(t, finger, dy):
    """A look drag of dy pixels up (negative: down), however small: its first move crosses the
    look area's drag threshold upwards and the second brings it to dy, so all of it counts."""
    return [{"t": t3(t), "type": "finger", "id": finger, "action": "down", "pos": [1500, 600]},
            {"t": t3(t + 0.05), "type": "finger", "id": finger, "action": "move", "pos": [1500, 610]},
            {"t": t3(t + 0.1), "type": "finger", "id": finger, "action": "move", "pos": [1500, round(600 + dy, 2)]},
            {"t": t3(t + 0.2), "type": "finger", "id": finger, "action": "up", "pos": [1500, round(600 + dy, 2)]}]


def lesson():
    """From the first run's welcome screen to the player behind the counter."""
    ev = [comment(2.0, "The welcome screen; the controls lesson: a look drag, then the first walk.")]
    ev += press(2.0, "ConfirmButton")
    ev += [{"t": 3.0, "type": "finger", "id": 1, "action": "down", "pos": [1500, 540]},
           {"t": 3.05, "type": "finger", "id": 1, "action": "move", "pos": [1510, 540]},
           {"t": 3.1, "type": "finger", "id": 1, "action": "move", "pos": [1500, 540]},
           {"t": 3.15, "type": "finger", "id": 1, "action": "up", "pos": [1500, 540]}]
    ev += [comment(5.0, "Walk up and left to the computer, look down at it and tap it (it opens on the bank).")]
    ev += key(5.0, "w", 1.23) + key(6.5, "a", 2.53) + drag(10.0, 2, 0, -80, 4) + tap(11.0, 960, 540)
    ev += [comment(12.0, "The shop tab, its licences: the free starter one; its products: a box of cereal; pay.")]
    ev += press(12.0, "ShopTab") + press(12.5, "ShopSubTab_3") + press(13.0, "BuyLicense_0")
    ev += press(13.5, "ShopSubTab_1") + press(14.0, "AddToCart_1") + press(14.5, "BuyCartButton")
    ev += [comment(15.5, "Look level, step back, walk right along the store, turn round and walk up to the box.")]
    ev += drag(15.5, 3, 0, 80, 4) + key(16.0, "s", 0.133) + key(16.5, "d", 4.75) + drag(21.5, 4, 499, 0, 10)
    ev += key(23.0, "w", 0.667)
    ev += [comment(24.0, "Look down at the box, tap it to pick it up and open it.")]
    ev += drag(24.0, 5, 0, -107, 6) + tap(25.0, 960, 540) + press(26.0, "ActionButton1")
    ev += [comment(27.0, "Turn round, walk up the store, left to the shelf and up to it; raise the aim to the "
                         "middle board and place the twelve products.")]
    ev += drag(27.0, 6, 499, 0, 10) + key(28.5, "w", 2.017) + key(31.0, "a", 1.377) + key(33.0, "w", 0.433)
    ev += drag(34.0, 7, 0, 15, 3)
    for i in range(12):
        ev += press(35.0 + 0.5 * i, "ActionButton1")
    ev += [comment(41.5, "Turn round, walk down the store to the bin and throw the empty box in.")]
    ev += drag(41.5, 8, 499, 0, 10) + key(43.0, "d", 0.213) + key(43.5, "w", 2.74) + press(47.0, "ActionButton2")
    ev += [comment(48.0, "Turn round, walk back up to the shelf, aim at the price label under the middle board, "
                         "tap it and confirm the price as it is.")]
    ev += drag(48.0, 10, 499, 0, 10) + key(49.5, "w", 2.477) + key(52.2, "d", 0.19) + key(52.7, "w", 0.138)
    ev += pitch(53.2, 11, -4.7) + tap(54.2, 960, 540) + press(55.0, "ConfirmPriceButton")
    ev += [comment(55.5, "Turn round, walk down to the bin, step along the front wall to the sign, look up at it and "
                         "tap it: the store opens.")]
    ev += drag(55.5, 13, 499, 0, 10) + key(57.0, "d", 0.223) + key(57.5, "w", 2.75) + key(60.5, "d", 1.233)
    ev += drag(62.0, 14, 0, 101, 6) + tap(63.0, 960, 540)
    ev += [comment(64.0, "Turn to the customer waiting by the door, look down at them, tap them and end the talk: "
                         "they go shopping.")]
    ev += drag(64.0, 15, -223, 0, 10) + pitch(65.0, 16, -32.7) + tap(66.0, 960, 540) + press(67.5, "EndDialogButton")
    ev += [comment(68.5, "Turn back to the sign and look level; step back, turn to the counter's client side, walk "
                         "up to it, look down at it and tap it: the player goes behind it.")]
    ev += drag(68.5, 17, 223, 0, 10) + pitch(69.5, 18, 32.7)
    ev += key(70.5, "s", 0.3) + drag(71.5, 19, 255, 0, 15) + key(73.0, "w", 0.5) + drag(74.0, 20, 0, -80, 8)
    ev += tap(75.5, 960, 540)
    ev += [comment(SERVE_FROM, "Serve the customer: tap the products on the belt to scan them, then their cash or "
                               "card, then give the change or type the amount.")]
    return ev


def to_services(t):
    """From behind the counter once the customer has paid: leave it, walk to the services board by
    the computer and tap it."""
    ev = [comment(t, "Leave the counter, walk to the services board by the computer and tap it.")]
    ev += press(t, "ActionButton1")
    ev += key(t + 1.5, "w", 1.1) + key(t + 3.0, "a", 1.067) + drag(t + 4.5, 30, -249.3, 0, 10)
    ev += pitch(t + 5.5, 31, -22.0) + tap(t + 6.5, 960, 540)
    return ev




def play(events, seconds, workdir):
    """The first day's player over a fresh data folder; returns the log as (script time, line) pairs."""
    first_day.EXE, first_day.FIXTURE = EXE, None
    return first_day.play(events, seconds, workdir)


def serve(kept, workdir):
    """Serving rounds from SERVE_FROM until the customer's payment is answered; returns the time
    the answer's last tap is done."""
    t = SERVE_FROM
    while t < LAST_ROUND:
        trial, rounds, at = list(kept), [], t
        for _ in range(8):
            ev, probes, _ = first_day.serving_round(at)
            ev = [e for e in ev if e.get("widget") != "EndDayButton" and
                  not (e.get("probe") and e.get("widget", "").startswith("@") and e["t"] == t3(at + 2.2))]
            trial += ev
            rounds.append((at, ev, probes))
            at = t3(at + first_day.ROUND)
        log = play(trial, at + 1.0, workdir)
        for start, ev, probes in rounds:
            for probe in probes:
                hit = [line for now, line in log if now == probe and ("Cash payment required and paid: " in line or
                                                                    "Card payment required and paid: " in line)]
                if not hit:
                    continue
                line = hit[0]
                kept += [e for e in ev if e["t"] < probe and not e.get("probe")]
                amount, given = (float(x) for x in line.rsplit(" ", 2)[1:])
                if given != 0.0:
                    sys.exit("the try at %.2f found a payment already under way: %s" % (probe, line))
                if "Cash" in line:
                    kept.append(comment(probe, "Cash: give %.2f change." % amount))
                    taps, last = first_day.change_taps(probe, int(round(amount * 100)))
                else:
                    kept.append(comment(probe, "Card: type %.2f on the terminal." % amount))
                    taps, last = first_day.keypad_taps(probe, amount)
                kept += taps
                print("paid at %.2f: %s %.2f" % (probe, "cash" if "Cash" in line else "card", amount), flush=True)
                return t3(last + 1.5)
            kept += [e for e in ev if not e.get("probe")]
        t = at
    sys.exit("the customer did not pay by %.0f s" % LAST_ROUND)


def main():
    kept = lesson()
    workdir = tempfile.mkdtemp(prefix="tutorial-")
    try:
        done = serve(kept, workdir)
        kept += to_services(done)
        seconds = t3(done + 10.0)
        log = [line for _, line in play(kept, seconds, workdir)]
        shown = [line for line in log if line.startswith("Setting objective : ")]
        print("\n".join(shown))
        if len(shown) != STEPS or not any(line == "Hiding tutorial message" for line in log):
            sys.exit("the lesson did not play to its end (%d of %d steps shown)" % (len(shown), STEPS))
        first_day.HEADER = HEADER % ("%g" % seconds)
        first_day.write(kept, OUT)
        print("played %.1f s" % seconds)
    finally:
        shutil.rmtree(workdir, ignore_errors=True)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    EXE = os.path.abspath(sys.argv[1])
    OUT = sys.argv[2] if len(sys.argv) > 2 else os.path.join(HERE, "tutorial.jsonl")
    main()
