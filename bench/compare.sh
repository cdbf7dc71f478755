#!/usr/bin/env bash
# Measures the game against the bare SDL2 floor (bench/floor.cpp) side by side, several rounds
# in one run, and prints each figure with its ratio to the floor:
#
#     bench/compare.sh [BUILD_DIR] [ROUNDS]      (defaults: build-bench, 5)
#
# BUILD_DIR is a Release build with benchmarks on (cmake -S . -B build-bench
# -DCMAKE_BUILD_TYPE=Release && cmake --build build-bench -j4). Every figure is the median of
# the rounds; a ratio is the median of the rounds' own ratios, so a machine whose speed drifts
# during the run still compares like with like. The scenes are in bench/scenarios/ (made by
# bench/make_scenarios.py). Where there is no display both programs draw through SDL's
# offscreen video driver.
#
#   CPU per frame, in play    user+system time of the drag (600 frames of a block dragged back
#                             and forth on the largest board) less that of loading the board,
#                             over the frames between; the floor: 600 frames less 1
#   CPU per frame, headless   the same drag with no window
#   CPU per frame, idle       the board left alone for 600 frames, the clock ticking
#   start to first frame      wall time from the start of the process to its first presented
#                             frame (each reports the moment; HG_FIRST_FRAME_REPORT)
#
# Times come from the kernel's accounting of each finished process (getrusage).
#   start to exit, one frame  wall time of the whole process for one frame
#   peak memory               the largest resident size during the drag
#   binary + assets           the stripped program and the assets/ folder
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
build=${1:-$root/build-bench}
rounds=${2:-5}
game=$build/huegates
floor=$build/bench/floor
scenes=$here/scenarios
for program in "$game" "$floor"; do
    [[ -x $program ]] || { echo "compare.sh: $program is not built (see the header)" >&2; exit 2; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HG_FIRST_FRAME_REPORT=1

# cpu-seconds wall-seconds peak-kB of one run, appended to a file. The kernel's own accounting
# of the finished child, in microseconds (time(1) rounds to 10 ms, too coarse for a headless
# frame).
timed() {
    local out=$1
    shift
    python3 -c '
import os, resource, subprocess, sys, time
start = time.monotonic()
with open(sys.argv[1], "w") as err:
    code = subprocess.call(sys.argv[2:], stdout=subprocess.DEVNULL, stderr=err)
wall = time.monotonic() - start
usage = resource.getrusage(resource.RUSAGE_CHILDREN)
print(f"{usage.ru_utime + usage.ru_stime:.6f} {wall:.6f} {usage.ru_maxrss}")
sys.exit(code)' "$work/stderr" "$@" >>"$out" || { cat "$work/stderr" >&2; exit 1; }
}

# Start-to-first-frame and start-to-exit in milliseconds of one run, from outside.
started() {
    local out=$1
    shift
    local start=${EPOCHREALTIME/./}
    "$@" >/dev/null 2>"$work/stderr" || { cat "$work/stderr" >&2; exit 1; }
    local end=${EPOCHREALTIME/./}
    local first
    first=$(awk '/^first-frame-unix-ns/ {print $2; exit}' "$work/stderr")
    renderer=$(awk '/^first-frame-unix-ns/ {print $4; exit}' "$work/stderr")
    [[ -n $first ]] || { echo "compare.sh: no first frame reported by $1" >&2; exit 1; }
    awk -v s="$start" -v f="$first" -v e="$end" \
        'BEGIN {printf "%.3f %.3f\n", (f / 1000 - s) / 1000, (e - s) / 1000}' >>"$out"
}

# The scenes play a level, so they open the game's scene, past the launch screens; the one
# frame of the start-up figures is the player's own start, launch screens and all.
in_game=(--scene Game)
frames_of() {  # the frame count a scene runs, from its own "passed (N frames)" line
    "$game" script "$scenes/$1.hgs" "${in_game[@]}" 2>&1 >/dev/null | sed -n 's/.*passed (\([0-9]*\) frames).*/\1/p'
}
drag_frames=$(frames_of drag)
idle_frames=$(frames_of idle)
setup_frames=$(frames_of setup)

echo "Rounds: $rounds, game and floor in turn; $(nproc) processors, load $(cut -d' ' -f1-3 /proc/loadavg)"
for ((round = 1; round <= rounds; ++round)); do
    timed "$work/game_drag" "$game" script --window "$scenes/drag.hgs" "${in_game[@]}"
    timed "$work/floor_drag" "$floor" --frames 600
    timed "$work/game_setup" "$game" script --window "$scenes/setup.hgs" "${in_game[@]}"
    timed "$work/floor_one" "$floor" --frames 1
    timed "$work/game_idle" "$game" script --window "$scenes/idle.hgs" "${in_game[@]}"
    timed "$work/head_drag" "$game" script "$scenes/drag.hgs" "${in_game[@]}"
    timed "$work/head_setup" "$game" script "$scenes/setup.hgs" "${in_game[@]}"
    started "$work/game_start" "$game" script --window "$scenes/one.hgs"
    started "$work/floor_start" "$floor" --frames 1
done

strip -o "$work/huegates.stripped" "$game"
binary=$(stat -c %s "$work/huegates.stripped")
assets=$(du -sb "$root/assets" | cut -f1)

python3 - "$work" "$rounds" "$drag_frames" "$setup_frames" "$idle_frames" "$binary" "$assets" \
    "${renderer:-?}" <<'PY'
import statistics, sys
work, rounds = sys.argv[1], int(sys.argv[2])
drag_frames, setup_frames, idle_frames = map(int, sys.argv[3:6])
binary, assets, renderer = int(sys.argv[6]), int(sys.argv[7]), sys.argv[8]

def rows(name):
    with open(f"{work}/{name}") as f:
        return [list(map(float, line.split())) for line in f if line.strip()]

def column(name, i):
    return [r[i] for r in rows(name)]

def per_frame(run, base, frames):  # ms a frame, round by round
    return [(a - b) * 1000 / frames for a, b in zip(column(run, 0), column(base, 0))]

game_cpu = per_frame("game_drag", "game_setup", drag_frames - setup_frames)
floor_cpu = per_frame("floor_drag", "floor_one", 599)
head_cpu = per_frame("head_drag", "head_setup", drag_frames - setup_frames)
idle_cpu = per_frame("game_idle", "game_setup", idle_frames - setup_frames)
game_first, game_exit = column("game_start", 0), column("game_start", 1)
floor_first, floor_exit = column("floor_start", 0), column("floor_start", 1)
game_mem = [kb / 1024 for kb in column("game_drag", 2)]
floor_mem = [kb / 1024 for kb in column("floor_drag", 2)]

def med(values):
    return statistics.median(values)

def ratio(a, b):
    return med([x / y for x, y in zip(a, b) if y > 0])

print(f"renderer: {renderer}; figures are medians of {rounds} rounds (min-max in brackets)")
print()
print("| Figure | huegates | bare SDL | ratio | goal |")
print("|---|---|---|---|---|")

def line(name, a, b, unit, fmt, goal):
    spread = f" [{fmt.format(min(a))}-{fmt.format(max(a))}]"
    left = fmt.format(med(a)) + f" {unit}" + spread
    if b is None:
        print(f"| {name} | {left} | | | {goal} |")
        return
    right = fmt.format(med(b)) + f" {unit} [{fmt.format(min(b))}-{fmt.format(max(b))}]"
    print(f"| {name} | {left} | {right} | {ratio(a, b):.2f}x | {goal} |")

line("CPU per frame, a level in play (drag, 600 frames)", game_cpu, floor_cpu, "ms", "{:.3f}", "<= 1.5x")
line("CPU per frame, headless (no drawing; at the resolution of process timing)", head_cpu, None, "ms", "{:.3f}", "keep")
idle_vs_floor = ratio(idle_cpu, floor_cpu)
print(f"| CPU per frame, idle level (clock ticking) | {med(idle_cpu):.3f} ms "
      f"[{min(idle_cpu):.3f}-{max(idle_cpu):.3f}] | {med(floor_cpu):.3f} ms (a drawn frame) | "
      f"{idle_vs_floor:.2f}x | < 0.1x |")
line("start to first presented frame, wall", game_first, floor_first, "ms", "{:.1f}", "<= 1.2x")
line("start to exit, one frame, wall", game_exit, floor_exit, "ms", "{:.1f}", "<= 1.2x")
line("peak memory, 600 frames in play", game_mem, floor_mem, "MiB", "{:.0f}", "<= 1.3x")
total = (binary + assets) / 1e6
print(f"| binary (stripped) + assets | {total:.2f} MB ({binary / 1e6:.2f} + {assets / 1e6:.2f}) | | | <= 5 MB with the font inside |")
PY
