#!/usr/bin/env bash
# Keys read as they physically are, across a change of window: Esc held while START is clicked
# ends the battle before it runs and a new start screen opens at once; an arrow held across the
# click keeps steering in the battle; a key let go while another program has the focus reads as
# up. And a new window starts with an empty mouse queue: clicks made in the battle do not start
# the next battle by themselves. Keys are pressed through the X server, as a keyboard presses
# them (xdotool without --window), with auto-repeat off so that only the held state counts.
set -euo pipefail
source "$(dirname "$0")/lib.sh" "$1"
need_display

HELD_NOW=  # keys this script holds, let go of whatever happens
OTHER_PID=
finish() {
  local status=$? key
  for key in $HELD_NOW; do xdotool keyup "$key" 2>/dev/null || true; done
  xset r on 2>/dev/null || true
  [ -n "$OTHER_PID" ] && { kill "$OTHER_PID" 2>/dev/null || true; wait "$OTHER_PID" 2>/dev/null || true; }
  (exit $status)
  cleanup
}
trap finish EXIT

# A click as a person makes it: press, hold about 100 ms, let go.
person_click() {
  drive mousedown 1
  sleep 0.1
  drive mouseup 1
}

# The "x,y" window coordinates of the ship's wing tips (the only pixels of exactly #FF4C4C).
wing_tips() {
  timeout 10 convert "$(shot "$1")" -alpha set -channel RGBA -fill none +opaque '#FF4C4C' sparse-color:- |
    tr ' ' '\n' | awk -F, 'NF {print $1 "," $2}' | sort
}

# The leftmost and rightmost x of the wing tips.
wing_span() {
  wing_tips "$1" | awk -F, 'NR == 1 {lo = $1; hi = $1} {if ($1 < lo) lo = $1; if ($1 > hi) hi = $1} END {print lo + 0, hi + 0}'
}

xset r off
start_game
wait_window 900x600
start_window=$WINDOW
sleep 0.5

STEP="Esc held across the click on START"
drive mousemove --window "$start_window" 440 400
drive mousemove --window "$start_window" 450 410
sleep 0.5
hold Escape
began=$(now_ms)
# The button takes xdotool's instant click here; a held click (person_click) is the one a player
# makes, to be used once START answers it.
drive click 1
find_window 900x600 "$start_window" 3 ||
  fail "no new start screen within 3 s of the click with Esc held (game windows now:$(describe_windows))"
echo "Esc held: new start screen $(($(now_ms) - began)) ms after the click on START"
start_window=$WINDOW
let_go Escape
sleep 0.3
! find_window 600x800 "" 2 || fail "a battle opened by itself after the Esc round trip"

STEP="an arrow held across the change of window"
drive mousemove --window "$start_window" 440 400
drive mousemove --window "$start_window" 450 410
sleep 0.5
hold Right
open_battle "$start_window"
battle=$WINDOW
sleep 2.5
screenshot "$battle" steered
left=$(count_colour steered 80x80+110+360 '#FF4C4C')
arrived=$(count_colour steered 80x80+520+360 '#FF4C4C')
[ "$left" -eq 0 ] && [ "$arrived" -ge 18 ] ||
  fail "Right held across the click did not steer the ship to the right edge: $left wing-tip pixels at the start, $arrived at the edge"

STEP="a key let go while another program has the focus"
let_go Right
# The other program's window is there first, so that the ship, steered left from the right edge,
# is still on its way when Left is let go: a stuck key would keep it moving.
open_other_program 200x80+0+0
other=$OTHER_WINDOW
drive windowfocus --sync "$battle"
hold Left
sleep 0.2
drive windowfocus --sync "$other"
let_go Left
sleep 0.2
drive windowfocus --sync "$battle"
sleep 0.3
screenshot "$battle" still-1
sleep 0.5
screenshot "$battle" still-2
[ -n "$(wing_tips still-1)" ] || fail "no ship in the battle"
read -r left1 right1 <<<"$(wing_span still-1)"
read -r left2 right2 <<<"$(wing_span still-2)"
[ "$right1" -lt 560 ] || fail "the ship did not move while Left was held (wing tips at $left1..$right1)"
[ "$left1" -gt 20 ] || fail "the ship reached the left edge before Left was let go: the check would prove nothing"
# A star passing under a wing tip's blended edge can add or take away one pixel of its colour.
[ $((left2 - left1)) -le 1 ] && [ $((left1 - left2)) -le 1 ] && [ $((right2 - right1)) -le 1 ] &&
  [ $((right1 - right2)) -le 1 ] ||
  fail "the ship keeps moving left: Left stuck after it was let go elsewhere (wing tips $left1..$right1, then $left2..$right2)"

STEP="clicks in the battle, then Esc"
drive mousemove --window "$battle" 450 410
# Instant clicks, which START answers today when they reach it; held ones (person_click) are
# what a player makes, and are to be used here once START answers them too.
for _ in 1 2 3; do drive click 1; sleep 0.1; done
hold Escape
# The start screen may be short-lived if the clicks reach it: a new battle window fails too.
deadline=$(($(now_ms) + 5000))
start_window=
while [ -z "$start_window" ] && [ "$(now_ms)" -lt "$deadline" ]; do
  for w in $(game_windows); do
    case $(window_size "$w") in
      600x800) [ "$w" = "$battle" ] || fail "the battle's clicks started the next battle by themselves" ;;
      900x600) start_window=$w ;;
    esac
  done
  sleep 0.02
done
[ -n "$start_window" ] || fail "no start screen within 5 s of Esc (game windows now:$(describe_windows))"
let_go Escape
! find_window 600x800 "" 2 || fail "the battle's clicks started the next battle by themselves"
echo "held keys: Esc ended the battle at once, Right steered across the change, Left let go elsewhere is up, battle clicks stayed behind"
