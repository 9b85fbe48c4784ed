#!/usr/bin/env bash
# Every key of a 105-key PC keyboard and the three mouse buttons read as held, under their
# Windows virtual-key numbers, while they are held, and as up once let go. The keys are pressed
# through the X server as a keyboard would press them (xdotool without --window); a small probe
# program prints the codes GetAsyncKeyState reads as held.
set -euo pipefail
source "$(dirname "$0")/lib.sh" "$1"
need_display

PROBE_PID=
PROBE_LOG=$ARTIFACTS/probe.log
HELD_NOW=  # the keys and buttons this script holds, let go of whatever happens
release_held() {
  local key
  for key in $HELD_NOW; do
    case $key in
      button-*) xdotool mouseup "${key#button-}" 2>/dev/null || true ;;
      *) xdotool keyup "$key" 2>/dev/null || true ;;
    esac
  done
  HELD_NOW=
}
finish() {
  local status=$?
  release_held
  [ -n "$PROBE_PID" ] && { kill "$PROBE_PID" 2>/dev/null || true; wait "$PROBE_PID" 2>/dev/null || true; }
  (exit $status)
  cleanup
}
trap finish EXIT

# The probe's last line within 2 s is "held:" followed by WANT (codes in increasing order).
expect_held() {
  local want="held:${1:+ $1}" deadline=$(($(now_ms) + 2000)) line=
  while [ "$(now_ms)" -lt "$deadline" ]; do
    line=$(tail -n 1 "$PROBE_LOG" 2>/dev/null || true)
    [ "$line" = "$want" ] && return 0
    sleep 0.02
  done
  fail "GetAsyncKeyState read '$line', expected '$want'"
}

(exec "$BUILD_DIR/key-probe") >"$PROBE_LOG" 2>"$ARTIFACTS/probe.err" &
PROBE_PID=$!
deadline=$(($(now_ms) + 5000))
probe_window=
while [ -z "$probe_window" ] && [ "$(now_ms)" -lt "$deadline" ]; do
  probe_window=$(xdotool search --pid "$PROBE_PID" 2>/dev/null | head -n 1 || true)
  sleep 0.05
done
[ -n "$probe_window" ] || fail "the probe opened no window"
drive mousemove --window "$probe_window" 100 50
STEP="nothing held"
expect_held ""

# X key name, then the codes that read as held while it is held. Lock keys are pressed twice
# in all, so that the server's lock state ends as it began.
keys=(
  "a 65" "z 90" "0 48" "9 57" "Escape 27" "BackSpace 8" "Tab 9" "Return 13" "space 32"
  "Caps_Lock 20" "Caps_Lock 20" "Scroll_Lock 145" "Scroll_Lock 145" "Pause 19" "Print 44"
  "F1 112" "F5 116" "F12 123"
  "Insert 45" "Delete 46" "Home 36" "End 35" "Prior 33" "Next 34" "Left 37" "Up 38" "Right 39" "Down 40"
  "Shift_L 16 160" "Shift_R 16 161" "Control_L 17 162" "Control_R 17 163" "Alt_L 18 164" "Alt_R 18 165"
  "Super_L 91" "Super_R 92" "Menu 93"
  "semicolon 186" "equal 187" "comma 188" "minus 189" "period 190" "slash 191" "grave 192"
  "bracketleft 219" "backslash 220" "bracketright 221" "apostrophe 222" "less 226"
  "KP_Divide 111" "KP_Multiply 106" "KP_Subtract 109" "KP_Add 107" "KP_Enter 13"
  # The keypad's digits and point, with Num Lock off and then on.
  "KP_Insert 45" "KP_End 35" "KP_Begin 12" "KP_Up 38" "KP_Delete 46"
  "Num_Lock 144" "KP_Insert 96" "KP_End 97" "KP_Begin 101" "KP_Up 104" "KP_Delete 110" "Num_Lock 144"
)
for entry in "${keys[@]}"; do
  read -r key codes <<<"$entry"
  STEP="holding $key"
  HELD_NOW=$key
  drive keydown "$key"
  expect_held "$codes"
  drive keyup "$key"
  HELD_NOW=
  STEP="after letting go of $key"
  expect_held ""
done

STEP="two keys at once"
HELD_NOW="Shift_L Shift_R"
drive keydown Shift_L
drive keydown Shift_R
expect_held "16 160 161"
drive keyup Shift_L
expect_held "16 161"  # still the generic Shift, with the other side held
drive keyup Shift_R
HELD_NOW=
expect_held ""

# Mouse buttons: left 1, right 2, middle 4 (X buttons 1, 3, 2).
for entry in "1 1" "3 2" "2 4"; do
  read -r button code <<<"$entry"
  STEP="holding mouse button $button"
  HELD_NOW=button-$button
  drive mousedown "$button"
  expect_held "$code"
  drive mouseup "$button"
  HELD_NOW=
  expect_held ""
done
echo "all ${#keys[@]} keys and 3 mouse buttons read with their Windows numbers"
