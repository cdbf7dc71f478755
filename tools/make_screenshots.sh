#!/bin/sh
# Writes docs/screenshots/ from the scripts in tools/screenshots/, played headless over the
# test fixture levels and drawn offscreen at the reference size (1080 x 1920): each in
# Chinese, and the screens whose scripts do not switch language themselves again in English,
# as NAME_en.png.
#   tools/make_screenshots.sh [path/to/huegates]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$root/build-tests/huegates}
out=$root/docs/screenshots
mkdir -p "$out"
run() {
    script=$1 levels=$2 folder=$3
    shift 3
    "$bin" script "$root/tools/screenshots/$script.hgs" --scene Game --assets "$root/assets" \
        --levels "$root/tests/data/$levels" --screenshots "$folder" --now 1766534400 --seed 7 "$@"
}
# The same pictures in English, named NAME_en.png.
run_english() {
    english=$(mktemp -d)
    script=$1 levels=$2
    shift 2
    run "$script" "$levels" "$english" --lang en "$@"
    for picture in "$english"/*.png; do
        name=$(basename "$picture" .png)
        mv "$picture" "$out/${name}_en.png"
    done
    rmdir "$english"
}
run loop boosters "$out"
run lose timeout "$out"
run shop boosters "$out"
run hint hint "$out"
run notch boosters "$out" --notch
run tip game/tips "$out"
run symbols game/classic "$out"
run_english loop boosters
run_english lose timeout
run_english notch boosters --notch
ls "$out"
