#!/usr/bin/env bash
# Installs what is missing, builds, and starts VESTRAMOK.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install_deps.sh
scripts/build.sh --target vestramok cmd_standin
exec build/dist/vestramok "$@"
