#!/usr/bin/env bash
# Configures and builds everything into build/; the program and the
# interpreter it starts land together in build/dist/.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" "$@"
