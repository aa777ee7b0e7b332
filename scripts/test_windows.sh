#!/usr/bin/env bash
# The Windows build's tests alone: installs what is missing, cross-builds
# vestramok.exe into build-win/ and runs it under Wine on a virtual X
# server of its own. scripts/test.sh runs the same tests among all others.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install_deps.sh
cmake -S . -B build-win/host -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVESTRAMOK_WINDOWS_BUILD_DIR="$PWD/build-win" >/dev/null
cmake --build build-win/host -j4 --target wine_tests
ctest --test-dir build-win/host -L windows --output-on-failure
