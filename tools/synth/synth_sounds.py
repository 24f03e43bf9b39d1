#!/usr/bin/env python3
"""Synthesises the game's sound effects and music into data/sounds/.

Every sound is built from sine waves, noise and simple filters, with a fixed
seed, so running the script again writes the same bytes. Output: mono, 22050 Hz,
16-bit PCM WAV. Only the standard library is used.

Every sound is mastered to one loudness (see `master`), so the mix lives in
the sound data's volumes alone.

    python3 tools/synth/synth_sounds.py [output-folder]
"""

import math
import os
import struct
import sys
import wave

RATE = 22050
TWO_PI = 2.0 * math.pi


class Noise:
    """A small xorshift generator: the same numbers on every machine and version."""

    def __init__(self, seed):
        self.state = (seed * 2654435761) & 0xFFFFFFFF or 1

    def next(self):
        x = self.state
        x ^= (x << 13) & 0xFFFFFFFF
        x ^= x >> 17
        x ^= (x << 5) & 0xFFFFFFFF
        self.state = x
        return x

    def white(self):
        """A value in -1..1."""
        return self.next() / 2147483647.5 - 1.0

    def uniform(self, lo, hi):
        return lo + (hi - lo) * (self.next() / 4294967295.0)


class Biquad:
    """A second-order filter after the well-known audio-EQ cookbook formulas."""

    def __init__(self, kind, freq, q=0.707):
        self.x1 = self.x2 = self.y1 = self.y2 = 0.0
        self.tune(kind, freq, q)

    def tune(self, kind, freq, q=0.707):
        """New coefficients, keeping the filter's state, for sweeps without clicks."""
        w = TWO_PI * min(freq, RATE * 0.45) / RATE
        cw, sw = math.cos(w), math.sin(w)
        alpha = sw / (2.0 * q)
        if kind == "low":
            b = [(1 - cw) / 2, 1 - cw, (1 - cw) / 2]
        elif kind == "high":
            b = [(1 + cw) / 2, -(1 + cw), (1 + cw) / 2]
        else:  # band pass, 0 dB peak
            b = [alpha, 0.0, -alpha]
        a0 = 1 + alpha
        self.b = [v / a0 for v in b]
        self.a = [-2 * cw / a0, (1 - alpha) / a0]

    def __call__(self, x):
        y = self.b[0] * x + self.b[1] * self.x1 + self.b[2] * self.x2 - self.a[0] * self.y1 - self.a[1] * self.y2
        self.x2, self.x1 = self.x1, x
        self.y2, self.y1 = self.y1, y
        return y


def frames(seconds):
    return int(round(seconds * RATE))


def silence(seconds):
    return [0.0] * frames(seconds)


def mix_into(out, sound, at, gain=1.0, wrap=False):
    """Adds `sound` into `out` from sample `at`; with `wrap` the tail comes round to the start (loops)."""
    n = len(out)
    for i, v in enumerate(sound):
        j = at + i
        if j >= n:
            if not wrap:
                break
            j %= n
        out[j] += v * gain


def normalise(samples, peak):
    top = max(1e-9, max(abs(v) for v in samples))
    return [v * peak / top for v in samples]


def fade_edges(samples, seconds=0.004):
    """Short fades at both ends so a one-shot starts and ends without a click."""
    n = min(len(samples) // 2, frames(seconds))
    for i in range(n):
        g = i / n
        samples[i] *= g
        samples[-1 - i] *= g
    return samples


def write_wav(folder, name, samples):
    path = os.path.join(folder, name + ".wav")
    data = bytearray()
    for v in samples:
        data += struct.pack("<h", int(round(max(-1.0, min(1.0, v)) * 32767)))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(bytes(data))
    return path, len(samples) / RATE


# --- the effects --------------------------------------------------------------


def bounce(seed, pitch, level):
    """A ball on a hard floor: a falling low thump and the slap of the skin."""
    rnd = Noise(seed)
    n = frames(0.28)
    out = [0.0] * n
    phase = 0.0
    slap = Biquad("band", 1400 * pitch, 0.9)
    body = Biquad("low", 420 * pitch)
    for i in range(n):
        t = i / RATE
        f = (55 + 150 * math.exp(-t / 0.018)) * pitch
        phase += TWO_PI * f / RATE
        thump = math.sin(phase) * math.exp(-t / 0.075)
        hit = slap(rnd.white()) * math.exp(-t / 0.012) * 2.2
        ring = body(rnd.white()) * math.exp(-t / 0.03) * 0.8
        out[i] = thump + hit + ring
    return fade_edges(normalise(out, 0.85 * level))


def rim_hit():
    """A steel hoop struck by the ball: inharmonic partials that ring and fade."""
    rnd = Noise(11)
    n = frames(0.9)
    partials = [(520.0, 0.30, 1.0), (1231.0, 0.22, 0.7), (2017.0, 0.15, 0.5), (2963.0, 0.09, 0.35), (4120.0, 0.05, 0.2)]
    click = Biquad("high", 2500)
    out = [0.0] * n
    for i in range(n):
        t = i / RATE
        v = 0.0
        for f, decay, amp in partials:
            v += amp * math.sin(TWO_PI * f * t * (1.0 + 0.002 * math.exp(-t / 0.05))) * math.exp(-t / decay)
        v += click(rnd.white()) * math.exp(-t / 0.006) * 1.5
        # The thud of the ball against the rim under the ring.
        v += 0.6 * math.sin(TWO_PI * 130 * t) * math.exp(-t / 0.04)
        out[i] = v
    return fade_edges(normalise(out, 0.8))


def swish():
    """The ball through the net: filtered noise that swells and sweeps down."""
    rnd = Noise(23)
    n = frames(0.45)
    out = [0.0] * n
    hp = Biquad("high", 900)
    bp = Biquad("band", 5200, 1.2)
    for i in range(n):
        t = i / RATE
        if i % 32 == 0:
            bp.tune("band", 5200 - 3000 * (t / 0.45), 1.2)
        env = (t / 0.08) if t < 0.08 else math.exp(-(t - 0.08) / 0.11)
        out[i] = bp(hp(rnd.white())) * env
    return fade_edges(normalise(out, 0.7))


def cheer(seed, seconds):
    """A crowd cheering: voices as noise through vowel-like bands, each wavering on its own."""
    rnd = Noise(seed)
    n = frames(seconds)
    out = [0.0] * n
    voices = []
    for _ in range(14):
        voices.append({
            "bands": [Biquad("band", rnd.uniform(350, 900), 4.0), Biquad("band", rnd.uniform(1100, 2600), 5.0)],
            "rate": rnd.uniform(2.0, 7.0),
            "phase": rnd.uniform(0, TWO_PI),
            "start": rnd.uniform(0.0, 0.25),
            "gain": rnd.uniform(0.5, 1.0),
        })
    air = Biquad("band", 3000, 0.8)
    for i in range(n):
        t = i / RATE
        swell = min(1.0, t / 0.3) * math.exp(-max(0.0, t - 0.6) / 1.1)
        v = 0.0
        for voc in voices:
            if t < voc["start"]:
                continue
            src = rnd.white()
            wobble = 0.6 + 0.4 * math.sin(TWO_PI * voc["rate"] * t + voc["phase"])
            v += (voc["bands"][0](src) + 0.6 * voc["bands"][1](src)) * wobble * voc["gain"]
        v += 0.25 * air(rnd.white())
        out[i] = v * swell
    return fade_edges(normalise(out, 0.75), 0.05)


def button_click():
    """A short dry tick for the interface."""
    rnd = Noise(31)
    n = frames(0.06)
    out = [0.0] * n
    hp = Biquad("high", 3000)
    for i in range(n):
        t = i / RATE
        out[i] = math.sin(TWO_PI * 1900 * t) * math.exp(-t / 0.010) + hp(rnd.white()) * math.exp(-t / 0.003)
    return fade_edges(normalise(out, 0.6), 0.001)


def gem_tick():
    """A bright glassy ting, one per gem counted."""
    n = frames(0.22)
    out = [0.0] * n
    for i in range(n):
        t = i / RATE
        f = 2350 * (1.0 + 0.03 * min(1.0, t / 0.02))
        out[i] = (math.sin(TWO_PI * f * t) + 0.45 * math.sin(TWO_PI * 2.0 * f * t) * math.exp(-t / 0.03)) * math.exp(
            -t / 0.07)
    return fade_edges(normalise(out, 0.55), 0.001)


def whoosh():
    """The air past a thrown ball: noise through a band that rises."""
    rnd = Noise(41)
    n = frames(0.35)
    out = [0.0] * n
    bp = Biquad("band", 600, 1.5)
    for i in range(n):
        t = i / RATE
        if i % 32 == 0:
            bp.tune("band", 500 + 2200 * (t / 0.35), 1.5)
        env = math.sin(math.pi * t / 0.35) ** 2
        out[i] = bp(rnd.white()) * env
    return fade_edges(normalise(out, 0.5))


def note_hz(semitones_from_a4):
    return 440.0 * 2.0 ** (semitones_from_a4 / 12.0)


def win_jingle():
    """A rising major arpeggio with a held top note."""
    out = silence(1.6)
    notes = [(-9, 0.0), (-5, 0.11), (-2, 0.22), (3, 0.33), (7, 0.48)]  # C5 E5 G5 C6 E6
    for k, (semi, at) in enumerate(notes):
        f = note_hz(semi + 3)
        length = 1.1 if k == len(notes) - 1 else 0.35
        tone = []
        for i in range(frames(length)):
            t = i / RATE
            env = min(1.0, t / 0.01) * math.exp(-t / (0.45 if k == len(notes) - 1 else 0.16))
            tone.append((math.sin(TWO_PI * f * t) + 0.3 * math.sin(TWO_PI * 2 * f * t) + 0.12 * math.sin(
                TWO_PI * 3 * f * t)) * env)
        mix_into(out, tone, frames(at))
    return fade_edges(normalise(out, 0.7), 0.02)


def crowd_loop(seconds):
    """An arena murmur that loops without a seam: the end is cross-faded into the start."""
    rnd = Noise(53)
    fade = frames(0.75)
    n = frames(seconds)
    raw = [0.0] * (n + fade)
    bands = [Biquad("band", f, 2.5) for f in (300, 520, 800, 1300, 2100)]
    lfo = [(rnd.uniform(0.15, 0.6), rnd.uniform(0, TWO_PI)) for _ in bands]
    low = Biquad("low", 2600)
    for i in range(len(raw)):
        t = i / RATE
        src = rnd.white()
        v = 0.0
        for b, (rate, phase) in zip(bands, lfo):
            v += b(src) * (0.7 + 0.3 * math.sin(TWO_PI * rate * t + phase))
        raw[i] = low(v)
    out = raw[:n]
    for i in range(fade):
        g = i / fade
        out[i] = out[i] * g + raw[n + i] * (1.0 - g)
    return normalise(out, 0.45)


# --- the music bed ------------------------------------------------------------

BPM = 120.0
BEAT = 60.0 / BPM
BARS = 8
# Chord roots (semitones from A4) and their thirds and fifths: C, Am, F, G, twice.
CHORDS = [(-9, 4, 7), (-12, 3, 7), (-16, 4, 7), (-14, 4, 7)] * 2
MELODY = [  # (beat, semitones from A4, beats long)
    (0, 3, 1), (1, 7, 0.5), (1.5, 5, 0.5), (2, 3, 1), (3, 0, 1),
    (4, 0, 1.5), (5.5, 3, 0.5), (6, 5, 1), (7, 3, 1),
    (8, -4, 1), (9, 0, 0.5), (9.5, 3, 0.5), (10, 5, 1.5), (11.5, 3, 0.5),
    (12, 2, 1), (13, 5, 0.5), (13.5, 3, 0.5), (14, 2, 2),
    (16, 3, 1), (17, 7, 0.5), (17.5, 5, 0.5), (18, 3, 1), (19, 7, 1),
    (20, 8, 1.5), (21.5, 7, 0.5), (22, 3, 1), (23, 0, 1),
    (24, -4, 1), (25, 0, 1), (26, 5, 1), (27, 3, 1),
    (28, 2, 1.5), (29.5, 3, 0.5), (30, -2, 2),
]


def tone(freq, seconds, harmonics, attack, decay, vibrato=0.0):
    out = []
    phase = 0.0
    for i in range(frames(seconds)):
        t = i / RATE
        f = freq * (1.0 + vibrato * math.sin(TWO_PI * 5.0 * t))
        phase += TWO_PI * f / RATE
        v = sum(a * math.sin(h * phase) for h, a in harmonics)
        env = min(1.0, t / attack) * math.exp(-t / decay)
        out.append(v * env)
    # A short release so notes end softly.
    rel = min(len(out), frames(0.02))
    for i in range(rel):
        out[-1 - i] *= i / rel
    return out


def kick():
    out = []
    phase = 0.0
    for i in range(frames(0.3)):
        t = i / RATE
        phase += TWO_PI * (48 + 110 * math.exp(-t / 0.03)) / RATE
        out.append(math.sin(phase) * math.exp(-t / 0.12))
    return out


def snare(rnd):
    out = []
    bp = Biquad("band", 1800, 0.7)
    for i in range(frames(0.2)):
        t = i / RATE
        out.append(bp(rnd.white()) * 1.6 * math.exp(-t / 0.05) + 0.4 * math.sin(TWO_PI * 190 * t) * math.exp(-t / 0.03))
    return out


def hat(rnd, open_hat):
    out = []
    hp = Biquad("high", 7000)
    length = 0.18 if open_hat else 0.05
    for i in range(frames(length)):
        t = i / RATE
        out.append(hp(rnd.white()) * math.exp(-t / (0.06 if open_hat else 0.012)))
    return out


def music_loop():
    rnd = Noise(71)
    n = frames(BARS * 4 * BEAT)
    out = [0.0] * n
    at = lambda beat: frames(beat * BEAT)
    k, s = kick(), snare(rnd)
    for bar in range(BARS):
        base = bar * 4
        for b in (0, 2, 2.5):
            mix_into(out, k, at(base + b), 0.9, wrap=True)
        for b in (1, 3):
            mix_into(out, s, at(base + b), 0.45, wrap=True)
        for e in range(8):
            mix_into(out, hat(rnd, e == 7), at(base + e * 0.5), 0.16 if e % 2 else 0.1, wrap=True)
        root, third, fifth = CHORDS[bar]
        # Bass: eighth notes on the root, an octave jump on the last of each beat pair.
        for e in range(8):
            semi = root - 24 + (12 if e in (3, 7) else 0)
            mix_into(out, tone(note_hz(semi), BEAT * 0.45, [(1, 1.0), (2, 0.35), (3, 0.1)], 0.005, 0.25),
                     at(base + e * 0.5), 0.32, wrap=True)
        # Pad: the chord held over the bar, soft.
        for semi in (root, root + third, root + fifth):
            mix_into(out, tone(note_hz(semi - 12), 4 * BEAT, [(1, 1.0), (2, 0.25), (3, 0.08)], 0.25, 3.0, 0.002),
                     at(base), 0.06, wrap=True)
    for beat, semi, length in MELODY:
        mix_into(out, tone(note_hz(semi), length * BEAT * 0.95, [(1, 1.0), (2, 0.18), (3, 0.22), (5, 0.06)], 0.01,
                           0.6, 0.004), at(beat), 0.2, wrap=True)
    return normalise(out, 0.7)


def board_hit():
    """The ball against the backboard: a dull knock of a stiff panel."""
    rnd = Noise(83)
    n = frames(0.32)
    out = [0.0] * n
    body = Biquad("band", 260, 1.4)
    knock = Biquad("band", 900, 1.1)
    for i in range(n):
        t = i / RATE
        v = body(rnd.white()) * math.exp(-t / 0.06) * 2.0
        v += knock(rnd.white()) * math.exp(-t / 0.015) * 1.5
        v += math.sin(TWO_PI * 180 * t) * math.exp(-t / 0.05) * 0.8
        out[i] = v
    return fade_edges(out)


def whoosh_hard():
    """A hard throw: a shorter, brighter rush of air than the soft one."""
    rnd = Noise(43)
    n = frames(0.26)
    out = [0.0] * n
    bp = Biquad("band", 900, 1.2)
    for i in range(n):
        t = i / RATE
        if i % 32 == 0:
            bp.tune("band", 900 + 3800 * (t / 0.26), 1.2)
        env = math.sin(math.pi * min(1.0, t / 0.26)) ** 1.5
        out[i] = bp(rnd.white()) * env
    return fade_edges(out)


def bell(freq, seconds, decay, partials=((1.0, 1.0), (2.0, 0.35), (3.01, 0.15))):
    out = []
    for i in range(frames(seconds)):
        t = i / RATE
        v = sum(a * math.sin(TWO_PI * freq * r * t) for r, a in partials)
        out.append(v * min(1.0, t / 0.004) * math.exp(-t / decay))
    return out


def notes(length, seq, decay=0.18, partials=((1.0, 1.0), (2.0, 0.35), (3.01, 0.15))):
    """Bell-like notes (semitones from A4, start second, seconds long) mixed into one sound."""
    out = silence(length)
    for semi, at, seconds in seq:
        mix_into(out, bell(note_hz(semi), seconds, decay, partials), frames(at))
    return out


def score_ding():
    """A basket: two quick bright notes going up."""
    return fade_edges(notes(0.6, [(7, 0.0, 0.4), (14, 0.08, 0.5)], 0.14), 0.002)


def miss():
    """A miss: two soft notes sliding down, without sting."""
    out = silence(0.7)
    for semi, at in ((-5, 0.0), (-10, 0.16)):
        f0 = note_hz(semi)
        tone_ = []
        phase = 0.0
        for i in range(frames(0.5)):
            t = i / RATE
            phase += TWO_PI * f0 * (1.0 - 0.12 * t) / RATE
            tone_.append((math.sin(phase) + 0.2 * math.sin(2 * phase)) * min(1.0, t / 0.01) * math.exp(-t / 0.2))
        mix_into(out, tone_, frames(at))
    return fade_edges(out, 0.01)


def fever():
    """A scoring run catches fire: a rising sweep over a crackle."""
    rnd = Noise(97)
    n = frames(0.9)
    out = [0.0] * n
    phase = 0.0
    hp = Biquad("high", 3000)
    for i in range(n):
        t = i / RATE
        f = 300 * 2.0 ** (t / 0.3)
        phase += TWO_PI * f / RATE
        env = min(1.0, t / 0.05) * math.exp(-max(0.0, t - 0.5) / 0.12)
        crackle = hp(rnd.white()) * (1.0 if rnd.next() % 9 == 0 else 0.2)
        out[i] = (0.7 * math.sin(phase) + 0.25 * math.sin(2 * phase) + 0.6 * crackle) * env
    return fade_edges(out, 0.01)


def slot_step():
    """A competitor steps onto the next slot: a short woody tock."""
    return fade_edges(notes(0.2, [(-2, 0.0, 0.2)], 0.035, ((1.0, 1.0), (2.76, 0.4), (5.4, 0.15))), 0.001)


def lose_jingle():
    """A falling minor arpeggio that ends low and soft."""
    seq = [(3, 0.0, 0.4), (-2, 0.16, 0.4), (-6, 0.32, 0.4), (-9, 0.5, 1.0)]
    return fade_edges(notes(1.6, seq, 0.3, ((1.0, 1.0), (2.0, 0.2), (3.0, 0.12))), 0.02)


def chest_open():
    """A chest lid creaks open and the prize glitters."""
    rnd = Noise(101)
    out = silence(1.1)
    creak = Biquad("band", 500, 6.0)
    for i in range(frames(0.35)):
        t = i / RATE
        if i % 64 == 0:
            creak.tune("band", 420 + 500 * t, 6.0)
        pulse = 1.0 if (i // 90) % 2 == 0 else 0.3
        out[i] += creak(rnd.white()) * pulse * 3.0 * math.sin(math.pi * t / 0.35)
    mix_into(out, notes(0.8, [(12, 0.0, 0.4), (16, 0.07, 0.4), (19, 0.14, 0.4), (24, 0.21, 0.6)], 0.12), frames(0.3), 0.6)
    return fade_edges(out, 0.01)


def box_open():
    """The mystery box pops open with a shimmer."""
    rnd = Noise(103)
    out = silence(1.0)
    pop = Biquad("band", 700, 1.0)
    for i in range(frames(0.12)):
        t = i / RATE
        out[i] += (pop(rnd.white()) * 2.0 + math.sin(TWO_PI * (200 + 600 * t / 0.12) * t)) * math.exp(-t / 0.03)
    mix_into(out, notes(0.85, [(14, 0.0, 0.5), (19, 0.06, 0.5), (26, 0.12, 0.6)], 0.16), frames(0.1), 0.6)
    return fade_edges(out, 0.01)


def item_unlock():
    """A new item: a sparkling run up to a held note."""
    seq = [(3, 0.0, 0.3), (7, 0.07, 0.3), (10, 0.14, 0.3), (15, 0.21, 0.3), (19, 0.28, 0.8)]
    return fade_edges(notes(1.1, seq, 0.2), 0.01)


def brass(freq, seconds):
    out = []
    phase = 0.0
    for i in range(frames(seconds)):
        t = i / RATE
        phase += TWO_PI * freq * (1.0 + 0.003 * math.sin(TWO_PI * 5.5 * t)) / RATE
        v = sum(math.sin(h * phase) / h ** 1.1 for h in range(1, 7))
        env = min(1.0, t / 0.03) * (0.75 + 0.25 * math.exp(-t / 0.1))
        out.append(v * env)
    rel = min(len(out), frames(0.08))
    for i in range(rel):
        out[-1 - i] *= i / rel
    return out


def fanfare(seq, length):
    out = silence(length)
    for semi, at, seconds in seq:
        mix_into(out, brass(note_hz(semi), seconds), frames(at))
    return fade_edges(out, 0.02)


def league_done():
    """A league completed: a short brass fanfare."""
    return fanfare([(-9, 0.0, 0.18), (-9, 0.2, 0.18), (-5, 0.4, 0.18), (-2, 0.6, 0.9), (-2, 0.6, 0.9),
                    (3, 0.6, 0.9)], 1.7)


def world_done():
    """A world completed: a rising brass call."""
    return fanfare([(-2, 0.0, 0.2), (3, 0.22, 0.2), (7, 0.44, 0.8), (3, 0.44, 0.8)], 1.4)


def button_back():
    """The click of a button that goes back: lower than the forward one."""
    rnd = Noise(37)
    n = frames(0.07)
    out = [0.0] * n
    hp = Biquad("high", 2000)
    for i in range(n):
        t = i / RATE
        out[i] = math.sin(TWO_PI * 1100 * t) * math.exp(-t / 0.012) + hp(rnd.white()) * math.exp(-t / 0.003)
    return fade_edges(out, 0.001)


# --- mastering ----------------------------------------------------------------

# Every sound leaves the tool at one loudness: the loudest 50 ms of it at this
# RMS level, so the mix levels in data/sounds/sounds.json alone set how loud
# each one plays. A sound whose peaks would pass the ceiling stays under it.
LOUDNESS_DBFS = -11.0
CEILING_DBFS = -1.0
WINDOW = frames(0.05)


def short_term_rms(samples):
    best = 0.0
    for start in range(0, max(1, len(samples) - WINDOW + 1), WINDOW // 5):
        chunk = samples[start:start + WINDOW]
        best = max(best, math.sqrt(sum(v * v for v in chunk) / max(1, len(chunk))))
    return best


def master(samples):
    rms = max(1e-9, short_term_rms(samples))
    peak = max(1e-9, max(abs(v) for v in samples))
    gain = min(10 ** (LOUDNESS_DBFS / 20) / rms, 10 ** (CEILING_DBFS / 20) / peak)
    return [v * gain for v in samples]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "data", "sounds")
    os.makedirs(folder, exist_ok=True)
    sounds = {
        # A row of bounces, each softer than the one before, as a ball comes to rest.
        "bounce1": bounce(1, 1.00, 1.00),
        "bounce2": bounce(2, 1.06, 0.90),
        "bounce3": bounce(3, 1.12, 0.78),
        "bounce4": bounce(4, 1.19, 0.66),
        "rim_hit": rim_hit(),
        "board_hit": board_hit(),
        "swish": swish(),
        "cheer1": cheer(61, 2.4),
        "cheer2": cheer(62, 2.0),
        "button_click": button_click(),
        "button_back": button_back(),
        "gem_tick": gem_tick(),
        "whoosh": whoosh(),
        "whoosh_hard": whoosh_hard(),
        "score": score_ding(),
        "miss": miss(),
        "fever": fever(),
        "slot_step": slot_step(),
        "win_jingle": win_jingle(),
        "lose_jingle": lose_jingle(),
        "chest_open": chest_open(),
        "box_open": box_open(),
        "item_unlock": item_unlock(),
        "league_done": league_done(),
        "world_done": world_done(),
        "crowd_loop": crowd_loop(6.0),
        "music_loop": music_loop(),
    }
    # The bounces keep their fall in level from one to the next.
    row = ["bounce1", "bounce2", "bounce3", "bounce4"]
    top = master(sounds["bounce1"])
    row_gain = max(abs(v) for v in top) / max(abs(v) for v in sounds["bounce1"])
    for name, samples in sounds.items():
        samples = [v * row_gain for v in samples] if name in row else master(samples)
        path, seconds = write_wav(folder, name, samples)
        print(f"{os.path.relpath(path)}: {seconds:.2f} s, loudest 50 ms at "
              f"{20 * math.log10(max(1e-9, short_term_rms(samples))):.1f} dBFS RMS, "
              f"peak {20 * math.log10(max(1e-9, max(abs(v) for v in samples))):.1f} dBFS")


if __name__ == "__main__":
    main()
