#!/usr/bin/env bash
# Closing ends the game with status 0 at any moment: a close request sent while a battle's
# sprites load, or racing a scene change (with the click on START, with Esc in a battle), reaches
# a window that is being replaced and is still honoured; a window destroyed by another client
# (xdotool windowclose) ends the game quietly, a recording with its end line; SIGTERM and SIGINT end it with status 0 within a
# second, also during a sprite load.
set -euo pipefail
source "$(dirname "$0")/lib.sh" "$1"
need_display
send_close=$BUILD_DIR/send-close
[ -x "$send_close" ] || fail "$send_close is missing: build the send-close target"
rounds=${CLOSE_ROUNDS:-3}

# A game folder whose four sprites are large files of noise (2048 x 2048 pixels with alpha, which
# no compression shrinks), so that starting a battle takes a noticeable while (about half a
# second of CPU on a quiet machine).
slow=$ARTIFACTS/slow-sprites
mkdir -p "$slow"
convert -size 2048x2048 xc: -alpha set -channel RGBA +noise Random +channel "PNG32:$slow/plan.png" ||
  fail "cannot make the noise sprite"
for name in 子弹.png guai1.png guai2.png; do cp "$slow/plan.png" "$slow/$name"; done
cp "$BUILD_DIR/glossavo" "$slow/"

expect_exit() {  # expect_exit MS SIGNAL_STATUS: the game ends within MS ms with the given status
  wait_exit "$1" || fail "the game still runs $1 ms later"
  [ "$EXIT_STATUS" -eq "$2" ] || fail "the game ended with status $EXIT_STATUS, not $2 (game output above)"
  grep -q "X Error" "$ARTIFACTS/game.log" && fail "the game printed an X error"
  echo "$STEP: status $EXIT_STATUS after $EXIT_MS ms"
}

# Clicks START the way open_battle does (the press and release arrive together, so the frame's
# two reads take them both) and runs the given command right after, racing the load of the
# battle's sprites and the window's replacement.
click_start_then() {
  drive mousemove --window "$1" 440 400
  drive mousemove --window "$1" 450 410
  sleep 0.5
  drive click 1
  "${@:2}"
}

STEP="close while the sprites load"
for round in $(seq 1 "$rounds"); do
  start_game "$slow"
  wait_window 900x600
  click_start_then "$WINDOW" sleep 0.03
  "$send_close" "$WINDOW" || fail "the start window was gone before the close"
  expect_exit 10000 0  # after the load, which a busy machine can stretch to seconds
done

for signal in TERM INT; do
  STEP="SIG$signal while the sprites load"
  start_game "$slow"
  wait_window 900x600
  click_start_then "$WINDOW" kill -"$signal" "$GAME_PID"
  wait_exit 1000 || fail "the game still runs 1 s after SIG$signal"
  [ "$EXIT_STATUS" -eq 0 ] || fail "SIG$signal ended the game with status $EXIT_STATUS, not 0 as a close does"
  echo "$STEP: status 0 after $EXIT_MS ms"
done

# Races: a close request is sent to the old window within a random 40 ms either side of the start
# of the scene change (the release on START, the press of Esc: with the key state read from the
# server, Esc replaces the window within a few milliseconds). It is counted only when it reached the window
# (send-close fails on a window already destroyed); one that came too late must leave the game
# running on the new window.
RACES_REACHED=0
race() {  # race WINDOW COMMAND...: runs COMMAND while the close to WINDOW is on its way
  local closeDelay changeDelay closer reached=0
  closeDelay=$(printf '0.%03d' $((RANDOM % 40)))
  changeDelay=$(printf '0.%03d' $((RANDOM % 40)))
  (sleep "$closeDelay"; exec "$send_close" "$1" 2>/dev/null) &
  closer=$!
  sleep "$changeDelay"
  "${@:2}" 2>/dev/null || true  # the window may be gone already, closed
  if wait "$closer"; then reached=1; fi
  if [ "$reached" -eq 1 ]; then
    expect_exit 1500 0
    RACES_REACHED=$((RACES_REACHED + 1))
  else
    sleep 0.5
    game_running || fail "the game ended although the close never reached a window"
  fi
}

press_start() { xdotool click 1; }

STEP="close with the click on START"
RACES_REACHED=0
for round in $(seq 1 $((rounds * 2))); do
  start_game
  wait_window 900x600
  drive mousemove --window "$WINDOW" 440 400
  drive mousemove --window "$WINDOW" 450 410
  sleep 0.5
  race "$WINDOW" press_start
  stop_game
done
[ "$RACES_REACHED" -gt 0 ] || fail "no close reached the start window in $((rounds * 2)) tries"
echo "$STEP: $RACES_REACHED of $((rounds * 2)) closes reached the window, each ended the game"

STEP="close with Esc"
RACES_REACHED=0
for round in $(seq 1 $((rounds * 2))); do
  start_game
  wait_window 900x600
  open_battle "$WINDOW"
  sleep 0.3
  race "$WINDOW" xdotool keydown --window "$WINDOW" Escape
  xdotool keyup Escape 2>/dev/null || true
  stop_game
done
[ "$RACES_REACHED" -gt 0 ] || fail "no close reached the battle window in $((rounds * 2)) tries"
echo "$STEP: $RACES_REACHED of $((rounds * 2)) closes reached the window, each ended the game"

STEP="start window destroyed by another client"
start_game
wait_window 900x600
sleep 0.3
drive windowclose "$WINDOW"
expect_exit 1000 0

STEP="battle window destroyed by another client"
start_game
wait_window 900x600
open_battle "$WINDOW"
sleep 0.3
drive windowclose "$WINDOW"
expect_exit 1000 0

# A recording ends with its end line, as at a close, when the window is destroyed under it: in
# each scene, and the recording verifies.
for scene in start battle; do
  STEP="$scene window destroyed by another client while recording"
  rec=$ARTIFACTS/destroyed-$scene.rec
  rm -f "$rec"
  GAME_ARGS=(--record "$rec")
  start_game
  wait_window 900x600
  [ "$scene" = battle ] && open_battle "$WINDOW"
  sleep 0.3
  drive windowclose "$WINDOW"
  expect_exit 1000 0
  GAME_ARGS=()
  letter=${scene:0:1}
  tail -n 1 "$rec" | grep -q "^end [0-9]* $letter close$" || fail "the recording's last line is '$(tail -n 1 "$rec")', not the end of a close"
  "$BUILD_DIR/glossavo-trace" --replay "$rec" --verify >"$ARTIFACTS/destroyed-$scene.log" 2>&1 ||
    fail "the recording does not verify: $(tail -n 1 "$ARTIFACTS/destroyed-$scene.log")"
done
echo "a window destroyed by another client ends a recording with its end line, in both scenes"
