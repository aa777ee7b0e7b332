#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. The tests that need
# a screen start their own X server.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install_deps.sh
scripts/build.sh
ctest --test-dir build --output-on-failure -j"$(nproc)" -LE windows
# The Windows program under Wine last, one test at a time and with the
# machine to itself: its waits are for real tools and Wine's start-up.
ctest --test-dir build --output-on-failure -L windows
