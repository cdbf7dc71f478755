#!/usr/bin/env bash
# Builds huegates with its tests (installing missing Debian packages first) and runs the
# whole suite: GoogleTest programs and scenario scripts.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
build_dir=${HG_BUILD_DIR:-build-tests}
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
cmake --build "$build_dir" -j"$(nproc)"
ctest --test-dir "$build_dir" --output-on-failure -j"$(nproc)"
