#!/usr/bin/env python3
"""The tone and the measures of bench/audio_realtime.sh.

  audio_realtime_analyse.py tone FILE SECONDS
      A 48 kHz mono 16-bit WAV: a 1 kHz sine at 0.5 whose level drops to 0.25 for 10 ms at every half second
      past a whole second (the markers that time it), with 0.5 s of silence before and after.
  audio_realtime_analyse.py measure REFERENCE.raw HEARD.raw SECONDS
      REFERENCE and HEARD are raw 48 kHz mono s16le recordings of the feed and of the far side's monitor,
      each dated by the instant of its first sample in FILE.start (bench_audio_record). Prints the samples
      of the tone that arrived, the gaps and jumps after its first second, and the delay at each marker
      (median, largest, growth from the first ten to the last ten).
  audio_realtime_analyse.py steady HEARD.raw
      For a source that never stops: the sound heard from the first sound on, and the gaps and jumps in it.
Both end with a line "result: arrived=N gaps=N jumps=N" for the caller's verdict.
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


def jumps_in(samples, peaks, first_block, last_block):
    """Places where a steady 1 kHz tone leaves its own course (a click: samples lost or doubled), as block
    numbers. Each sample of a sine follows from the two before it; a jump breaks that while the level stays
    the same, where a marker or a gap changes the level."""
    c = 2 * math.cos(2 * math.pi * 1000 / RATE)
    found = []
    for n in range(max(first_block * BLOCK, BLOCK + 2), min((last_block + 1) * BLOCK, len(samples) - BLOCK)):
        level = peaks[n // BLOCK] * 32768
        if level < SILENT * 32768:
            continue
        residual = abs(samples[n] - c * samples[n - 1] + samples[n - 2])
        if residual < 0.1 * level:
            continue
        before = max(abs(x) for x in samples[n - BLOCK:n - 1])
        after = max(abs(x) for x in samples[n:n + BLOCK])
        if abs(after - before) > 0.1 * before:
            continue
        if not found or n // BLOCK - found[-1] > 2:
            found.append(n // BLOCK)
    return found


def jump_lines(jumps):
    places = ", ".join(f"{j / 1000:.3f} s" for j in jumps[:10])
    return [f"jumps in the tone after the first second: {len(jumps)}" + (f" (at {places})" if jumps else "")]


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
    jumps = jumps_in(out_samples, out, out_span[0] + 1000, out_span[1])
    for line in jump_lines(jumps):
        print(line)
    result = f"result: arrived={loud * BLOCK} gaps={sum(1 for _, l in gaps if l > 5)} jumps={len(jumps)}"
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
    print(result + f" delay_median_ms={statistics.median(delays)}")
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
    jumps = jumps_in(samples, out, span[0] + 1000, len(out) - 1)
    for line in jump_lines(jumps):
        print(line)
    print(f"result: arrived={loud * BLOCK} gaps={sum(1 for _, l in gaps if l > 5)} jumps={len(jumps)}")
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
