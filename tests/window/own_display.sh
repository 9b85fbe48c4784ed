#!/usr/bin/env bash
# Runs one real-window test on an X server of its own (Xvfb, 24 bits, 1280 x 1024 or the size in
# $SCREEN), so that the tests can run side by side: each has its own focus, pointer, keyboard and
# window manager.
#   [SCREEN=WxH] bash own_display.sh TEST_SCRIPT BUILD_DIR
# Xvfb picks a free display number itself and writes it once it accepts clients (-displayfd).
set -euo pipefail
script=${1:?usage: bash own_display.sh TEST_SCRIPT BUILD_DIR}
build=${2:?usage: bash own_display.sh TEST_SCRIPT BUILD_DIR}
number=$(mktemp)
Xvfb -displayfd 3 -screen 0 "${SCREEN:-1280x1024}x24" -noreset -nolisten tcp 3>"$number" 2>/dev/null &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; rm -f "$number"' EXIT
for _ in $(seq 200); do
  [ -s "$number" ] && break
  kill -0 "$server" 2>/dev/null || { echo "Xvfb did not start" >&2; exit 1; }
  sleep 0.05
done
[ -s "$number" ] || { echo "Xvfb did not start within 10 s" >&2; exit 1; }
status=0
DISPLAY=:$(head -n 1 "$number") bash "$script" "$build" || status=$?
exit "$status"
