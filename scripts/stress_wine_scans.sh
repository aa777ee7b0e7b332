#!/usr/bin/env bash
# Runs the Windows build under Wine for scan after scan, each Notepad closed
# as a user closes it, and counts the scans whose end pause the window shows
# without the pointer moving. Too long for scripts/test.sh: 150 scans take
# about a quarter of an hour. It uses the Windows tests' Wine prefix, so it
# must not run while they do.
#
# Usage: scripts/stress_wine_scans.sh [scans [letters]]   (default: 150 stndhf)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install_deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j3 --target wine_scan_stress
scripts/build_windows.sh build/windows
build/tests/wine/wine_scan_stress "$@"
