#!/bin/sh
# Writes docs/screenshots/ from the scripts in tools/screenshots/, played headless over the
# test fixture levels and drawn offscreen at the reference size (1080 x 1920).
#   tools/make_screenshots.sh [path/to/huegates]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$root/build-tests/huegates}
out=$root/docs/screenshots
mkdir -p "$out"
run() {
    "$bin" script "$root/tools/screenshots/$1.hgs" --scene Game --assets "$root/assets" \
        --levels "$root/tests/data/$2" --screenshots "$out" --now 1766534400 --seed 7
}
run loop boosters
run lose timeout
run shop boosters
run hint hint
run tip game/tips
run symbols game/classic
ls "$out"
