#!/usr/bin/env python3
"""Writes content/input/designer_stage.jsonl, designer_job.jsonl and designer_reject.jsonl: a
designer client's offer at the store's job chair, taken and designed, taken and done, or turned
down.

    python3 content/input/generate_designer.py <shopfloor executable> [stage output] [reject output]
        [job output]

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
designer_job: the same start, then the whole job in the house (see visit()) and the payment.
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
import math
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


# The lines a finished script's run prints, to be read as a player reads the screen.
SHOWN = ("DesignerClient: ", "DesignerJobManager: ", "SitClient ", "HasSittingPlayer", "OnDesignFurnitureRemoved",
         "IncreaseDollars", "donePercent", " leave shop", "Saving state on exit")


def finish(kept, at, path, name, story, workdir, check=None):
    """Leaves the game at `at`, plays the whole script once more, runs `check` on its log (it
    returns why the script is wrong, or None) and writes the script."""
    kept += [comment(at, "The client walks out: leave the game.")]
    kept += [{"t": at, "type": "focus", "value": False}]
    seconds = t3(at + 1.0)
    log = [line for _, line in play(kept, seconds, workdir)]
    for line in log:
        if any(fragment in line for fragment in SHOWN):
            print(line)
    wrong = (check or one_client_sat)(log, at)
    if wrong:
        sys.exit(wrong)
    first_day.HEADER = HEADER % (name, "%g" % seconds, os.path.basename(path), story)
    first_day.write(kept, path)
    print("%s: played %.1f s" % (os.path.basename(path), seconds), flush=True)


def one_client_sat(log, at):
    if sum("SitClient " in line for line in log) != 1:
        return "another client sat down before the game was left at %.1f s" % at
    return None


def was_paid(log, at):
    return None if any("IncreaseDollars: " in line for line in log) else "the job's payment was not taken"


JOB_STORY = """the
# offer is accepted, the wanted option picked at each choice of the designing stage, and the
# after-design dialog accepted; in the job house the player opens the inner door, walks into the
# bedroom, removes the three old pieces with the hand, buys each new piece on the computer and
# places it from its box, breaks the inner wall with the hammer, paints the four walls with the
# roller and changes the floor with the trowel (the paint and floor the order chose), leaves
# through the all-done dialog, takes the photo, accepts the payment and takes the client's cash:
# the store earns the reward less the job's costs and counts one design done."""

# Degrees of turn per pixel of a look drag.
LOOK = 0.3611111
# The bedroom of house 0 (the house stands 100 m along x), where the player works from its middle.
ROOM_MIDDLE = (105.0, -0.07)
EYE = 1.65
HOLD = {"hand": 1.8, "hammer": 3.4, "roller": 1.5, "trowel": 1.1}


class Look:
    """The player's turn and tilt (tilt positive looking down) and place, as the script leaves
    them; each look drag first crosses the look area's threshold so all of it counts."""

    def __init__(self, yaw, pitch, x, z):
        self.yaw, self.pitch, self.x, self.z = yaw, pitch, x, z

    def turn(self, t, yaw, pitch):
        dyaw = ((yaw - self.yaw + 180.0) % 360.0) - 180.0
        dx, dy = round(dyaw / LOOK, 2), round((self.pitch - pitch) / LOOK, 2)
        self.yaw, self.pitch = (self.yaw + dyaw) % 360.0, pitch
        end = [round(1500 + dx, 2), round(600 + dy, 2)]
        return [{"t": t3(t), "type": "finger", "id": 1, "action": "down", "pos": [1500, 600]},
                {"t": t3(t + 0.05), "type": "finger", "id": 1, "action": "move", "pos": [1510, 610]},
                {"t": t3(t + 0.1), "type": "finger", "id": 1, "action": "move", "pos": end},
                {"t": t3(t + 0.2), "type": "finger", "id": 1, "action": "up", "pos": end}]

    def aim(self, t, x, y, z):
        dx, dz = x - self.x, z - self.z
        return self.turn(t, math.degrees(math.atan2(dx, dz)), math.degrees(math.atan2(EYE - y, math.hypot(dx, dz))))


def hold(t, seconds):
    return [{"t": t3(t), "type": "pointer", "action": "down", "pos": [960, 540]},
            {"t": t3(t + seconds), "type": "pointer", "action": "up", "pos": [960, 540]}]


def take_tool(t, current, wanted):
    """The job screen's tool menu: the current tool's button opens it, the others follow in the
    player's tool order (hand 0, roller 1, trowel 2, hammer 3) without the current one."""
    others = [i for i in range(4) if i != current]
    return press(t, "DesigningJobCurrentToolButton") + press(t + 0.6, "DesigningJobToolButton%d" % others.index(wanted))


def visit(t):
    """The whole visit from the house's spawn point (facing +z, still tilted as at the job chair),
    then the leaving and the payment back in the store; returns the events and the time after."""
    look = Look(0.0, 27.0833, 100.0, 1.4)
    ev = [comment(t, "In the house: turn to the inner door, open it, walk into the bedroom's middle.")]
    ev += look.turn(t, 90, 5) + tap(t + 1.0, 960, 540)
    ev += key(t + 2.0, "w", 1.667) + key(t + 4.0, "d", 0.467)
    look.x, look.z = ROOM_MIDDLE
    t += 5.0
    ev += [comment(t, "With the hand, hold on each old piece the order swaps out: the plant, the picture, the carpet.")]
    for x, y, z in ((104.0, 0.4, -1.2), (106.0, 0.4, -1.2), (103.8, 0.015, 0.7)):
        ev += look.aim(t, x, y, z) + hold(t + 1.0, HOLD["hand"])
        t += 3.2
    # Each new piece: the computer from the job screen, its type's tab, its entry, the purchase
    # dialog; the box is delivered at the bedroom's door; picked up, opened and placed.
    pieces = ((21, "Carpet", 270, 60, 0.0, "the rug on the floor to the west"),
              (47, "Picture", 180, 0, 0.9, "the painting on the south wall, a step closer"),
              (49, "Plant", 135, 30, 0.0, "the ficus to the south-east"))
    for product, tab, yaw, pitch, closer, where in pieces:
        ev += [comment(t, "Buy %s and place it." % where)]
        ev += press(t, "DesigningJobExtraButton") + press(t + 1.0, "FurnitureTypeTab_FURNITURE_TYPE_" + tab)
        ev += press(t + 1.5, "DesignFurnitureEntryButton_%d" % product) + press(t + 2.5, "DialogAcceptButton")
        t += 4.0
        ev += look.aim(t, 103.6, 0.3, 1.4) + tap(t + 1.0, 960, 540)
        ev += look.turn(t + 2.0, yaw, pitch) + press(t + 3.0, "ActionButton1")
        t += 4.0
        if closer:
            ev += key(t, "w", closer / 3.0)
            t += 1.0
        ev += press(t, "ActionButton2")
        t += 1.0
        if closer:
            ev += key(t, "s", closer / 3.0)
            t += 1.0
    ev += [comment(t, "The hammer: three hits on the inner wall break it; its rubble is gone 3 s later.")]
    ev += take_tool(t, 0, 3) + look.aim(t + 1.6, 106.6, 1.3, -0.3) + hold(t + 2.6, HOLD["hammer"])
    t += 9.9
    ev += [comment(t, "The roller: the order's paint from the computer, then a hold on each of the four walls.")]
    ev += take_tool(t, 3, 1) + press(t + 1.6, "DesigningJobExtraButton") + press(t + 2.6, "PaintEntryButton_1005")
    t += 4.6
    for yaw, pitch in ((0, 0), (180, -20), (270, 0), (90, 0)):
        ev += look.turn(t, yaw, pitch) + hold(t + 1.0, HOLD["roller"])
        t += 2.9
    ev += [comment(t, "The trowel: the order's floor from the computer, then a hold on the floor.")]
    ev += take_tool(t, 1, 2) + press(t + 1.6, "DesigningJobExtraButton") + press(t + 2.6, "FloorTextureEntryButton_2002")
    t += 4.6
    ev += look.turn(t, 90, 60) + hold(t + 1.0, HOLD["trowel"])
    t += 2.5
    ev += [comment(t, "Every task is done: leave from the dialog, take the photo, look at the pictures.")]
    ev += press(t, "DialogAcceptButton") + press(t + 3.0, "DoPhotoButton") + press(t + 9.0, "AfterPhotoDoneButton")
    t += 12.0
    ev += [comment(t, "Back in the store before the client: accept the payment, then take the cash it holds out.")]
    ev += press(t, "NegotiationsAcceptButton")
    look.yaw, look.x, look.z = 0.0, 0.0, -4.0
    ev += look.turn(t + 1.5, -10, 15) + tap(t + 2.3, 960, 540)
    return ev, t3(t + 2.3)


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
        job = list(kept)
        finish(kept, t3(inside + STEP + LEAVE_AFTER), STAGE_OUT, "taken and designed", STAGE_STORY, workdir)

        started, line = find(job, "DesignerJobManager: house visit in house ", done, workdir, 5.0)
        print("%.1f: %s" % (started, line), flush=True)
        events, paid = visit(t3(started + 1.5))
        job += events
        gone, line = find(job, " leave shop 2", paid, workdir, 10.0)
        print("%.1f: %s" % (gone, line), flush=True)
        finish(job, t3(gone + STEP + LEAVE_AFTER), JOB_OUT, "taken, done and paid", JOB_STORY, workdir, was_paid)
    finally:
        shutil.rmtree(workdir, ignore_errors=True)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    EXE = os.path.abspath(sys.argv[1])
    STAGE_OUT = sys.argv[2] if len(sys.argv) > 2 else os.path.join(HERE, "designer_stage.jsonl")
    REJECT_OUT = sys.argv[3] if len(sys.argv) > 3 else os.path.join(HERE, "designer_reject.jsonl")
    JOB_OUT = sys.argv[4] if len(sys.argv) > 4 else os.path.join(HERE, "designer_job.jsonl")
    main()
