#!/usr/bin/env bash
# A close request (WM_DELETE_WINDOW, as a window manager's close button sends it) ends the game
# with status 0 within one second, on the start screen and in a battle.
set -euo pipefail
source "$(dirname "$0")/lib.sh" "$1"
need_display
send_close=$BUILD_DIR/send-close
[ -x "$send_close" ] || fail "$send_close is missing: build the send-close target"

close_window() {
  "$send_close" "$1" || fail "send-close could not reach window $1"
  wait_exit 1000 || fail "the game still runs 1 s after the close request"
  [ "$EXIT_STATUS" -eq 0 ] || fail "the game ended with status $EXIT_STATUS, not 0"
  echo "$STEP: status 0 after $EXIT_MS ms"
}

STEP="close on the start screen"
start_game
wait_window 900x600
sleep 0.5
close_window "$WINDOW"

STEP="close in a battle"
start_game
wait_window 900x600
open_battle "$WINDOW"
sleep 0.5
close_window "$WINDOW"
