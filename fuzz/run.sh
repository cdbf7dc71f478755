#!/usr/bin/env bash
# Builds the libFuzzer harnesses (Clang with AddressSanitizer and UndefinedBehaviorSanitizer)
# and runs each for SECONDS (default 30), one after the other, or all at once, each on one
# core, with HG_FUZZ_PARALLEL=1. Each starts from its seed corpus (shipped assets, test data and
# fuzz/seeds) plus what earlier runs found, kept in BUILD/corpus/NAME, and uses its dictionary
# from fuzz/dict. Prints each harness's executions and coverage; fails when any harness finds
# a crash or a broken property (the input is saved as BUILD/artifacts/NAME-*).
#
#   fuzz/run.sh 20                      # what CI runs
#   HG_FUZZ_PARALLEL=1 fuzz/run.sh 600  # ten minutes each, in parallel
#   HG_FUZZ_ONLY="prefs scene" fuzz/run.sh 3600
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
build=${HG_FUZZ_BUILD_DIR:-build-fuzz}
jobs=${HG_JOBS:-4}
read -r -a harnesses <<<"${HG_FUZZ_ONLY:-level_file level_index scene prefs scenario command_line}"

scripts/deps.sh clang libclang-rt-14-dev  # Clang with its libFuzzer and sanitizer runtimes
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DHG_FUZZ=ON -DHG_TESTS=OFF -DHG_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j"$jobs" >/dev/null

seeds() {
    case "$1" in
        level_file) ls assets/levels/level*.json tests/data/levels/*.json tests/data/game/*/*.json ;;
        level_index) ls assets/levels/index.json ;;
        scene) find assets/scenes assets/templates tests/data/assets/scenes tests/data/assets/templates -name '*.json' ;;
        prefs) ls fuzz/seeds/prefs/* ;;
        scenario) ls tests/scenarios/*.hgs ;;
        command_line) ls fuzz/seeds/command_line/* ;;
    esac
}

dictionary() {
    local out="$build/dict/$1.dict"
    mkdir -p "$build/dict"
    case "$1" in
        level_file | level_index | scene | prefs) cat fuzz/dict/json.dict "fuzz/dict/$1.dict" >"$out" ;;
        *) cp "fuzz/dict/$1.dict" "$out" ;;
    esac
    echo "$out"
}

run_one() {
    local name=$1 corpus="$build/corpus/$1"
    mkdir -p "$corpus" "$build/artifacts" "$build/logs"
    seeds "$name" | while read -r seed; do cp "$seed" "$corpus/seed-$(basename "$seed")"; done
    # Leak checks make every run slow and the harnesses free what they make; crashes, sanitizer
    # reports and broken properties still stop the run.
    ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
        "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -dict="$(dictionary "$name")" \
        -print_final_stats=1 -artifact_prefix="$build/artifacts/$name-" "$corpus" \
        >"$build/logs/$name.log" 2>&1
}

summary() {
    local log="$build/logs/$1.log"
    local runs cov
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)
    cov=$(grep -oE 'cov: [0-9]+ ft: [0-9]+' "$log" | tail -1 || true)
    printf '%-14s %12s executions   %s\n' "$1" "${runs:-?}" "${cov:-no coverage line}"
}

failed=0
if [ "${HG_FUZZ_PARALLEL:-0}" = 1 ]; then
    declare -A pids
    for name in "${harnesses[@]}"; do run_one "$name" & pids[$name]=$!; done
    for name in "${harnesses[@]}"; do
        wait "${pids[$name]}" || { echo "fuzz_$name FAILED (see $build/logs/$name.log)"; failed=1; }
    done
else
    for name in "${harnesses[@]}"; do
        run_one "$name" || { echo "fuzz_$name FAILED (see $build/logs/$name.log)"; failed=1; }
    done
fi
for name in "${harnesses[@]}"; do summary "$name"; done
exit $failed
