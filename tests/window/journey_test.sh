#!/usr/bin/env bash
# The whole journey in a real window: the start screen shows a gloss under a resting pointer, a
# click on START opens the battle, Space fires and the arrows steer, Esc brings back a start
# screen, and twenty more round trips leave the process's memory flat. The whole journey is
# recorded, and its recording replays headless with every canvas digest matching.
set -euo pipefail
source "$(dirname "$0")/lib.sh" "$1"
need_display
GAME_ARGS=(--record "$ARTIFACTS/journey.rec")
start_game

STEP="start screen"
wait_window 900x600
start_window=$WINDOW
title=$(xdotool getwindowname "$start_window")
[ "$title" = glossavo ] || fail "the window is titled '$title', not 'glossavo'"
sleep 0.5
screenshot "$start_window" start
black=$(count_colour start 900x600+0+0 '#000000')
[ "$black" -eq 0 ] || fail "$black black pixels before any word is hovered"

STEP="gloss under a resting pointer"
# The words drift right by 0.5 to 1.3 pixels a frame, and the word under the pointer is looked
# for only when a mouse message arrives. So the pointer waits a little ahead of the topmost word
# (its highest white text pixel), nudged by one pixel every 50 ms, until the word reaches it and
# stops; then it rests.
for attempt in 1 2 3; do
  screenshot "$start_window" "words-$attempt"
  pixels=$(white_pixels "words-$attempt" 880x240+10+81)
  pixel=$(awk -F, '$1 > 60 && $1 < 700 {print; exit}' <<<"$pixels")  # its gloss box fits on the screen
  [ -n "$pixel" ] || { sleep 0.5; continue; }
  IFS=, read -r x y <<<"$pixel"
  x=$((x + 25))
  y=$((y + 2))
  for nudge in $(seq 1 30); do
    drive mousemove --window "$start_window" $((x + nudge % 2)) "$y"
    sleep 0.05
  done
  sleep 0.3
  screenshot "$start_window" "hover-$attempt"
  black=$(count_colour "hover-$attempt" 900x600+0+0 '#000000')
  [ "$black" -ge 100 ] && break
done
[ "$black" -ge 100 ] || fail "no black gloss box under the pointer after $attempt tries"
echo "gloss box: $black black pixels under the pointer at ($x,$y), try $attempt"

STEP="START to battle"
open_battle "$start_window"
battle=$WINDOW
sleep 0.3
screenshot "$battle" battle
hud=$(count_bright battle 400x40+0+0)
[ "$hud" -ge 200 ] || fail "only $hud white text pixels in the heads-up area (0,0)-(400,40)"
# The ship's wing tips are the only pixels of exactly #FF4C4C.
ship=$(count_colour battle 80x80+110+360 '#FF4C4C')
[ "$ship" -ge 30 ] || fail "the ship is not around (150,400): $ship wing-tip pixels there"

STEP="holding Space"
# A bullet (orange #FFA328 pixels) climbs the column above the ship for most of each cooldown.
drive keydown space
for n in $(seq 1 20); do
  sleep 0.1
  screenshot "$battle" "fire-$n"
  bullet=$(count_colour "fire-$n" 40x380+130+0 '#FFA328')
  [ "$bullet" -gt 0 ] && break
done
[ "$bullet" -gt 0 ] || fail "no bullet above the ship in 2 s of holding Space"

STEP="holding Right and Up"
# An enemy passing the corner may hide a few of the 36 wing-tip pixels.
drive keydown Right Up
sleep 2.5
screenshot "$battle" moved
drive keyup space Right Up
left=$(count_colour moved 80x80+110+360 '#FF4C4C')
arrived=$(count_colour moved 80x80+520+0 '#FF4C4C')
[ "$left" -eq 0 ] && [ "$arrived" -ge 18 ] ||
  fail "the ship did not reach the top-right corner: $left wing-tip pixels left at the start, $arrived in the corner"
echo "battle: $hud heads-up pixels, bullet seen after $n looks, ship moved to the top-right corner"

STEP="Esc back to the start screen"
press_escape "$battle"
start_window=$WINDOW

for trip in $(seq 1 20); do
  STEP="round trip $trip"
  open_battle "$start_window"
  battle=$WINDOW
  sleep 0.3
  window_exists "$battle" ||
    fail "the battle window closed by itself within 0.3 s, without Esc (game windows now:$(describe_windows))"
  press_escape "$battle"
  start_window=$WINDOW
  [ "$trip" -eq 1 ] && first_rss=$(rss_kb)
done
last_rss=$(rss_kb)
STEP=
echo "resident memory: ${first_rss} kB after round trip 1, ${last_rss} kB after round trip 20 ($((last_rss - first_rss)) kB more)"
[ $((last_rss - first_rss)) -le 8192 ] || fail "resident memory grew by $((last_rss - first_rss)) kB over 19 round trips"

STEP="the journey's recording"
"$BUILD_DIR/send-close" "$start_window" || fail "cannot send a close request to window $start_window"
wait_exit 5000 || fail "the game did not end within 5 s of a close request"
tail -n 1 "$ARTIFACTS/journey.rec" | grep -q '^end [0-9]* s close$' ||
  fail "the recording's last line is '$(tail -n 1 "$ARTIFACTS/journey.rec")', not the end of a close"
"$BUILD_DIR/glossavo-trace" --replay "$ARTIFACTS/journey.rec" --verify >"$ARTIFACTS/replay.log" 2>&1 ||
  fail "the journey's recording does not replay: $(grep 'glossavo-trace:' "$ARTIFACTS/replay.log")"
battles=$(grep -c '^battle' "$ARTIFACTS/replay.log")
[ "$battles" -eq 21 ] || fail "the replay played $battles battles, not the journey's 21"
echo "recording: $(wc -c <"$ARTIFACTS/journey.rec") bytes; $(tail -n 1 "$ARTIFACTS/replay.log")"
echo "journey passed"
