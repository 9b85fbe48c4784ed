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

# Each key by its X key code (the evdev codes of Xvfb's pc105 keyboard: xdotool takes a number as
# a key code and presses that key alone, where a key name may bring a modifier along; a single
# digit is a key name, so Esc, code 9, goes by name), its name,
# then the codes that read as held while it is held. Lock keys are pressed twice in all, so that
# the server's lock state ends as it began.
keys=(
  "38 a 65" "52 z 90" "19 0 48" "18 9 57" "Escape Escape 27" "22 BackSpace 8" "23 Tab 9" "36 Return 13" "65 space 32"
  "66 Caps_Lock 20" "66 Caps_Lock 20" "78 Scroll_Lock 145" "78 Scroll_Lock 145" "127 Pause 19" "107 Print 44"
  "67 F1 112" "71 F5 116" "96 F12 123"
  "118 Insert 45" "119 Delete 46" "110 Home 36" "115 End 35" "112 Prior 33" "117 Next 34"
  "113 Left 37" "111 Up 38" "114 Right 39" "116 Down 40"
  "50 Shift_L 16 160" "62 Shift_R 16 161" "37 Control_L 17 162" "105 Control_R 17 163"
  "64 Alt_L 18 164" "108 Alt_R 18 165" "133 Super_L 91" "134 Super_R 92" "135 Menu 93"
  "47 semicolon 186" "21 equal 187" "59 comma 188" "20 minus 189" "60 period 190" "61 slash 191"
  "49 grave 192" "34 bracketleft 219" "51 backslash 220" "35 bracketright 221" "48 apostrophe 222"
  "94 less 226"
  "106 KP_Divide 111" "63 KP_Multiply 106" "82 KP_Subtract 109" "86 KP_Add 107" "104 KP_Enter 13"
  # The keypad's digits and point, with Num Lock off and then on.
  "90 KP_0 45" "87 KP_1 35" "84 KP_5 12" "80 KP_8 38" "91 KP_Decimal 46"
  "77 Num_Lock 144" "90 KP_0 96" "87 KP_1 97" "84 KP_5 101" "80 KP_8 104" "91 KP_Decimal 110" "77 Num_Lock 144"
)
for entry in "${keys[@]}"; do
  read -r key name codes <<<"$entry"
  STEP="holding $name (key code $key)"
  HELD_NOW=$key
  drive keydown "$key"
  expect_held "$codes"
  drive keyup "$key"
  HELD_NOW=
  STEP="after letting go of $name"
  expect_held ""
done

STEP="two keys at once"
HELD_NOW="50 62"
drive keydown 50
drive keydown 62
expect_held "16 160 161"
drive keyup 50
expect_held "16 161"  # still the generic Shift, with the other side held
drive keyup 62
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
