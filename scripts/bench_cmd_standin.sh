#!/usr/bin/env bash
# Builds the stand-in interpreter and its benchmark and prints, side by side,
# its tree /f, tasklist /v and netstat -a against tree, ps aux and ss -a,
# then the peak memory of its tree /f over deep chains of folders.
# Usage: scripts/bench_cmd_standin.sh [runs] [files]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install_deps.sh
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target cmd_standin cmd_standin_bench cmd_standin_tree_depth_bench -j"$(nproc)"
"$build"/bench/cmd_standin/cmd_standin_bench "$@"
echo
"$build"/bench/cmd_standin/cmd_standin_tree_depth_bench
