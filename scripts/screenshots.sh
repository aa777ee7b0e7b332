#!/usr/bin/env bash
# Makes the README's screenshots from the real program: the menu, and the
# screen at the end of a system-information scan. Runs the program in a
# folder of its own on a virtual X server; writes docs/menu.png and
# docs/system-scan.png.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install_deps.sh
if ! command -v convert >/dev/null || ! command -v xwd >/dev/null; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends imagemagick x11-apps
fi
scripts/build.sh --target vestramok cmd_standin

work=$(mktemp -d)
exec 3<> "$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; kill $program 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"

cp build/dist/vestramok build/dist/cmd "$work/"
"$work/vestramok" &
program=$!
window=$(xdotool search --sync --name "VESTRAMOK Ver 2.0" | head -n1)
xdotool windowmove --sync "$window" 0 0 windowfocus --sync "$window"

shot() {
  sleep 1
  xwd -silent -id "$window" | convert xwd:- "docs/$1"
  echo "docs/$1"
}

mkdir -p docs
shot menu.png
xdotool type --delay 50 s
xdotool key Return
for _ in $(seq 600); do
  ls "$work"/vsmk-sysinfo.txt >/dev/null 2>&1 && break
  sleep 0.1
done
shot system-scan.png
xdotool key space
sleep 0.5
xdotool type q
xdotool key Return
wait $program
