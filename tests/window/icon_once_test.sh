#!/usr/bin/env bash
# The window icon is drawn from the ship sprite once a run, not again for every window: over a
# start screen, two battles and two more start screens, plan.png is opened once for the icon and
# once by each battle.
set -euo pipefail
source "$(dirname "$0")/lib.sh" "$1"
need_display
command -v strace >/dev/null || fail "strace is not installed (tools/install-deps test installs it)"

drive mousemove 0 0
(cd "$BUILD_DIR" && exec strace -f -qq -e trace=open,openat -o "$ARTIFACTS/opens.txt" ./glossavo) >>"$ARTIFACTS/game.log" 2>&1 &
TRACER_PID=$!
# The game is strace's child: the window search and stop_game go by its own process id.
deadline=$(($(now_ms) + 10000))
until GAME_PID=$(pgrep -P "$TRACER_PID" -x glossavo); do
  [ "$(now_ms)" -lt "$deadline" ] || fail "the game did not start under strace"
  sleep 0.05
done
wait_window 900x600 "" 15
start=$WINDOW
for battle in 1 2; do
  STEP="battle $battle"
  open_battle "$start"
  sleep 0.5
  press_escape "$WINDOW"
  start=$WINDOW
  sleep 0.5
done
stop_game
wait "$TRACER_PID" 2>/dev/null || true
opens=$(grep -c 'plan\.png' "$ARTIFACTS/opens.txt" || true)
[ "$opens" -eq 3 ] ||
  fail "plan.png opened $opens times over 5 windows and 2 battles; expected 3 (the icon once, each battle once): $(grep 'plan\.png' "$ARTIFACTS/opens.txt" | head -n 8)"
echo "plan.png opened $opens times over 5 windows and 2 battles: the icon once, each battle once"
