#!/usr/bin/env bash
# Builds huegates (installing missing Debian packages first) and starts the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DHG_BENCHMARKS=OFF -DHG_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)" --target huegates
exec build/huegates "$@"
