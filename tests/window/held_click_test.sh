#!/usr/bin/env bash
# A click on START whose button is held, with the pointer resting on it: press, hold 100 ms or
# 300 ms, release. Every such click starts the battle, ten tries at each hold.
set -euo pipefail
source "$(dirname "$0")/lib.sh" "$1"
need_display
start_game

wait_window 900x600
start_window=$WINDOW
sleep 0.5
for hold in 0.1 0.3; do
  for try in $(seq 1 10); do
    STEP="hold $hold s, try $try"
    drive mousemove --window "$start_window" 440 400
    drive mousemove --window "$start_window" 450 410
    sleep 0.3  # the pointer rests before the press
    drive mousedown 1
    sleep "$hold"
    drive mouseup 1
    find_window 600x800 "$start_window" 3 ||
      fail "no battle within 3 s of the release (game windows now:$(describe_windows))"
    press_escape "$WINDOW"
    start_window=$WINDOW
  done
  echo "hold $hold s: 10 of 10 clicks started the battle"
done
STEP=
echo "held clicks passed"
