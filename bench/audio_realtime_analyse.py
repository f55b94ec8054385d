#!/usr/bin/env python3
"""The tone and the measures of bench/audio_realtime.sh.

  audio_realtime_analyse.py tone FILE SECONDS
      A 48 kHz mono 16-bit WAV: a 1 kHz sine at 0.5 whose level drops to 0.25 for 10 ms at every half second
      past a whole second (the markers that time it), with 0.5 s of silence before and after.
  audio_realtime_analyse.py measure REFERENCE.raw HEARD.raw SECONDS
      REFERENCE and HEARD are raw 48 kHz mono s16le recordings of the feed and of the far side's monitor,
      each dated by the instant of its first sample in FILE.start (bench_audio_record). Prints the samples
      of the tone that arrived, what the phase tracker saw after its first second (below), and the delay at
      each marker (median, largest, growth from the first ten to the last ten).
  audio_realtime_analyse.py steady HEARD.raw
      For a source that never stops: the sound heard from the first sound on, and what the phase tracker saw
      in it.
The phase tracker follows the recorded 1 kHz sine one period (1 ms) at a time. A lasting phase shift is a
place where the sine's phase steps and stays stepped (samples lost or doubled: a click), a glitch one where it
leaves its course and comes back; a dropout is a run of near-silent samples longer than 0.5 ms. A rate that
changes slowly (a resampler's steering) is followed, not counted. Both end with a line
"result: arrived=N gaps=N breaks=N glitches=N dropouts=N ..." for the caller's verdict.
"""

import array
import math
import statistics
import sys
import wave

RATE = 48000
BLOCK = 48  # 1 ms: one period of the 1 kHz tone
SILENT = 0.05  # a block whose peak stays below this is silence
MARKER = (0.15, 0.37)  # a block whose peak is in here is a marker


def make_tone(path, seconds):
    samples = array.array("h")
    samples.extend([0] * (RATE // 2))
    for n in range(int(seconds * RATE)):
        t = n / RATE
        level = 0.25 if (t % 1.0) >= 0.5 and (t % 1.0) < 0.51 else 0.5
        samples.append(int(32767 * level * math.sin(2 * math.pi * 1000 * t)))
    samples.extend([0] * (RATE // 2))
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(samples.tobytes())


def read_samples(path):
    samples = array.array("h")
    with open(path, "rb") as raw:
        samples.frombytes(raw.read())
    return samples


def block_peaks(samples):
    return [max(abs(s) for s in samples[i:i + BLOCK]) / 32768 if i + BLOCK <= len(samples) else 0
            for i in range(0, len(samples), BLOCK)]


def start_of(path):
    with open(path + ".start") as start:
        return float(start.read())


PHASE_STEP = 0.05  # radians: a twentieth of a sample at 48 kHz is 0.0065, one sample 0.13
DROPOUT = 24  # samples: 0.5 ms
NEAR_SILENT = 0.01 * 32768


def wrap(angle):
    return (angle + math.pi) % (2 * math.pi) - math.pi


def block_phases(samples, first_block, last_block):
    """The sine's phase in each whole block (one period), or None where the block is too quiet."""
    sines = [math.sin(2 * math.pi * n / BLOCK) for n in range(BLOCK)]
    cosines = [math.cos(2 * math.pi * n / BLOCK) for n in range(BLOCK)]
    phases = []
    for b in range(first_block, min(last_block + 1, len(samples) // BLOCK)):
        block = samples[b * BLOCK:(b + 1) * BLOCK]
        i = sum(x * c for x, c in zip(block, cosines))
        q = sum(x * s for x, s in zip(block, sines))
        level = 2 * math.hypot(i, q) / BLOCK / 32768
        phases.append([b, math.atan2(q, i) if level >= SILENT else None, level])
    # A block where the level steps (a marker's edges, a dropout's) mixes two sines: its phase is not read.
    for k in range(1, len(phases) - 1):
        levels = [phases[k + d][2] for d in (-1, 0, 1)]
        if max(levels) > 1.1 * min(levels):
            phases[k][1] = None
    return [(b, p) for b, p, _ in phases]


def phase_events(samples, first_block, last_block):
    """(lasting shifts, glitches) as block numbers: each block's phase against the course the blocks before
    it set (the median advance per block over the last 100 blocks, so a slowly steered rate is followed)."""
    valid = [(b, p) for b, p in block_phases(samples, first_block, last_block) if p is not None]
    advances, residuals = [], []
    for (b0, p0), (b1, p1) in zip(valid, valid[1:]):
        step = wrap(p1 - p0) / (b1 - b0) if b1 - b0 == 1 else None
        course = sorted(advances[-100:])[len(advances[-100:]) // 2] if advances else 0.0
        residuals.append((b1, wrap(p1 - p0 - course * (b1 - b0))))
        # The course follows any rate a resampler may take (within 1 %, 0.063 rad a block), not a step.
        if step is not None and abs(step) < 0.07:
            advances.append(step)
    shifts, glitches = [], []
    i = 0
    while i < len(residuals):
        b, r = residuals[i]
        if abs(r) < PHASE_STEP:
            i += 1
            continue
        # A disturbance: the residuals of the blocks around it add up to the step that stays.
        j, total = i, 0.0
        while j < len(residuals) and residuals[j][0] - b <= 5:
            total += residuals[j][1]
            j += 1
        (shifts if abs(wrap(total)) >= PHASE_STEP else glitches).append(b)
        i = j
    return shifts, glitches


def dropouts_in(samples, first_block, last_block):
    """Runs of more than DROPOUT near-silent samples, as (block, length in samples)."""
    found, run = [], 0
    for n in range(first_block * BLOCK, min((last_block + 1) * BLOCK, len(samples))):
        if abs(samples[n]) < NEAR_SILENT:
            run += 1
            continue
        if run > DROPOUT:
            found.append(((n - run) // BLOCK, run))
        run = 0
    return found


def tracker_lines(shifts, glitches, dropouts):
    def places(blocks):
        return ", ".join(f"{b / 1000:.3f} s" for b in blocks[:10])
    longest = max((length for _, length in dropouts), default=0)
    return [f"phase tracker: {len(shifts)} lasting shifts" + (f" (at {places(shifts)})" if shifts else "") +
            f", {len(glitches)} glitches" + (f" (at {places(glitches)})" if glitches else ""),
            f"dropouts over 0.5 ms: {len(dropouts)}, longest {longest / RATE * 1000:.1f} ms" +
            (f" (at {places([b for b, _ in dropouts])})" if dropouts else "")]


def track(samples, first_block, last_block):
    """Prints the tracker's lines; returns the result fields."""
    shifts, glitches = phase_events(samples, first_block, last_block)
    dropouts = dropouts_in(samples, first_block, last_block)
    for line in tracker_lines(shifts, glitches, dropouts):
        print(line)
    return f"breaks={len(shifts)} glitches={len(glitches)} dropouts={len(dropouts)}"


def sound_span(peaks):
    loud = [i for i, p in enumerate(peaks) if p >= SILENT]
    return (loud[0], loud[-1]) if loud else None


def gaps_in(peaks, first, last):
    """Runs of silent blocks between first and last, as (start block, length in ms)."""
    gaps, run = [], 0
    for i in range(first, last + 1):
        if peaks[i] < SILENT:
            run += 1
        elif run:
            gaps.append((i - run, run))
            run = 0
    return gaps


def markers(peaks, first, last):
    """The blocks where a marker starts: at least 6 marker blocks in a row after a block at full level (the
    edges of a gap pass through the marker's level too, but only for a block or two)."""
    found, run = [], 0
    for i in range(first, last + 1):
        if MARKER[0] <= peaks[i] <= MARKER[1]:
            run += 1
            continue
        start = i - run
        if run >= 6 and start > 0 and peaks[start - 1] > MARKER[1]:
            found.append(start)
        run = 0
    return found


def gap_lines(gaps):
    longest = max((length for _, length in gaps), default=0)
    return [f"gaps > 5 ms after the first second: {sum(1 for _, l in gaps if l > 5)}, longest {longest} ms, "
            f"{sum(l for _, l in gaps)} ms in all"]


def measure(reference, heard, seconds):
    ref_samples, out_samples = read_samples(reference), read_samples(heard)
    ref, out = block_peaks(ref_samples), block_peaks(out_samples)
    # The heard recording's blocks in the reference's time: both are dated by the server.
    offset_ms = round((start_of(heard) - start_of(reference)) * 1000)
    ref_span, out_span = sound_span(ref), sound_span(out)
    if not ref_span or not out_span:
        print("no tone heard")
        return 1
    loud = sum(1 for i in range(out_span[0], out_span[1] + 1) if out[i] >= SILENT)
    print(f"tone heard: {loud * BLOCK} samples of {int(seconds * RATE)} ({100 * loud / (seconds * 1000):.2f} %), "
          f"spread over {(out_span[1] - out_span[0] + 1) / 1000:.3f} s")
    gaps = [g for g in gaps_in(out, out_span[0], out_span[1]) if g[0] >= out_span[0] + 1000]
    for line in gap_lines(gaps):
        print(line)
    tracked = track(out_samples, out_span[0] + 1000, out_span[1] - 1)
    result = f"result: arrived={loud * BLOCK} gaps={sum(1 for _, l in gaps if l > 5)} {tracked}"
    ref_marks, out_marks = markers(ref, *ref_span), markers(out, *out_span)
    # Each heard marker is paired with the reference marker just before it (delays are under a second).
    delays = []
    for m in out_marks:
        before = [r for r in ref_marks if r <= m + offset_ms]
        if before:
            delays.append(m + offset_ms - before[-1])
    if len(delays) < 20:
        print(f"delay: only {len(delays)} markers heard")
        print(result)
        return 0
    delays = delays[1:]  # after the first second
    growth = statistics.mean(delays[-10:]) - statistics.mean(delays[:10])
    print(f"delay at {len(delays)} markers: median {statistics.median(delays)} ms, largest {max(delays)} ms, "
          f"smallest {min(delays)} ms, growth {growth:+.1f} ms (last ten against first ten)")
    print(result + f" delay_median_ms={statistics.median(delays)} delay_growth_ms={growth:+.1f}")
    return 0


def steady(heard):
    samples = read_samples(heard)
    out = block_peaks(samples)
    span = sound_span(out)
    if not span:
        print("nothing heard")
        return 1
    total = len(out) - span[0]
    loud = sum(1 for p in out[span[0]:] if p >= SILENT)
    print(f"sound heard: {loud * BLOCK} samples of the {total * BLOCK} after the first sound "
          f"({100 * loud / total:.2f} %)")
    gaps = [g for g in gaps_in(out, span[0], len(out) - 1) if g[0] >= span[0] + 1000]
    for line in gap_lines(gaps):
        print(line)
    tracked = track(samples, span[0] + 1000, len(out) - 2)
    print(f"result: arrived={loud * BLOCK} gaps={sum(1 for _, l in gaps if l > 5)} {tracked}")
    return 0


def main(args):
    if len(args) == 3 and args[0] == "tone":
        make_tone(args[1], float(args[2]))
        return 0
    if len(args) == 4 and args[0] == "measure":
        return measure(args[1], args[2], float(args[3]))
    if len(args) == 2 and args[0] == "steady":
        return steady(args[1])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
