#!/usr/bin/env python3
"""Synthesises the game's sounds into assets/sounds/ with sox.

Every clip is built from sox's own generators (tones, plucked strings, noise), shaped with
fades and filters, mixed, and written as 44.1 kHz mono Ogg Vorbis (22.05 kHz where a clip has
nothing to hear above 11 kHz) peaking at -3 dBFS (a tenth of the size of WAV, which matters to
a phone downloading the web build). The effects are short; backgroundMusic is a calm chord loop whose end runs seamlessly
into its start.

sox runs in its repeatable mode (-R): its noise generators and the Ogg stream's serial number
start from a fixed seed, so every run writes the same bytes.

Run from the repository root: tools/make_sounds.py
"""

import os
import shutil
import subprocess
import sys
import tempfile

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "sounds")
RATE = 44100
PEAK_DB = -3
EFFECT_LIMIT = 1.5  # seconds; no effect may run longer

# Work files are 32-bit float so that mixing never clips and nothing is dithered twice.
WORK = ["-r", str(RATE), "-c", "1", "-e", "floating-point", "-b", "32"]
# Vorbis quality 3 (about 80 kbit/s for mono): no audible loss on these synthesised clips.
FINAL = ["-r", str(RATE), "-c", "1", "-C", "3"]
# The music's chords and pads carry nothing above 11 kHz (-67 dB against the whole), so it is
# written at half the rate: a third smaller for the web page, and nearer its source than at
# 44.1 kHz (residual RMS 0.0064 against 0.0094). Its loop stays sample-exact (470400 samples).
# So are the effects that carry nothing a listener hears up there and come out as near their source
# (residual RMS against 44.1 kHz's): the low saw of levelFail (-77 dB above 11 kHz; 0.0051 against
# 0.0050), clockTick's lowpassed knock (-59 dB; 0.0033 against 0.0051) and startGameSfx's bells
# (-58 dB; 0.0034 against 0.0036); the longer two a third smaller. blockDestroy's thud is not: at
# half the rate it is twice as far from its source.
HALF_RATE_FINAL = ["-r", str(RATE // 2), "-c", "1", "-C", "3"]


class SoxFailed(Exception):
    pass


def sox(*args):
    result = subprocess.run(["sox", "-R", "-V1", *map(str, args)], capture_output=True,
                            text=True)
    if result.returncode != 0:
        raise SoxFailed(f"sox {' '.join(map(str, args))}\n{result.stderr.strip()}")


class Work:
    """Names the temporary files one clip is built from."""

    def __init__(self, folder):
        self.folder = folder
        self.count = 0

    def new(self):
        self.count += 1
        return os.path.join(self.folder, f"part{self.count:04d}.wav")

    def synth(self, length, voices, *effects):
        """A generated sound: `voices` is the synth effect's types and frequencies."""
        path = self.new()
        sox("-n", *WORK, path, "synth", length, *voices.split(), *effects)
        return path

    def process(self, source, *effects):
        path = self.new()
        sox(source, *WORK, path, *effects)
        return path

    def mix(self, parts, *effects):
        """Mixes (path, start seconds, volume) parts into one file, each at its start time."""
        inputs = []
        for source, start, volume in parts:
            if start > 0:
                source = self.process(source, "pad", f"{start:.5f}")
            inputs += ["-v", f"{volume:.4f}", source]
        path = self.new()
        if len(inputs) == 3:
            sox(*inputs, *WORK, path, *effects)
        else:
            sox("-m", *inputs, *WORK, path, *effects)
        return path


written = []


def finish(w, source, name, *effects, remove_dc=True, peak_db=PEAK_DB, final=FINAL):
    """Writes assets/sounds/<name>.ogg: the effects, then normalised to the target peak.

    Normalising is its own pass over the finished sound so the peak is measured on exactly
    what is written; the high-pass takes out the DC that filtered noise leaves behind.
    """
    shaped = w.process(source, *effects, *(["highpass", 20] if remove_dc else []))
    path = os.path.join(OUT, f"{name}.ogg")
    sox(shaped, *final, path, "gain", "-n", peak_db)
    written.append(path)
    return path


# --- notes ------------------------------------------------------------------------------------

NOTE_NAMES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def hz(note):
    """'C5', 'F#3', 'Bb4' to a frequency (A4 = 440 Hz)."""
    name, rest = note[0], note[1:]
    semitone = NOTE_NAMES[name]
    if rest[0] == "#":
        semitone, rest = semitone + 1, rest[1:]
    elif rest[0] == "b":
        semitone, rest = semitone - 1, rest[1:]
    midi = 12 * (int(rest) + 1) + semitone
    return 440.0 * 2 ** ((midi - 69) / 12)


def bell_note(w, note, length):
    """A soft mallet tone: a triangle with a quiet octave on top, dying away.

    sox's triangle is not band-limited; the low-pass takes off the aliased top it would
    otherwise fold back into the audible range.
    """
    f = hz(note)
    return w.synth(length, f"triangle {f:.3f} sine {2 * f:.3f}", "remix", "1v0.75,2v0.25",
                   "lowpass", 7000, "fade", "l", 0.004, length, length - 0.004)


def chime(w, note, length):
    """A bell: inharmonic partials, the high ones fading first."""
    f = hz(note)
    partials = []
    for ratio, volume, decay in ((1.0, 0.6, 1.0), (2.0, 0.25, 0.7), (2.76, 0.22, 0.5),
                                 (5.40, 0.10, 0.25), (8.93, 0.05, 0.12)):
        tail = length * decay
        partials.append((w.synth(tail, f"sine {f * ratio:.3f}", "fade", "l", 0.002, tail,
                                 tail - 0.002), 0, volume))
    return w.mix(partials)


# --- effects ----------------------------------------------------------------------------------

def click(w):
    tone = w.synth(0.045, "sine 1400-900", "fade", "l", 0.001, 0.045, 0.043)
    tick = w.synth(0.012, "whitenoise", "highpass", 2500, "fade", "l", 0, 0.012, 0.011)
    return finish(w, w.mix([(tone, 0, 0.7), (tick, 0, 0.25)]), "clickSfx", "lowpass", 7000)


def block_break(w):
    pop = w.synth(0.07, "sine 380-1100", "fade", "l", 0.002, 0.07, 0.06)
    body = w.synth(0.09, "sine 180-90", "fade", "l", 0, 0.09, 0.085)
    whoosh = w.synth(0.5, "pinknoise", "highpass", 500, "lowpass", 6000,
                     "phaser", 0.7, 0.7, 2, 0.5, 1.6, "-s",
                     "fade", "h", 0.14, 0.5, 0.34)
    sparkle = w.synth(0.18, "sine 1500-2600", "fade", "l", 0.01, 0.18, 0.16)
    mixed = w.mix([(pop, 0, 0.7), (body, 0, 0.5), (whoosh, 0.03, 0.9), (sparkle, 0.05, 0.12)])
    return finish(w, mixed, "blockBreak")


def hammer(w):
    impact = w.synth(0.22, "sine 150-45", "fade", "l", 0, 0.22, 0.2)
    crush = w.synth(0.32, "brownnoise", "lowpass", 2200, "overdrive", 18,
                    "fade", "l", 0, 0.32, 0.3)
    grit = w.synth(0.26, "whitenoise", "bandpass", 2800, "1.2q", "tremolo", 38, 100,
                   "fade", "l", 0, 0.26, 0.24)
    mixed = w.mix([(impact, 0, 0.8), (crush, 0, 0.5), (grit, 0.01, 0.45)])
    return finish(w, mixed, "useHammer")


def level_success(w):
    notes = ["C5", "E5", "G5", "C6"]
    parts = [(bell_note(w, note, 0.55), 0.1 * i, 0.6) for i, note in enumerate(notes)]
    parts.append((bell_note(w, "E6", 0.8), 0.42, 0.35))
    parts.append((bell_note(w, "G5", 0.8), 0.42, 0.3))
    parts.append((chime(w, "C7", 0.6), 0.42, 0.15))
    return finish(w, w.mix(parts), "levelSuccess", "reverb", 30, 50, 40, 100, 0, -6)


# Where each crackle of the fireworks falls: (start seconds, length, loudness). Fixed, so the
# clip is the same on every run.
CRACKLES = [
    (0.16, 0.006, 0.9), (0.19, 0.004, 0.7), (0.22, 0.008, 1.0), (0.255, 0.005, 0.6),
    (0.29, 0.007, 0.9), (0.31, 0.004, 0.5), (0.35, 0.009, 0.8), (0.39, 0.005, 0.7),
    (0.43, 0.006, 0.6), (0.47, 0.004, 0.5), (0.52, 0.008, 0.55), (0.58, 0.005, 0.45),
    (0.74, 0.007, 0.8), (0.77, 0.005, 0.7), (0.80, 0.008, 0.85), (0.835, 0.004, 0.6),
    (0.87, 0.006, 0.65), (0.91, 0.005, 0.5), (0.96, 0.007, 0.45), (1.01, 0.004, 0.35),
    (1.07, 0.006, 0.3), (1.14, 0.005, 0.22),
]


def fireworks(w):
    noise = w.synth(1.2, "whitenoise", "highpass", 1800)
    parts = []
    for boom_at, volume in ((0.0, 0.9), (0.6, 0.65)):
        boom = w.synth(0.55, "brownnoise", "lowpass", 260, "fade", "l", 0.004, 0.55, 0.5)
        thump = w.synth(0.3, "sine 90-40", "fade", "l", 0.002, 0.3, 0.28)
        parts += [(boom, boom_at, volume), (thump, boom_at, volume * 0.6)]
    for index, (start, length, loudness) in enumerate(CRACKLES):
        # Each crackle is cut from a different stretch of the noise, so none repeats.
        burst = w.process(noise, "trim", f"{0.05 * index:.3f}", length,
                          "fade", "l", 0, length, length * 0.8)
        parts.append((burst, start, 0.55 * loudness))
    return finish(w, w.mix(parts), "fireworks", "reverb", 40, 50, 60, 100, 0, -4)


def coin(w):
    first = bell_note(w, "B5", 0.09)
    second = bell_note(w, "E6", 0.32)
    shine = chime(w, "E7", 0.2)
    mixed = w.mix([(first, 0, 0.6), (second, 0.075, 0.7), (shine, 0.075, 0.12)])
    return finish(w, mixed, "coinCollect")


def level_fail(w):
    low = w.synth(1.25, "sawtooth 233-110", "lowpass", 900, "tremolo", 5, 25,
                  "fade", "l", 0.02, 1.25, 1.0)
    under = w.synth(1.25, "sine 116.5-55", "fade", "l", 0.02, 1.25, 1.0)
    return finish(w, w.mix([(low, 0, 0.6), (under, 0, 0.45)]), "levelFail",
                  "reverb", 25, 60, 40, 100, 0, -8, final=HALF_RATE_FINAL)


def reward(w):
    mixed = w.mix([(chime(w, "G5", 1.1), 0, 0.55), (chime(w, "C6", 1.2), 0.13, 0.6),
                   (chime(w, "E6", 1.1), 0.26, 0.35)])
    return finish(w, mixed, "receiveReward", "reverb", 30, 50, 50, 100, 0, -6)


def start_jingle(w):
    parts = [(bell_note(w, note, 0.2), 0.085 * i, 0.55)
             for i, note in enumerate(["G4", "C5", "E5"])]
    for note in ["C5", "E5", "G5", "C6"]:
        parts.append((bell_note(w, note, 0.75), 0.3, 0.3))
    return finish(w, w.mix(parts), "startGameSfx", "reverb", 25, 50, 40, 100, 0, -7,
                  final=HALF_RATE_FINAL)


def clock_tick(w):
    """The last seconds' tick: a short wooden knock, well under the other effects, so ten of
    them in a row urge without nagging."""
    knock = w.synth(0.05, "sine 1250-950", "fade", "l", 0.001, 0.05, 0.046)
    wood = w.synth(0.02, "pinknoise", "bandpass", 1800, "2q", "fade", "l", 0, 0.02, 0.018)
    return finish(w, w.mix([(knock, 0, 0.7), (wood, 0, 0.3)]), "clockTick", "lowpass", 4000,
                  peak_db=-12, final=HALF_RATE_FINAL)


def thud(w):
    body = w.synth(0.3, "sine 120-42", "fade", "l", 0.002, 0.3, 0.28)
    knock = w.synth(0.08, "brownnoise", "lowpass", 400, "fade", "l", 0, 0.08, 0.075)
    return finish(w, w.mix([(body, 0, 0.8), (knock, 0, 0.5)]), "blockDestroy")


# --- background music -------------------------------------------------------------------------

BEAT = 2 / 3  # 90 beats a minute
BEATS_PER_CHORD = 8
# Bass, then the pad's notes, then the notes the arpeggio walks through.
CHORDS = [
    ("C3", ["C4", "E4", "G4", "B4"], ["C5", "E5", "G5", "B5", "D6", "B5", "G5", "E5"]),
    ("A2", ["A3", "C4", "E4", "G4"], ["A4", "C5", "E5", "G5", "C6", "G5", "E5", "C5"]),
    ("F2", ["F3", "A3", "C4", "E4"], ["F4", "A4", "C5", "E5", "G5", "E5", "C5", "A4"]),
    ("G2", ["G3", "B3", "D4", "A4"], ["G4", "B4", "D5", "A5", "B5", "A5", "D5", "B4"]),
]
TAIL = 3.0  # seconds of release and reverb that wrap round to the start of the loop


def pad_note(w, note, length):
    """A slow-swelling pad voice: two slightly detuned triangles and a sine."""
    f = hz(note)
    return w.synth(length, f"triangle {f:.3f} triangle {f * 1.004:.3f} sine {f / 2:.3f}",
                   "remix", "1v0.4,2v0.4,3v0.2", "lowpass", 1400,
                   "fade", "q", 1.2, length, 2.2)


def music(w):
    chord_length = BEAT * BEATS_PER_CHORD
    loop_length = chord_length * len(CHORDS)
    parts = []
    for index, (bass, pad, arpeggio) in enumerate(CHORDS):
        start = index * chord_length
        voice_length = chord_length + 1.6  # overlaps the next chord while it swells in
        for note in pad:
            parts.append((pad_note(w, note, voice_length), start, 0.16))
        bass_tone = w.synth(voice_length, f"sine {hz(bass):.3f}", "fade", "q", 0.3,
                            voice_length, 1.8)
        parts.append((bass_tone, start, 0.32))
        for step, note in enumerate(arpeggio):
            pluck = w.synth(1.4, f"pluck {hz(note):.3f}", "lowpass", 3200,
                            "fade", "l", 0.003, 1.4, 1.3)
            parts.append((pluck, start + step * BEAT, 0.14))
    whole = w.mix(parts, "pad", 0, TAIL, "reverb", 50, 60, 80, 100, 20, -3, "highpass", 20)
    # Wrap the tail round (after every filter, which would otherwise start cold at the seam): what rings past the loop's end is mixed into its start, so the
    # last chord fades into the first without a gap or a click.
    body = w.process(whole, "trim", 0, f"{loop_length:.6f}")
    tail = w.process(whole, "trim", f"{loop_length:.6f}")
    looped = w.mix([(body, 0, 1.0), (tail, 0, 1.0)], "trim", 0, f"{loop_length:.6f}")
    return finish(w, looped, "backgroundMusic", remove_dc=False, final=HALF_RATE_FINAL)


EFFECTS = [click, block_break, hammer, level_success, fireworks, coin, level_fail, reward,
           start_jingle, thud, clock_tick]


def seconds_of(path):
    result = subprocess.run(["sox", "--i", "-D", path], capture_output=True, text=True)
    if result.returncode != 0:
        raise SoxFailed(f"sox --i -D {path}\n{result.stderr.strip()}")
    return float(result.stdout)


def remove_old_wavs():
    """The sounds were WAV once; a leftover .wav would be played in place of the .ogg."""
    for name in sorted(os.listdir(OUT)):
        if name.endswith(".wav"):
            os.remove(os.path.join(OUT, name))
            print(f"removed {os.path.relpath(os.path.join(OUT, name))}")


def main():
    if shutil.which("sox") is None:
        print("make_sounds: sox is not installed (Debian: apt-get install sox); "
              "no sounds were written", file=sys.stderr)
        return 1
    os.makedirs(OUT, exist_ok=True)
    remove_old_wavs()
    try:
        with tempfile.TemporaryDirectory(prefix="huegates-sounds-") as folder:
            for make in EFFECTS:
                make(Work(folder))
            music(Work(folder))
    except SoxFailed as failure:
        print(f"make_sounds: sox failed:\n{failure}", file=sys.stderr)
        return 1

    too_long = []
    total = 0
    for path in written:
        size = os.path.getsize(path)
        total += size
        length = seconds_of(path)
        print(f"wrote {os.path.relpath(path)} ({length:.2f} s, {size} bytes)")
        if not path.endswith("backgroundMusic.ogg") and length >= EFFECT_LIMIT:
            too_long.append(path)
    print(f"{len(written)} sounds, {total} bytes")
    if too_long:
        print(f"make_sounds: effects longer than {EFFECT_LIMIT} s: {', '.join(too_long)}",
              file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
