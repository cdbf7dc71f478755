#!/usr/bin/env bash
# Measures the game against bare SDL2 floors (bench/floor.cpp) side by side, several rounds in
# one run, and prints each figure with its ratio to the floor:
#
#     bench/compare.sh [BUILD_DIR] [ROUNDS]      (defaults: build-bench, 5)
#
# BUILD_DIR is a Release build with benchmarks on (cmake -S . -B build-bench
# -DCMAKE_BUILD_TYPE=Release && cmake --build build-bench -j4). Every figure is the median of
# the rounds; a ratio is the median of the rounds' own ratios, so a machine whose speed drifts
# during the run still compares like with like. The scenes are in bench/scenarios/ (made by
# bench/make_scenarios.py). Where there is no display the programs draw through SDL's
# offscreen video driver; where Xvfb is installed the drag is also run on an X server of its
# own, whose memory is the one a desktop player sees (the offscreen driver leaves some of the
# rasteriser's work queued in memory, more for a program that draws more).
#
# The floors, all showing the game's picture of the drag (bench/floor.cpp):
#   cached   the cheapest way SDL's renderer shows a drag frame in a window whose buffer keeps
#            nothing once presented: the still picture kept in one texture, copied back each
#            frame, with the moving block and the clock drawn over it; what the game is
#            measured against under X (whose GLX here tells no buffer age)
#   damage   the cheapest way where the buffer keeps its picture (the offscreen driver's pixel
#            buffer): only the box the moving block left and entered is redrawn, and the
#            clock's once a second; what the game is measured against on the offscreen driver
#   naive    every draw redrawn every frame with no cache: the floor of earlier runs, for history
#   nothing  no drawing at all: what a frame with nothing to show can cost
#
#   CPU per frame, in play    user+system time of the drag (600 frames of a block dragged back
#                             and forth on the largest board) less that of loading the board,
#                             over the frames between; a floor: 600 frames less 1
#   CPU per frame, headless   the same drag with no window
#   CPU per frame, idle       the board left alone for 600 frames, the clock ticking, against
#                             the cached floor's drag frame
#   start to first frame      wall time from the start of the process to its first presented
#                             frame (each reports the moment; HG_FIRST_FRAME_REPORT)
#   start to exit, one frame  wall time of the whole process for one frame
#   peak memory               the largest resident size during the drag
#   binary + assets           the stripped program and the assets/ folder
#
# Times come from the kernel's accounting of each finished process (getrusage).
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
xvfb_pid=
cleanup() {
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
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

# An X server of this run's own on the first free display, when Xvfb is installed and this
# run has no display of its own to measure on.
start_xvfb() {
    command -v Xvfb >/dev/null || return 0
    local n
    for n in $(seq 90 119); do
        [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] && continue
        Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
        xvfb_pid=$!
        for _ in $(seq 50); do
            [[ -e /tmp/.X11-unix/X$n ]] && { xvfb_display=":$n"; return 0; }
            sleep 0.1
        done
        kill "$xvfb_pid" 2>/dev/null
        xvfb_pid=
    done
}
xvfb_display=
[[ -z ${DISPLAY:-} ]] && start_xvfb

# The scenes play a level, so they open the game's scene, past the launch screens; the one
# frame of the start-up figures is the player's own start, launch screens and all.
in_game=(--scene Game)
frames_of() {  # the frame count a scene runs, from its own "passed (N frames)" line
    local said count
    said=$("$game" script "$scenes/$1.hgs" "${in_game[@]}" 2>&1 >/dev/null) || {
        printf 'compare.sh: the scene %s does not play (rerun bench/make_scenarios.py?):\n%s\n' \
            "$1" "$said" >&2
        exit 1
    }
    count=$(sed -n 's/.*passed (\([0-9]*\) frames).*/\1/p' <<<"$said")
    [[ -n $count ]] || { echo "compare.sh: $1 reported no frame count: $said" >&2; exit 1; }
    echo "$count"
}
drag_frames=$(frames_of drag)
idle_frames=$(frames_of idle)
setup_frames=$(frames_of setup)

echo "Rounds: $rounds, game and floors in turn; $(nproc) processors, load $(cut -d' ' -f1-3 /proc/loadavg)"
for ((round = 1; round <= rounds; ++round)); do
    timed "$work/game_drag" "$game" script --window "$scenes/drag.hgs" "${in_game[@]}"
    timed "$work/cached_drag" "$floor" --draw cached --frames 600
    timed "$work/game_setup" "$game" script --window "$scenes/setup.hgs" "${in_game[@]}"
    timed "$work/cached_one" "$floor" --draw cached --frames 1
    timed "$work/damage_drag" "$floor" --draw damage --frames 600
    timed "$work/damage_one" "$floor" --draw damage --frames 1
    timed "$work/game_idle" "$game" script --window "$scenes/idle.hgs" "${in_game[@]}"
    timed "$work/naive_drag" "$floor" --draw naive --frames 600
    timed "$work/naive_one" "$floor" --draw naive --frames 1
    timed "$work/nothing_idle" "$floor" --draw nothing --frames 600
    timed "$work/head_drag" "$game" script "$scenes/drag.hgs" "${in_game[@]}"
    timed "$work/head_setup" "$game" script "$scenes/setup.hgs" "${in_game[@]}"
    started "$work/game_start" "$game" script --window "$scenes/one.hgs"
    started "$work/floor_start" "$floor" --frames 1
    if [[ -n $xvfb_display ]]; then
        timed "$work/x_game_drag" env DISPLAY="$xvfb_display" "$game" script --window "$scenes/drag.hgs" "${in_game[@]}"
        timed "$work/x_cached_drag" env DISPLAY="$xvfb_display" "$floor" --draw cached --frames 600
        timed "$work/x_game_setup" env DISPLAY="$xvfb_display" "$game" script --window "$scenes/setup.hgs" "${in_game[@]}"
        timed "$work/x_cached_one" env DISPLAY="$xvfb_display" "$floor" --draw cached --frames 1
    fi
done

strip -o "$work/huegates.stripped" "$game"
binary=$(stat -c %s "$work/huegates.stripped")
assets=$(du -sb "$root/assets" | cut -f1)

python3 - "$work" "$rounds" "$drag_frames" "$setup_frames" "$idle_frames" "$binary" "$assets" \
    "${renderer:-?}" "${xvfb_display:+yes}" <<'PY'
import statistics, sys
work, rounds = sys.argv[1], int(sys.argv[2])
drag_frames, setup_frames, idle_frames = map(int, sys.argv[3:6])
binary, assets, renderer, on_x = int(sys.argv[6]), int(sys.argv[7]), sys.argv[8], sys.argv[9]

def rows(name):
    with open(f"{work}/{name}") as f:
        return [list(map(float, line.split())) for line in f if line.strip()]

def column(name, i):
    return [r[i] for r in rows(name)]

def per_frame(run, base, frames):  # ms a frame, round by round
    return [(a - b) * 1000 / frames for a, b in zip(column(run, 0), column(base, 0))]

def memory(run):
    return [kb / 1024 for kb in column(run, 2)]

game_cpu = per_frame("game_drag", "game_setup", drag_frames - setup_frames)
cached_cpu = per_frame("cached_drag", "cached_one", 599)
damage_cpu = per_frame("damage_drag", "damage_one", 599)
naive_cpu = per_frame("naive_drag", "naive_one", 599)
nothing_cpu = per_frame("nothing_idle", "naive_one", 599)
head_cpu = per_frame("head_drag", "head_setup", drag_frames - setup_frames)
idle_cpu = per_frame("game_idle", "game_setup", idle_frames - setup_frames)
game_first, game_exit = column("game_start", 0), column("game_start", 1)
floor_first, floor_exit = column("floor_start", 0), column("floor_start", 1)

def med(values):
    return statistics.median(values)

def ratio(a, b):
    return med([x / y for x, y in zip(a, b) if y > 0])

print(f"renderer: {renderer}; offscreen video driver unless the figure says X (Xvfb); "
      f"medians of {rounds} rounds (min-max in brackets)")
print()
print("| Figure | huegates | bare SDL | ratio | goal |")
print("|---|---|---|---|---|")

def cell(values, unit, fmt):
    return fmt.format(med(values)) + f" {unit} [{fmt.format(min(values))}-{fmt.format(max(values))}]"

def line(name, a, b, unit, fmt, goal, floor_name=""):
    if b is None:
        print(f"| {name} | {cell(a, unit, fmt)} | | | {goal} |")
        return
    right = cell(b, unit, fmt) + (f" ({floor_name})" if floor_name else "")
    print(f"| {name} | {cell(a, unit, fmt)} | {right} | {ratio(a, b):.2f}x | {goal} |")

line("CPU per frame, a level in play (drag, 600 frames)", game_cpu, damage_cpu, "ms", "{:.3f}",
     "<= 1.2x", "damage")
line("CPU per frame, the same against the cached floor", game_cpu, cached_cpu, "ms", "{:.3f}",
     "history", "cached")
line("CPU per frame, the same against the naive floor", game_cpu, naive_cpu, "ms", "{:.3f}",
     "history", "naive")
if on_x:
    x_game = per_frame("x_game_drag", "x_game_setup", drag_frames - setup_frames)
    x_cached = per_frame("x_cached_drag", "x_cached_one", 599)
    line("CPU per frame, drag, X", x_game, x_cached, "ms", "{:.3f}", "<= 1.2x", "cached")
line("CPU per frame, headless (no drawing; at the resolution of process timing)", head_cpu, None,
     "ms", "{:.3f}", "keep")
line("CPU per frame, idle level (clock ticking)", idle_cpu, cached_cpu, "ms", "{:.3f}",
     "<= 0.02x", "cached, a drawn frame")
line("CPU per frame, nothing drawn", nothing_cpu, None, "ms", "{:.3f}", "the idle floor")
line("start to first presented frame, wall", game_first, floor_first, "ms", "{:.1f}", "<= 1.2x")
line("start to exit, one frame, wall", game_exit, floor_exit, "ms", "{:.1f}", "<= 1.2x")
line("peak memory, 600 frames in play", memory("game_drag"), memory("cached_drag"), "MiB",
     "{:.0f}", "<= 1.3x", "cached")
if on_x:
    line("peak memory, 600 frames in play, X", memory("x_game_drag"), memory("x_cached_drag"),
         "MiB", "{:.0f}", "<= 1.1x", "cached")
total = (binary + assets) / 1e6
print(f"| binary (stripped) + assets | {total:.2f} MB ({binary / 1e6:.2f} + {assets / 1e6:.2f}) | | | <= 5 MB with the font inside |")
PY
