#!/usr/bin/env bash
# The game on different desktops, each case on an X server of its own:
#   dpi192, dpi144   Xft.dpi 192 / 144: the windows are 2 / 1.5 times the game's size, text is
#                    drawn at device resolution (not enlarged), and START is hit at its scaled place.
#   small            a 1366 x 768 screen with a window manager: the battle window and its title
#                    bar lie inside the work area.
#   wm               under openbox: WM_CLASS and the icon; the battle opens centred where the
#                    moved start window was; a minimised battle waits (no frames run while it
#                    is hidden); a close request or SIGTERM while minimised ends it with status 0.
#   wayland          nested weston (x11 backend): the start screen shows inside weston's output,
#                    with a title bar.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

if [ -z "${DESKTOP_CASE:-}" ]; then
  for entry in ${DESKTOP_CASES:-dpi192:3000x2000 dpi144:2000x1400 small:1366x768 wm:1280x1024 wayland:1280x1024}; do
    echo "== ${entry%%:*}"
    DESKTOP_CASE=${entry%%:*} SCREEN=${entry#*:} bash "$here/own_display.sh" "$0" "$1"
  done
  exit 0
fi

source "$here/lib.sh" "$1"
STEP=$DESKTOP_CASE
keep_display_busy
WM_PID=
trap 'status=$?; stop_wm; (exit $status); cleanup' EXIT



# frame_extents WINDOW: "LEFT RIGHT TOP BOTTOM" of the window manager's frame.
frame_extents() { xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ','; }

# click_start WINDOW X Y SIZE: a player's click on START at window coordinates, until a battle
# window of SIZE (any size when empty) opens; a click the start screen misses is repeated, as
# open_battle does.
click_start() {
  local _
  for _ in 1 2 3; do
    drive mousemove --window "$1" $(($2 - 10)) $(($3 - 10))
    drive mousemove --window "$1" "$2" "$3"
    sleep 0.5
    drive click 1  # press and release together, as open_battle clicks START
    if [ -n "$4" ]; then find_window "$4" "$1" 2 && return 0; else wait_other_window "$1" && return 0; fi
  done
  fail "no ${4:-battle} window after three clicks at ($2, $3)"
}

# A battle window: any other window of the game, whatever its size.
wait_other_window() {
  local old=$1 deadline=$(($(now_ms) + 2000)) w
  while [ "$(now_ms)" -lt "$deadline" ]; do
    for w in $(game_windows); do
      if [ "$w" != "$old" ] && [ -n "$(window_size "$w")" ]; then WINDOW=$w; return 0; fi
    done
    sleep 0.05
  done
  return 1
}

# pixels NAME GEOMETRY: "x y #RRGGBB" for each pixel of the region.
pixels() {
  convert "$(shot "$1")" -crop "$2" +repage -alpha off txt:- |
    awk -F'[,: ]+' 'NR > 1 {for (i = 1; i <= NF; ++i) if ($i ~ /^#/) {print $1, $2, substr($i, 1, 7); break}}'
}

case $DESKTOP_CASE in
dpi192 | dpi144)
  if [ "$DESKTOP_CASE" = dpi192 ]; then dpi=192 scale=2 start=1800x1200 battle=1200x1600; else
    dpi=144 scale=1.5 start=1350x900 battle=900x1200; fi
  # The START label at scale 1, for comparison: the game's region x 370..529, y 380..439.
  start_game
  wait_window 900x600
  wait_drawn "$WINDOW" scale1
  sleep 0.5
  screenshot "$WINDOW" scale1
  stop_game
  echo "Xft.dpi: $dpi" | xrdb -merge
  start_game
  wait_window "$start"
  wait_drawn "$WINDOW" scaled
  sleep 0.5
  screenshot "$WINDOW" scaled
  if [ "$dpi" = 192 ]; then
    # Text edges: partly covered pixels (neither the button's fill nor the label's white). An
    # enlarged scale-1 frame has them in 2 x 2 blocks of one colour; text drawn at device
    # resolution has its own edge one device pixel wide.
    convert "$(shot scale1)" -crop 160x60+370+380 +repage -scale 200% "$ARTIFACTS/enlarged.png"
    pixels scaled 320x120+740+760 >"$ARTIFACTS/scaled.txt"
    convert "$ARTIFACTS/enlarged.png" -alpha off txt:- | awk -F'[,: ]+' 'NR > 1 {for (i = 1; i <= NF; ++i) if ($i ~ /^#/) {print $1, $2, substr($i, 1, 7); break}}' >"$ARTIFACTS/enlarged.txt"
    cmp -s "$ARTIFACTS/scaled.txt" "$ARTIFACTS/enlarged.txt" && fail "the scaled START label is the scale-1 label enlarged"
    blocks() {
      awk '{c[$1 "," $2] = $3} END {
        edge = 0; blocks = 0
        for (k in c) {
          if (c[k] == "#64C8FF" || c[k] == "#FFFFFF") continue
          ++edge; split(k, p, ","); x = p[1]; y = p[2]
          if (x % 2 || y % 2) continue
          if (c[(x + 1) "," y] == c[k] && c[x "," (y + 1)] == c[k] && c[(x + 1) "," (y + 1)] == c[k]) ++blocks
        }
        print edge, blocks }' "$1"
    }
    read -r edge same <<<"$(blocks "$ARTIFACTS/scaled.txt")"
    read -r enlargedEdge enlargedSame <<<"$(blocks "$ARTIFACTS/enlarged.txt")"
    echo "START label edge pixels: scaled $edge ($same in 2x2 blocks of one colour), enlarged $enlargedEdge ($enlargedSame)"
    [ "$edge" -gt 100 ] || fail "no text edge found in the scaled START label ($edge edge pixels)"
    [ "$enlargedSame" -gt 50 ] || fail "the enlarged reference has no blocks: the region misses the label"
    [ "$same" -eq 0 ] || fail "the scaled START label has $same 2x2 blocks of identical edge pixels"
  fi
  # START's centre is at game (450, 410): a click at its scaled place opens the battle.
  click_start "$WINDOW" "$(awk -v s=$scale 'BEGIN {print int(450 * s)}')" "$(awk -v s=$scale 'BEGIN {print int(410 * s)}')" "$battle"
  echo "$DESKTOP_CASE: start window $start, battle $battle"
  ;;

small)
  start_wm
  start_game
  wait_window 900x600
  sleep 0.5
  click_start "$WINDOW" 450 410 ""
  sleep 0.5
  read -r x y w h <<<"$(client_geometry "$WINDOW")"
  read -r left right top bottom <<<"$(frame_extents "$WINDOW")"
  read -r _ _ areaW areaH _ <<<"$(xprop -root _NET_WORKAREA | sed -n 's/.*= //p' | tr -d ',')"
  echo "battle client ${w}x$h at ($x, $y), frame $left $right $top $bottom, work area ${areaW}x$areaH"
  [ $((x - left)) -ge 0 ] && [ $((y - top)) -ge 0 ] && [ $((x + w + right)) -le "$areaW" ] &&
    [ $((y + h + bottom)) -le "$areaH" ] || fail "the battle window and its frame do not fit the work area"
  [ "$h" -ge 700 ] || fail "the battle window is smaller than it needs to be (${w}x$h)"
  ;;

wm)
  start_wm
  export GLOSSAVO_LOG_VISIBILITY=1
  start_game
  wait_window 900x600
  xprop -id "$WINDOW" WM_CLASS | grep -q '"glossavo", "glossavo"' || fail "WM_CLASS is $(xprop -id "$WINDOW" WM_CLASS)"
  icons=$(xprop -id "$WINDOW" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | tr '\n' ' ')
  [ "$icons" = "Icon (32 x 32) Icon (64 x 64) Icon (128 x 128) " ] || fail "_NET_WM_ICON holds: ${icons:-nothing}"
  drive windowmove "$WINDOW" 60 120
  sleep 0.5
  read -r x y w h <<<"$(client_geometry "$WINDOW")"
  startCentre="$((x + w / 2)) $((y + h / 2))"
  open_battle "$WINDOW"
  sleep 0.3
  expect_centred "$WINDOW" "$startCentre" "the battle"

  STEP="minimised for 3 s"
  battle=$WINDOW
  sleep 1
  drive windowminimize "$battle"
  sleep 3
  drive windowactivate "$battle"
  sleep 0.5
  hidden=$(awk '/window hidden at frame/ {print $NF; exit}' "$ARTIFACTS/game.log")
  shown=$(awk '/window shown at frame/ {print $NF; exit}' "$ARTIFACTS/game.log")
  [ -n "$hidden" ] && [ -n "$shown" ] || fail "the game did not notice the minimise and restore"
  echo "frames while minimised: $((shown - hidden))"
  [ $((shown - hidden)) -le 2 ] || fail "$((shown - hidden)) frames ran while the battle was minimised"
  game_running || fail "the game ended"

  STEP="close request while minimised"
  drive windowminimize "$battle"
  sleep 0.5
  "$BUILD_DIR/send-close" "$battle" || fail "send-close could not reach the window"
  wait_exit 1000 || fail "the game still runs 1 s after the close request"
  [ "$EXIT_STATUS" -eq 0 ] || fail "status $EXIT_STATUS"
  echo "$STEP: status 0 after $EXIT_MS ms"

  STEP="SIGTERM while minimised"
  start_game
  wait_window 900x600
  open_battle "$WINDOW"
  drive windowminimize "$WINDOW"
  sleep 0.5
  kill -TERM "$GAME_PID"
  wait_exit 1000 || fail "the game still runs 1 s after SIGTERM"
  [ "$EXIT_STATUS" -eq 0 ] || fail "status $EXIT_STATUS"
  echo "$STEP: status 0 after $EXIT_MS ms"
  ;;

wayland)
  command -v weston >/dev/null || fail "weston is not installed (tools/install-deps test)"
  export XDG_RUNTIME_DIR=$ARTIFACTS/runtime
  mkdir -p -m 700 "$XDG_RUNTIME_DIR"
  weston --backend=x11-backend.so --socket=glossavo-test --width=1100 --height=800 --idle-time=0 \
    >"$ARTIFACTS/weston.log" 2>&1 &
  WM_PID=$!
  deadline=$(($(now_ms) + 10000))
  until [ -S "$XDG_RUNTIME_DIR/glossavo-test" ]; do
    [ "$(now_ms)" -lt "$deadline" ] || fail "weston did not start"
    sleep 0.1
  done
  sleep 1
  (cd "$BUILD_DIR" && WAYLAND_DISPLAY=glossavo-test exec ./glossavo) >>"$ARTIFACTS/game.log" 2>&1 &
  GAME_PID=$!
  # The sky's top colour and the START button's fill, as the game draws them. Weston on a busy
  # machine can take seconds to show a new window.
  deadline=$(($(now_ms) + 30000))
  while :; do
    sleep 1
    game_running || fail "the game ended under weston"
    screenshot root weston
    sky=$(count_colour weston 1100x800+0+0 '#1F4797')
    button=$(count_colour weston 1100x800+0+0 '#64C8FF')
    [ "$sky" -gt 1000 ] && [ "$button" -gt 1000 ] && break
    [ "$(now_ms)" -lt "$deadline" ] || break
  done
  echo "inside weston: $sky pixels of the sky's top, $button of the START button"
  [ "$sky" -gt 1000 ] && [ "$button" -gt 1000 ] || fail "the start screen does not show inside weston"
  # The title bar: the rows just above the sky's first row are dark (libdecor's frame), where
  # weston's background would be light grey.
  top=$(pixels weston 1100x800+0+0 | awk '$3 == "#1F4797" && (top == "" || $2 < top) {top = $2} END {print top + 0}')
  [ "$top" -ge 20 ] || fail "the window has no room for a title bar (sky from row $top)"
  dark=$(convert "$(shot weston)" -crop 400x16+300+$((top - 18)) +repage -colorspace gray -threshold 25% \
    -negate -format '%[fx:round(w*h*mean)]' info:)
  echo "title bar rows above row $top: $dark of 6400 pixels dark"
  [ "$dark" -gt 4000 ] || fail "no title bar above the window"
  ;;
esac
