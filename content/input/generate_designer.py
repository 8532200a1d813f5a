#!/usr/bin/env python3
"""Writes content/input/designer_stage.jsonl and content/input/designer_reject.jsonl: a designer
client's offer at the store's job chair, taken and designed, or turned down.

    python3 content/input/generate_designer.py <shopfloor executable> [stage output] [reject output]

Both are played from tests/app/fixtures/designer_job/save: the store open, past the lessons, no
design done yet (so the clients who come are designer clients, each sent to a free job chair), the
free starter paint and floor unlocked (an order can be made), and one job chair on the floor to
the left of the player's start. The player steps in front of the chair, looks down at its back
and waits; once the client has sat down the chair is tapped (a talk) and the offer opens.

designer_stage: the offer is accepted, the designing stage runs (the fade, the house, the
before-photo), and at every choice (the walls, the floor, then each furniture swap) the option the
client wants is picked, as the stage's log line names it; the after-design dialog is accepted, the
player is taken into the job house and the game is left there (a job in progress is not saved;
the client still sits at the chair).
designer_reject: the offer is turned down and the client leaves: the chair, still aimed at, then
shows nobody on it, the client sets off for the exit and the game is left (which saves) before the
next designer client reaches the chair.

When the client sits, when each choice shows and which option is wanted depend on the play, so
the tool finds them by playing: it runs the game headless (the fixed seed and start time of the
scripted tests) with the script so far and marker events every tenth of a second (a marker names
a widget that never exists, "@<time>", so the game's warning puts the script's time into the
log), reads the time and the line it waits for, and places the next press a little after it.
The tool is deterministic: the same executable and content write the same scripts.
"""
import os
import re
import shutil
import sys
import tempfile

import generate_first_day as first_day

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
FIXTURE = os.path.join(ROOT, "tests", "app", "fixtures", "designer_job", "save")

t3 = first_day.t3
key = first_day.key
drag = first_day.drag
tap = first_day.tap
press = first_day.press
comment = first_day.comment
marker = first_day.marker

# The markers' spacing, and how long a search for one line may take.
STEP = 0.1
SEARCH = 60.0
# The client's arrival: spawned a few seconds after the start, it walks from the pavement.
ARRIVAL_SEARCH = 120.0
# After a line shows, the widget it opened is pressed this much later (the dialogs and the option
# row animate in).
AFTER_OPEN = 0.6
# The wall choice's row is under the black fade for its first second.
AFTER_WALLS = 1.3
# A press the game does not answer is tried again this much later, so many times.
PRESS_STEP = 0.1
PRESS_TRIES = 30
# The game is left a little after the client set off for the exit (before the next designer
# client, already on the way, reaches the free chair).
LEAVE_AFTER = 1.0

CHOICE = re.compile(r"DesignerJobManager: (walls|floor|furniture) choice shown, wanted option (-?\d+)")

HEADER = """# A designer client's offer at the job chair, %s (shopfloor --seconds %s
# --input content/input/%s over a copy of tests/app/fixtures/designer_job/
# as the data folder, --seed 7 --start-time 2026-03-02T09:00:00Z): the player steps in front of the
# job chair left of the start, looks down at its back, waits for the designer client to sit and
# taps the chair to talk; %s
# Written by generate_designer.py (see there how); regenerate it rather than editing it by hand.
"""
STAGE_STORY = """the
# offer is accepted, the client's wanted option is picked at each choice of the designing stage
# (walls, floor, each furniture swap), the after-design dialog is accepted, the player is taken
# into the job house, and the game is left there (which saves; a job in progress is not saved)."""
REJECT_STORY = """the
# offer is turned down, the client leaves, and the game is left (which saves) before the next
# designer client reaches the chair."""


def to_chair():
    """From the start (0, 0, -4) facing up the store: left along the front of the store to stand
    before the job chair at (-2.5, 0, -1.5), then the aim down to the chair's back."""
    ev = [comment(1.0, "Walk left and up to stand 1.5 m before the job chair; look down at its back.")]
    ev += key(1.0, "a", 0.833) + key(2.0, "w", 0.333) + drag(2.6, 1, 0, -75, 6)
    return ev


def play(events, seconds, workdir):
    """The first day's player over this fixture; returns the log as (script time, line) pairs."""
    first_day.EXE, first_day.FIXTURE = EXE, FIXTURE
    return first_day.play(events, seconds, workdir)


def seek(kept, fragments, start, workdir, search=SEARCH):
    """The first line from `start` on holding one of `fragments` (one string or a tuple), and the
    script's time of the marker it was logged after; None when there is none."""
    start = t3(start)
    fragments = (fragments,) if isinstance(fragments, str) else fragments
    count = int(round(search / STEP))
    probes = [marker(t3(start + STEP * i)) for i in range(count + 1)]
    for now, line in play(kept + probes, start + search + 0.5, workdir):
        if now >= start and any(f in line for f in fragments):
            return now, line
    return None


def find(kept, fragments, start, workdir, search=SEARCH):
    found = seek(kept, fragments, start, workdir, search)
    if not found:
        sys.exit("no line with %r within %.0f s of %.1f s" % (fragments, search, start))
    return found


def press_answered(kept, widget, start, fragment, workdir):
    """Presses widget at the first time from `start`, in steps of PRESS_STEP, that the game answers
    with a line holding fragment (a screen still animating in may not take a press yet); adds
    the press to kept and returns its time and the answer."""
    for k in range(PRESS_TRIES):
        at = t3(start + PRESS_STEP * k)
        trial = kept + press(at, widget)
        found = seek(trial, fragment, at, workdir, 2.0)
        if found and found[0] <= at + PRESS_STEP:
            kept += press(at, widget)
            return at, found[1]
    sys.exit("%s pressed from %.1f s never answered with %r" % (widget, start, fragment))


def arrival(workdir):
    """The walk to the chair, the client's arrival and the talk; returns the script and the time
    the offer dialog shows."""
    kept = to_chair()
    sat, line = find(kept, "SitClient ", 3.0, workdir, ARRIVAL_SEARCH)
    print("%.1f: %s" % (sat, line), flush=True)
    at = t3(sat + STEP + 0.5)
    kept += [comment(at, "The client has sat down: tap the chair to talk; the offer opens.")]
    kept += tap(at, 960, 540)
    offered, line = find(kept, "DesignerClient: offer of house", at, workdir, 5.0)
    print("%.1f: %s" % (offered, line), flush=True)
    return kept, t3(offered + STEP + AFTER_OPEN)


def stage(kept, at, workdir):
    """Accepts the offer at `at` and picks the wanted option at every choice; returns the time
    the after-design dialog shows."""
    kept += [comment(at, "Accept the offer: the designing stage begins.")]
    at, _ = press_answered(kept, "AcceptOrderAcceptButton", at, "DesignerClient: offer accepted", workdir)
    last = at
    while True:
        now, line = find(kept, (" choice shown, wanted option ", "DesignerClient: after-design dialog"), last, workdir)
        shown = CHOICE.search(line)
        if not shown:
            print("%.1f: %s" % (now, line), flush=True)
            return t3(now + STEP + AFTER_OPEN)
        what, wanted = shown.group(1), int(shown.group(2))
        print("%.1f: %s" % (now, line), flush=True)
        if wanted < 0:
            sys.exit("the %s choice at %.1f s has no wanted option" % (what, now))
        click = t3(now + STEP + (AFTER_WALLS if what == "walls" else AFTER_OPEN))
        kept += [comment(click, "The %s choice: pick option %d, the one the client wants." % (what, wanted))]
        picked, line = press_answered(kept, "DesigningStageOption%d" % wanted, click, "DesignerJobManager: picked ",
                                      workdir)
        print("%.1f: %s" % (picked, line), flush=True)
        if "(right)" not in line:
            sys.exit("the %s pick at %.1f s was not the wanted one: %s" % (what, click, line))
        last = t3(picked + STEP)


def walked_out(kept, answered, workdir):
    """The client got up at `answered`: the chair, still aimed at, takes the focus again with
    nobody on it, and the client sets off for the exit; returns the time the game is left."""
    now, line = find(kept, "HasSittingPlayer: ", answered, workdir, 3.0)
    print("%.1f: %s" % (now, line), flush=True)
    if not line.endswith("False"):
        sys.exit("the chair at %.1f s still has a client: %s" % (now, line))
    gone, line = find(kept, " leave shop", answered, workdir, 5.0)
    print("%.1f: %s" % (gone, line), flush=True)
    return t3(gone + STEP + LEAVE_AFTER)


def finish(kept, at, path, name, story, workdir):
    kept += [comment(at, "The client walks out: leave the game.")]
    kept += [{"t": at, "type": "focus", "value": False}]
    seconds = t3(at + 1.0)
    log = [line for _, line in play(kept, seconds, workdir)]
    for line in log:
        if ("DesignerClient: " in line or "DesignerJobManager: " in line or "SitClient " in line or
                "HasSittingPlayer" in line or " leave shop" in line or "Saving state on exit" in line):
            print(line)
    if sum("SitClient " in line for line in log) != 1:
        sys.exit("another client sat down before the game was left at %.1f s" % at)
    first_day.HEADER = HEADER % (name, "%g" % seconds, os.path.basename(path), story)
    first_day.write(kept, path)
    print("%s: played %.1f s" % (os.path.basename(path), seconds), flush=True)


def main():
    workdir = tempfile.mkdtemp(prefix="designer-")
    try:
        talk, offered = arrival(workdir)

        kept = list(talk)
        kept += [comment(offered, "Turn the offer down: the client gets up and leaves.")]
        rejected, _ = press_answered(kept, "AcceptOrderRejectButton", offered, "DesignerClient: offer rejected", workdir)
        finish(kept, walked_out(kept, rejected, workdir), REJECT_OUT, "turned down", REJECT_STORY, workdir)

        kept = list(talk)
        after = stage(kept, offered, workdir)
        kept += [comment(after, "The after-design dialog: accept it; the player is taken into the house.")]
        done, _ = press_answered(kept, "AcceptOrderAcceptButton", after, "DesignerClient: after-design accepted", workdir)
        inside, line = find(kept, "player room changed ", done, workdir, 5.0)
        print("%.1f: %s" % (inside, line), flush=True)
        finish(kept, t3(inside + STEP + LEAVE_AFTER), STAGE_OUT, "taken and designed", STAGE_STORY, workdir)
    finally:
        shutil.rmtree(workdir, ignore_errors=True)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    EXE = os.path.abspath(sys.argv[1])
    STAGE_OUT = sys.argv[2] if len(sys.argv) > 2 else os.path.join(HERE, "designer_stage.jsonl")
    REJECT_OUT = sys.argv[3] if len(sys.argv) > 3 else os.path.join(HERE, "designer_reject.jsonl")
    main()
