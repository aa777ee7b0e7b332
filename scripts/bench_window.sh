#!/usr/bin/env bash
# Builds the window benchmark, the echo program and the real program it
# drives, and prints the window's figures for each: start-up to the first
# full frame, idle CPU at a waiting prompt, key-to-echo latency and peak
# memory, all under a virtual X server of the benchmark's own (Xvfb).
#
# Usage: scripts/bench_window.sh [build-dir]   (default: build)
set -euo pipefail
repo_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="$(realpath -m "${1:-$repo_dir/build}")"
cmake -S "$repo_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVESTRAMOK_TESTS=ON \
  -DVESTRAMOK_BENCH=ON >/dev/null
cmake --build "$build_dir" -j4 --target window_bench screen_echo_program vestramok cmd_standin
"$build_dir/bench/window/window_bench" "$build_dir/tests/screen/screen_echo_program" \
  "$build_dir/dist/vestramok" "$build_dir/dist/cmd"
