#!/usr/bin/env python3
"""Writes content/input/worker_days.jsonl: a cashier hired for two days runs the counter.

    python3 content/input/generate_worker_days.py <shopfloor executable> [output]

Played from tests/app/fixtures/worker_days/save (the first day's fixture with the store level,
money and premium currency a hire needs, and the starter shelf's top board stocked): the player
fills the shelf from the two boxes by it and opens the store as on the first day, then walks to
the computer and hires a cashier for two days on the services page, and leaves the counter to the
cashier. At night the day is ended once the end-day button shows; the cashier is back the next
morning while the player restocks the shelf from two more boxes by it, and the day after that
the hire runs out in the morning and the cashier walks home; then the game is left (which saves).

When the end-day button shows depends on the play, so the tool finds it by playing: it runs the
game headless (the fixed seed and start time of the scripted tests) with presses on the button
once a second through the night, and keeps the first press that found the button.
"""
import os
import shutil
import sys
import tempfile

import generate_first_day as first_day

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
FIXTURE = os.path.join(ROOT, "tests", "app", "fixtures", "worker_days", "save")
# The cashier's service on the computer's services page.
CASHIER = "cashier_worker"
# A working day is 14 game hours at 60x: 840 s. The end-day button shows once the last client has
# gone after that; the tool looks for it up to a minute later.
DAY = 840.0
NIGHT_SEARCH = 60.0
# The hire is made at about 09:00 of the first day and runs for two days: it ends at 09:00 of the
# third, a minute into that day; the cashier has walked home well within half a minute more.
EXPIRY_AFTER_DAY_START = 60.0
WALK_HOME = 30.0

t3 = first_day.t3
key = first_day.key
drag = first_day.drag
tap = first_day.tap
press = first_day.press
comment = first_day.comment

HEADER = """# Two days with a hired cashier (shopfloor --seconds %s --input content/input/worker_days.jsonl
# over a copy of tests/app/fixtures/worker_days/ as the data folder, --seed 7 --start-time
# 2026-03-02T09:00:00Z): stock the starter shelf from the boxes and open the store as on the first
# day, hire a cashier for two days on the computer's services page, leave the counter to the
# cashier, end each day when the end-day button shows at night, restock the shelf from two more
# boxes on the second morning, and leave the game once the hire has run out on the third morning. Written by generate_worker_days.py (see there how); regenerate
# it rather than editing it by hand.
"""


def opening_and_hire():
    """The first day's stocking and opening, then the walk from the sign to the computer and the hire."""
    ev = [e for e in first_day.stocking_and_opening()[0] if e["t"] < 49.0]
    ev += [comment(49.0, "From the sign, look level again, turn round, walk up the store, turn to the computer, "
                         "walk up to it and tap it.")]
    ev += drag(49.0, 6, 0, -101, 6) + drag(50.0, 7, 500, 0, 10) + key(51.0, "w", 1.577)
    ev += drag(53.0, 8, -250, 0, 10) + key(54.0, "w", 1.58) + tap(56.5, 960, 540)
    ev += [comment(57.5, "The management tab, its services page, the cashier's hire button; two days; hire; close.")]
    ev += press(57.5, "ManagementTab") + press(58.0, "ManagementSubTab_4") + press(58.5, "BuyService_" + CASHIER)
    ev += press(59.0, "HirePlusButton") + press(59.5, "HireConfirmButton") + press(60.0, "CloseComputerButton")
    return ev


def restock(t):
    """The second morning, from the computer: the two boxes by the shelf's right end onto the emptied
    boards (cereal on the middle one, pasta on the top one), each empty box into the bin."""
    ev = [comment(t, "Turn round, walk down the store to the cereal box by the shelf's right end, turn to it, "
                     "step up, tap it to pick it up and open it.")]
    ev += drag(t, 20, 500, 0, 10) + key(t + 1.0, "w", 3.305) + drag(t + 5.0, 21, -250, 0, 10)
    ev += key(t + 6.0, "w", 0.671) + tap(t + 8.0, 960, 540) + press(t + 8.5, "ActionButton1")
    ev += [comment(t + 9.0, "Step in front of the shelf, raise the aim to its middle board and place the twelve.")]
    ev += key(t + 9.0, "a", 0.3) + key(t + 9.5, "w", 0.467) + drag(t + 10.5, 23, 0, 28, 6)
    for i in range(12):
        ev += press(t + 11.5 + 0.5 * i, "ActionButton1")
    u = t + 18.0
    ev += [comment(u, "Turn round, walk back to the trash bin and throw the empty box in.")]
    ev += drag(u, 24, 497, 0, 10) + key(u + 1.5, "d", 0.18) + key(u + 2.0, "w", 2.75) + press(u + 5.5, "ActionButton2")
    v = u + 6.5
    ev += [comment(v, "Turn round, walk up to the pasta box, lower the aim to it, pick it up and open it.")]
    ev += drag(v, 25, 500, 0, 10) + key(v + 1.5, "d", 0.727) + key(v + 2.5, "w", 2.263) + drag(v + 5.5, 26, 0, -28, 6)
    ev += tap(v + 6.5, 960, 540) + press(v + 7.0, "ActionButton1")
    ev += [comment(v + 7.5, "Step in front of the shelf, raise the aim to its top board and place the sixteen.")]
    ev += key(v + 7.5, "a", 0.5) + key(v + 8.5, "w", 0.467) + drag(v + 9.5, 27, 0, 44, 6)
    for i in range(16):
        ev += press(v + 10.5 + 0.5 * i, "ActionButton1")
    w = v + 19.0
    ev += [comment(w, "Step right out of the clients' way, walk down the store along the right, step over to the "
                      "bin, lower the aim and throw the empty box in.")]
    ev += key(w, "d", 0.667) + drag(w + 1.0, 28, 494, 0, 10) + key(w + 2.5, "w", 2.747) + key(w + 5.5, "d", 0.893)
    ev += drag(w + 6.8, 29, 0, -30, 4) + press(w + 7.5, "ActionButton2")
    return ev


def play(events, seconds, workdir):
    """The first day's player over this fixture; returns the log as (script time, line) pairs."""
    first_day.EXE, first_day.FIXTURE = EXE, FIXTURE
    return first_day.play(events, seconds, workdir)


def write(events, path, seconds):
    first_day.HEADER = HEADER % ("%g" % seconds)
    first_day.write(events, path)


def end_of_day(kept, day_start, workdir):
    """The first time in the night after the day begun at day_start when the end-day button shows."""
    probes = [t3(day_start + DAY + s) for s in range(int(NIGHT_SEARCH))]
    trial = list(kept)
    for at in probes:
        trial += [first_day.marker(at)] + press(at, "EndDayButton", True)
    log = play(trial, probes[-1] + 1.0, workdir)
    for at in probes:
        if not any(now == at and "no widget 'EndDayButton'" in line for now, line in log):
            return at
    sys.exit("the end-day button did not show by %.0f s" % probes[-1])


def main():
    kept = opening_and_hire()
    workdir = tempfile.mkdtemp(prefix="worker-days-")
    try:
        day_start = 0.0
        for day in (1, 2):
            end = end_of_day(kept, day_start, workdir)
            kept += [comment(end, "Night of day %d, the last client has gone: end the day." % day)]
            kept += press(end, "EndDayButton")
            print("day %d ended at %.1f" % (day, end), flush=True)
            day_start = t3(end + first_day.PRESS)
            if day == 1:
                kept += restock(t3(end + 3.0))
        leave = t3(day_start + EXPIRY_AFTER_DAY_START + WALK_HOME)
        kept += [comment(leave, "The third morning: the hire ran out and the cashier walked home; leave the game.")]
        kept += [{"t": leave, "type": "focus", "value": False}]
        seconds = t3(leave + 1.0)
        log = play(kept, seconds, workdir)
        for _, line in log:
            if "Try start worker service" in line or "Spawned worker" in line or "day state" in line:
                print(line)
        write(kept, OUT, seconds)
        print("played %.1f s" % seconds)
    finally:
        shutil.rmtree(workdir, ignore_errors=True)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    EXE = os.path.abspath(sys.argv[1])
    OUT = sys.argv[2] if len(sys.argv) > 2 else os.path.join(HERE, "worker_days.jsonl")
    main()
