#!/usr/bin/env bash
# Full screen on a 1280 x 1024 screen, as a player and a window manager ask for it:
#   bare     with no window manager (one ran and was killed, leaving its mark on the root window),
#            F11 fills the screen, START's scaled place opens a full-screen battle and F11 gives
#            back the window.
#   keys     under openbox: F11 fills the screen with the start screen at 1280 x 853, centred on black; a
#            person's click on START's scaled place opens the battle, full screen too (768 x 1024
#            between black sides); Alt+Enter gives back a 600 x 800 window centred where the
#            start window was (moved off the middle first); Esc then opens a start window of its
#            own size.
#   wmctrl   under openbox: the window manager's request (wmctrl -b add,fullscreen) does the same, and its
#            removal gives back the window.
# Run alone: xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" bash fullscreen_test.sh BUILD_DIR
set -euo pipefail
source "$(dirname "$0")/lib.sh" "$1"
need_display
command -v openbox >/dev/null || fail "openbox is not installed (tools/install-deps test installs it)"
command -v wmctrl >/dev/null || fail "wmctrl is not installed (tools/install-deps test installs it)"
read -r SCREEN_W SCREEN_H <<<"$(xdotool getdisplaygeometry)"
[ "$SCREEN_W" -eq 1280 ] && [ "$SCREEN_H" -eq 1024 ] || fail "the screen is ${SCREEN_W}x$SCREEN_H, not 1280x1024"

WM_PID=
trap 'status=$?; xdotool keyup F11 Return alt 2>/dev/null || true; stop_wm; (exit $status); cleanup' EXIT


# The F11 key as a person presses it: held a tenth of a second. Through the server, as a
# keyboard's keys are (the game reads the keyboard's state).
press_f11() {
  drive keydown F11
  sleep 0.1
  drive keyup F11
}
press_alt_enter() {
  drive keydown alt
  sleep 0.05
  drive keydown Return
  sleep 0.1
  drive keyup Return
  sleep 0.05
  drive keyup alt
}

# wait_geometry WINDOW "X Y W H": waits up to 5 s for the window's client area to be there.
wait_geometry() {
  local deadline=$(($(now_ms) + 5000))
  until [ "$(client_geometry "$1")" = "$2" ]; do
    [ "$(now_ms)" -lt "$deadline" ] || fail "window $1 is at $(client_geometry "$1"), not $2"
    sleep 0.05
  done
}

# check_picture NAME X Y W H: the screenshot NAME (of the whole screen) is black all around the
# picture at X Y W H, and the picture reaches its edges: a strip 40 pixels wide inside each edge
# holds something not black (the sky; the battle's stars).
check_picture() {
  local name=$1 x=$2 y=$3 w=$4 h=$5 black inside strip
  sleep 0.5  # a few frames
  timeout 10 import -window root "$ARTIFACTS/$name.png" 2>>"$ARTIFACTS/import.log" || fail "no screenshot $name"
  inside=$(count_colour "$name" "${w}x$h+$x+$y" '#000000')
  black=$(count_colour "$name" "${SCREEN_W}x$SCREEN_H+0+0" '#000000')
  [ $((black - inside)) -eq $((SCREEN_W * SCREEN_H - w * h)) ] ||
    fail "$name: $((SCREEN_W * SCREEN_H - w * h - black + inside)) pixels around the picture are not black"
  for strip in "40x$h+$x+$y" "40x$h+$((x + w - 40))+$y" "${w}x40+$x+$y" "${w}x40+$x+$((y + h - 40))"; do
    local size=${strip%%+*}
    [ "$(count_colour "$name" "$strip" '#000000')" -lt $((${size%x*} * ${size#*x})) ] ||
      fail "$name: the picture's strip $strip is all black"
  done
}

# click_at X Y: moves the pointer to screen X Y in two steps, rests, and clicks as a person.
click_at() {
  drive mousemove $(($1 - 12)) $(($2 - 8))
  drive mousemove "$1" "$2"
  sleep 0.5
  click_like_a_person
}

for way in bare keys wmctrl; do
  STEP=$way
  if [ $way = bare ]; then
    # A window manager that dies leaves _NET_SUPPORTING_WM_CHECK on the root window behind.
    start_wm
    kill -KILL "$WM_PID"
    stop_wm
    WM_PID=
    xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || fail "the killed window manager left no mark"
  elif [ -z "$WM_PID" ]; then
    start_wm
  fi
  start_game
  wait_window 900x600
  start=$WINDOW
  wait_drawn "$start" "$way-first-frame"  # the game is up before a person moves its window
  case $way in
    bare) drive windowmove "$start" 100 100 ;;
    keys) drive windowmove "$start" 60 120 ;;
    wmctrl) drive windowmove "$start" 300 150 ;;
  esac
  sleep 0.5
  # Without a window manager the move is ours to wait for (a busy server may take its time).
  [ $way = bare ] && wait_geometry "$start" "100 100 900 600"
  read -r x y w h <<<"$(client_geometry "$start")"
  centre="$((x + w / 2)) $((y + h / 2))"
  # The pointer rests on the game, as a player's does before a key: without a window manager the
  # keyboard goes to the window under the pointer.
  drive mousemove $((x + w / 2)) $((y + h / 2))
  sleep 0.2

  # Full screen: 900 x 600 at 1280 / 900 is 1280 x 853, 85 pixels from the top.
  if [ $way = wmctrl ]; then
    wmctrl -i -r "$start" -b add,fullscreen
  else
    press_f11
  fi
  wait_geometry "$start" "0 0 1280 1024"
  check_picture "$way-start" 0 85 1280 853

  # START's middle, game pixel (450, 410), is at (640, 85 + 410 * 1280 / 900) on the screen.
  click_at 640 $((85 + 410 * 1280 / 900))
  find_window 1280x1024 "$start" 5 || fail "no full-screen battle within 5 s of a click on START (windows:$(describe_windows))"
  battle=$WINDOW
  wait_geometry "$battle" "0 0 1280 1024"
  # 600 x 800 at 1024 / 800 is 768 x 1024, 256 pixels from the left.
  check_picture "$way-battle" 256 0 768 1024

  case $way in
    bare) press_f11 ;;
    keys) press_alt_enter ;;
    wmctrl) wmctrl -i -r "$battle" -b remove,fullscreen ;;
  esac
  wait_window 600x800
  [ "$WINDOW" = "$battle" ] || fail "leaving full screen opened another window"
  sleep 0.5
  expect_centred "$battle" "$centre" "the battle window after full screen"
  timeout 10 import -window root "$ARTIFACTS/$way-battle-window.png" 2>>"$ARTIFACTS/import.log" || true

  # Esc, held across the change: a start window of its own size.
  press_escape "$battle"
  [ "$(client_geometry "$WINDOW" | awk '{print $3 "x" $4}')" = 900x600 ] || fail "the new start window is $(client_geometry "$WINDOW")"
  stop_game
done
echo "full screen: F11 bare and under openbox, Alt+Enter and wmctrl, start and battle, clicks at the scaled place, windows given back"
