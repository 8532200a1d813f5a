#!/usr/bin/env python3
"""Writes the game's placeholder sound clips: short tones and noise bursts, 8 kHz mono 16-bit.

Run from anywhere; the files land next to this script. The output is the same on every run.
"""
import math
import os
import struct
import wave

RATE = 8000
HERE = os.path.dirname(os.path.abspath(__file__))


class Noise:
    """A small fixed generator, so the noise is the same everywhere."""

    def __init__(self, seed):
        self.state = seed

    def next(self):
        self.state = (self.state * 1103515245 + 12345) & 0x7FFFFFFF
        return self.state / 0x3FFFFFFF - 1.0


def tone(freqs, t):
    return sum(math.sin(2 * math.pi * f * t) for f in freqs) / len(freqs)


def envelope(t, duration, attack=0.005, decay=None):
    a = min(1.0, t / attack) if attack > 0 else 1.0
    if decay is None:
        r = min(1.0, (duration - t) / 0.01)
        return a * max(r, 0.0)
    return a * math.exp(-t / decay)


def render(duration, sample):
    n = int(round(duration * RATE))
    return [sample(i / RATE) for i in range(n)]


def write(relpath, samples, gain=0.6):
    path = os.path.join(HERE, relpath)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    frames = b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s * gain)) * 32767)) for s in samples)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


def lowpassed_noise(seed, amount):
    noise = Noise(seed)
    last = [0.0]

    def sample():
        last[0] += amount * (noise.next() - last[0])
        return last[0]

    return sample


def main():
    # Music: half-second chords that loop without a click (whole periods of 2 Hz steps).
    write("music/music_default.wav",
          render(0.5, lambda t: tone([262, 330, 392], t) * (0.8 + 0.2 * math.sin(2 * math.pi * 2 * t))))
    write("music/music_level1.wav",
          render(0.5, lambda t: tone([220, 262, 330], t) * (0.8 + 0.2 * math.sin(2 * math.pi * 4 * t))))

    # Footsteps: two slightly different soft thuds.
    for name, seed, amount in (("walk/step_1.wav", 11, 0.25), ("walk/step_2.wav", 23, 0.18)):
        n = lowpassed_noise(seed, amount)
        write(name, render(0.08, lambda t: n() * envelope(t, 0.08, 0.002, 0.02) * 2.5))

    # The player's actions.
    write("player/player_pick_up.wav",
          render(0.1, lambda t: math.sin(2 * math.pi * (400 * t + 2000 * t * t)) * envelope(t, 0.1)))
    thud = lowpassed_noise(5, 0.3)
    write("player/player_drop.wav",
          render(0.12, lambda t: (0.6 * math.sin(2 * math.pi * 120 * t) + 0.6 * thud()) * envelope(t, 0.12, 0.002, 0.04)))

    # Gameplay events.
    creak = lowpassed_noise(7, 0.1)
    write("gameplay/gameplay_door.wav",
          render(0.25, lambda t: (0.7 * math.sin(2 * math.pi * (300 * t - 400 * t * t)) + 0.5 * creak()) * envelope(t, 0.25)))
    write("gameplay/gameplay_tutorial_done.wav",
          render(0.3, lambda t: math.sin(2 * math.pi * (523 if t < 0.1 else 659 if t < 0.2 else 784) * t) * envelope(t, 0.3)))

    # Interface sounds.
    write("ui/ui_click.wav", render(0.03, lambda t: math.sin(2 * math.pi * 1000 * t) * envelope(t, 0.03, 0.001, 0.008)))
    write("ui/ui_notification.wav",
          render(0.2, lambda t: math.sin(2 * math.pi * (880 if t < 0.1 else 1320) * t) * envelope(t, 0.2)))

    # Designer tools.
    knock = lowpassed_noise(3, 0.6)
    write("designing/designing_hammer_hit.wav",
          render(0.1, lambda t: (0.5 * math.sin(2 * math.pi * 200 * t) + 0.7 * knock()) * envelope(t, 0.1, 0.001, 0.02)))
    roll = lowpassed_noise(17, 0.05)
    write("designing/designing_roller.wav", render(0.3, lambda t: roll() * 3.0 * envelope(t, 0.3, 0.02)))
    crumble = lowpassed_noise(29, 0.35)
    write("designing/designing_wall_destroy.wav",
          render(0.6, lambda t: crumble() * (0.6 + 0.4 * math.sin(2 * math.pi * 9 * t)) * 1.8 * envelope(t, 0.6, 0.002, 0.25)))
    scrape = lowpassed_noise(31, 0.5)
    write("designing/designing_trowel.wav",
          render(0.25, lambda t: scrape() * (0.5 + 0.5 * math.sin(2 * math.pi * 40 * t)) * 1.5 * envelope(t, 0.25, 0.01)))
    write("designing/designing_photo.wav",
          render(0.08, lambda t: (math.sin(2 * math.pi * 2400 * t) if t < 0.02 else knock()) * envelope(t, 0.08, 0.001, 0.02)))


if __name__ == "__main__":
    main()
