#!/usr/bin/env python3
"""Measures a recorded mix against the moments of the event log of the same run.

Record a run with OpenAL's wave-file output (16-bit PCM) and the event log,
then:

    python3 tools/synth/measure_mix.py match.wav events.jsonl

Every "sound" event of the log is a moment (or a button) whose sound starts at
its "realTime". The recording's clock starts earlier (when the device opened):
the offset is the one at which the sounds' starts best meet rises of the level. For each
moment the tool reports the loudest 50 ms just after it against the bed (the
music and the crowd alone, measured wherever no sound plays), and
for the whole recording its peak and whether any sample sits at full scale.
Only the standard library is used.
"""

import bisect
import json
import math
import struct
import sys

WINDOW = 0.05  # seconds of one RMS reading


def read_wav(path):
    """16-bit PCM, plain or extensible (the wave-file output writes the latter)."""
    data = open(path, "rb").read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        sys.exit(f"{path}: not a WAVE file")
    at, channels, rate, bits, samples = 12, 0, 0, 0, b""
    while at + 8 <= len(data):
        tag, size = data[at:at + 4], struct.unpack("<I", data[at + 4:at + 8])[0]
        body = data[at + 8:at + 8 + size]
        if tag == b"fmt ":
            _, channels, rate = struct.unpack("<HHI", body[:8])
            bits = struct.unpack("<H", body[14:16])[0]
        elif tag == b"data":
            samples = body
        at += 8 + size + (size & 1)
    if bits != 16 or not channels:
        sys.exit(f"{path}: expected 16-bit PCM, found {bits}-bit")
    values = struct.unpack(f"<{len(samples) // 2}h", samples[:len(samples) // 2 * 2])
    # The louder channel of each frame, as a fraction of full scale.
    frames = [max(abs(values[i + c]) for c in range(channels)) / 32768.0
              for i in range(0, len(values) - channels + 1, channels)]
    return frames, rate


def db(x):
    return 20.0 * math.log10(max(x, 1e-9))


class Mix:
    def __init__(self, frames, rate):
        self.frames, self.rate = frames, rate
        hop = int(rate * 0.01)
        win = int(rate * WINDOW)
        # RMS of 50 ms windows every 10 ms.
        self.rms = []
        for start in range(0, max(1, len(frames) - win), hop):
            chunk = frames[start:start + win]
            self.rms.append(math.sqrt(sum(v * v for v in chunk) / len(chunk)))
        self.hop = 0.01

    def rms_at(self, t0, t1):
        a, b = max(0, int(t0 / self.hop)), min(len(self.rms), int(t1 / self.hop) + 1)
        return max(self.rms[a:b]) if b > a else 0.0

    def mean_rms(self, t0, t1):
        a, b = max(0, int(t0 / self.hop)), min(len(self.rms), int(t1 / self.hop) + 1)
        part = self.rms[a:b]
        return math.sqrt(sum(v * v for v in part) / len(part)) if part else 0.0

    def peak(self, t0=0.0, t1=None):
        a = max(0, int(t0 * self.rate))
        b = len(self.frames) if t1 is None else min(len(self.frames), int(t1 * self.rate))
        return max(self.frames[a:b]) if b > a else 0.0

    def onset(self, t0, t1):
        """The time of the biggest rise of level between t0 and t1."""
        best, at = 0.0, t0
        a, b = max(1, int(t0 / self.hop)), min(len(self.rms) - 1, int(t1 / self.hop))
        for i in range(a, b):
            rise = self.rms[i] - self.rms[max(0, i - 5)]
            if rise > best:
                best, at = rise, i * self.hop
        return at


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    frames, rate = read_wav(sys.argv[1])
    mix = Mix(frames, rate)
    sounds = [json.loads(l) for l in open(sys.argv[2], encoding="utf-8") if '"sound"' in l]
    sounds = [e for e in sounds if e.get("event") == "sound"]
    if not sounds:
        sys.exit("no sound events in the log")
    # The device opens before the game's clock starts. The offset between the
    # two is where the sounds' starts line up best with rises of the level.
    def fit(offset):
        total = 0.0
        for e in sounds:
            t = e["realTime"] + offset
            total += db(mix.rms_at(t, t + 0.08)) - db(mix.mean_rms(t - 0.25, t - 0.02))
        return total
    offset = max((k * 0.01 for k in range(-50, 400)), key=fit)

    # The bed: every stretch of the recording after the music's fade-in that
    # lies clear of every sound's start by a jingle's length.
    starts = sorted(e["realTime"] + offset for e in sounds)
    clear = []
    for i in range(int(3.0 / mix.hop), len(mix.rms)):
        t = i * mix.hop
        j = bisect.bisect_right(starts, t + 0.3)
        if j == 0 or t - starts[j - 1] > 2.5:
            clear.append(mix.rms[i])
    if not clear:
        sys.exit("no stretch of the recording is clear of sounds to measure the bed")
    bed = math.sqrt(sum(v * v for v in clear) / len(clear))
    print(f"recording {len(frames) / rate:.1f} s; log clock + {offset:.3f} s = recording clock")
    print(f"bed (music and crowd alone, {len(clear) * mix.hop:.1f} s of them): {db(bed):.1f} dBFS RMS")

    by_moment = {}
    for e in sounds:
        name = e.get("moment") or "button " + e.get("button", "")
        t = e["realTime"] + offset
        level = mix.rms_at(t, t + 0.4)
        by_moment.setdefault(name, []).append((level, mix.peak(t, t + 0.4)))
    print(f"{'moment':<28}{'count':>6}{'median dB over bed':>20}{'lowest':>8}{'peak dBFS':>11}")
    quiet = []
    for name, rows in sorted(by_moment.items()):
        over = sorted(db(level) - db(bed) for level, _ in rows)
        peak = max(p for _, p in rows)
        print(f"{name:<28}{len(rows):>6}{over[len(over) // 2]:>20.1f}{over[0]:>8.1f}{db(peak):>11.1f}")
        if over[len(over) // 2] < 3.0:
            quiet.append(name)
    top = mix.peak()
    at = frames.index(top) / rate
    near = sorted({e.get("moment") or "button" for e in sounds if -0.5 < at - (e["realTime"] + offset) < 0.5})
    clipped = sum(1 for v in frames if v >= 32767 / 32768.0)
    print(f"mix peak {db(top):.2f} dBFS at {at:.2f} s (near: {', '.join(near) or 'no sound'}); "
          f"samples at full scale: {clipped}")
    if quiet:
        print("not above the bed by 3 dB (median): " + ", ".join(quiet))


if __name__ == "__main__":
    main()
