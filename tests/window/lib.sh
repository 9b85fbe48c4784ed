# Shared helpers for the real-window tests: start the real game from the build folder, find its
# windows, drive it with xdotool and read its screenshots with ImageMagick. Screenshots and the
# game's output of a failing run stay in <build dir>/window-artifacts/<test>/ (KEEP_SHOTS=1 keeps
# them after a passing run too).
# Use from a test script:  source "$(dirname "$0")/lib.sh" "$1"   (the argument is the build dir)

BUILD_DIR=$(cd "${1:?usage: bash $0 BUILD_DIR}" && pwd)
TEST_NAME=$(basename "$0" .sh)
ARTIFACTS=$BUILD_DIR/window-artifacts/$TEST_NAME
GAME_PID=
WINDOW=  # set by wait_window: the id of the window it found
STEP=    # what the test is doing, named in a failure message

rm -rf "$ARTIFACTS"
mkdir -p "$ARTIFACTS"

fail() {
  echo "FAIL ($TEST_NAME${STEP:+, $STEP}): $*" >&2
  if [ -s "$ARTIFACTS/game.log" ]; then
    echo "--- game output:" >&2
    tail -n 20 "$ARTIFACTS/game.log" >&2
  fi
  echo "screenshots and game output kept in $ARTIFACTS" >&2
  exit 1
}

now_ms() { echo $(($(date +%s%N) / 1000000)); }

stop_game() {
  [ -n "$GAME_PID" ] || return 0
  if kill -0 "$GAME_PID" 2>/dev/null; then
    kill "$GAME_PID" 2>/dev/null || true
    local deadline=$(($(now_ms) + 2000))
    while game_running && [ "$(now_ms)" -lt "$deadline" ]; do sleep 0.05; done
    kill -9 "$GAME_PID" 2>/dev/null || true
  fi
  wait "$GAME_PID" 2>/dev/null || true
  GAME_PID=
}

cleanup() {
  local status=$?
  stop_game
  if [ "$status" -eq 0 ] && [ -z "${KEEP_SHOTS:-}" ]; then rm -rf "$ARTIFACTS"; fi
  rmdir "$BUILD_DIR/window-artifacts" 2>/dev/null || true
}
trap cleanup EXIT

need_display() {
  [ -n "${DISPLAY:-}" ] || fail "DISPLAY is not set; run under: xvfb-run -a -s '-screen 0 1280x1024x24' bash $0 BUILD_DIR"
  local size width height
  size=$(xdotool getdisplaygeometry) || fail "cannot reach the X display $DISPLAY"
  read -r width height <<<"$size"
  [ "$width" -ge 900 ] && [ "$height" -ge 800 ] ||
    fail "screen $width x $height is too small for the game's windows; use xvfb-run -s '-screen 0 1280x1024x24'"
}

# Starts the game in the background from FOLDER (default: the build dir), as a player would
# from the folder that holds its sprites. The pointer is parked first in a corner that neither
# window covers, so that no word is hovered before a test means it to be.
start_game() {
  local folder=${1:-$BUILD_DIR}
  xdotool mousemove 0 0
  (cd "$folder" && exec ./glossavo) >>"$ARTIFACTS/game.log" 2>&1 &
  GAME_PID=$!
}

# "running", or nothing once the process has ended (a zombie counts as ended).
game_running() {
  local state
  state=$(awk '{print $3}' "/proc/$GAME_PID/stat" 2>/dev/null) || return 1
  [ "$state" != Z ] && [ "$state" != X ]
}

window_size() { xdotool getwindowgeometry "$1" 2>/dev/null | awk '/Geometry:/ {print $2}'; }

game_windows() { xdotool search --pid "$GAME_PID" 2>/dev/null || true; }

describe_windows() {
  local w list=""
  for w in $(game_windows); do list="$list $w:$(window_size "$w")"; done
  echo "${list:- none}"
}

# wait_window SIZE [OLD_ID] [SECONDS]: waits for a window of the game of SIZE (e.g. 900x600)
# other than OLD_ID and sets WINDOW to its id.
wait_window() {
  local size=$1 old=${2:-} deadline=$(($(now_ms) + ${3:-5} * 1000)) w
  while [ "$(now_ms)" -lt "$deadline" ]; do
    game_running || fail "the game ended while a $size window was awaited"
    for w in $(game_windows); do
      if [ "$w" != "$old" ] && [ "$(window_size "$w")" = "$size" ]; then
        WINDOW=$w
        return 0
      fi
    done
    sleep 0.05
  done
  fail "no $size window within ${3:-5} s (game windows now:$(describe_windows))"
}

window_exists() { game_windows | grep -qx "$1"; }

# screenshot WINDOW NAME: saves $ARTIFACTS/NAME.png.
screenshot() {
  timeout 10 import -window "$1" "$ARTIFACTS/$2.png" 2>>"$ARTIFACTS/import.log" ||
    fail "cannot take screenshot '$2' of window $1"
}

shot() { echo "$ARTIFACTS/$1.png"; }

# count_colour NAME GEOMETRY COLOUR: how many pixels of the region (WxH+X+Y) have exactly COLOUR (#RRGGBB).
count_colour() {
  timeout 10 convert "$(shot "$1")" -crop "$2" +repage -alpha off -fill '#010203' +opaque "$3" \
    -format %c histogram:info:- | awk -v c="$3" 'index(toupper($0), " " toupper(c) " ") {n = $1} END {print n + 0}'
}

# count_bright NAME GEOMETRY: pixels of the region whose red, green and blue are all at least half
# bright: white or light grey, as white antialiased text is.
count_bright() {
  timeout 10 convert "$(shot "$1")" -crop "$2" +repage -channel RGB -separate -evaluate-sequence min \
    -threshold 50% -format '%[fx:round(w*h*mean)]' info:
}

# white_pixels NAME GEOMETRY: "x,y" window coordinates of the pure white pixels in the region.
white_pixels() {
  local geometry=$2 ox oy
  ox=${geometry#*+}; oy=${ox#*+}; ox=${ox%%+*}
  timeout 10 convert "$(shot "$1")" -crop "$geometry" +repage -alpha set -channel RGBA -fill none \
    +opaque '#FFFFFF' sparse-color:- | tr ' ' '\n' | awk -F, -v ox="$ox" -v oy="$oy" 'NF {print $1 + ox "," $2 + oy}'
}

# The START button spans (350,380)-(550,440). The pointer arrives in two moves, rests, then
# clicks: the word field takes the first queued message of a frame and the button the next.
click_start() {
  xdotool mousemove --window "$1" 440 400
  xdotool mousemove --window "$1" 450 410
  sleep 0.5
  xdotool click 1
}

# press_escape BATTLE_WINDOW: holds Esc in the battle until the start window replaces it, then lets
# go, as a player does; the release reaches the new window. Sets WINDOW to the start window.
press_escape() {
  xdotool keydown --window "$1" Escape
  wait_window 900x600 "$1"
  xdotool keyup --window "$WINDOW" Escape
}

rss_kb() { awk '/^VmRSS:/ {print $2}' "/proc/$GAME_PID/status"; }

# wait_exit MS: waits up to MS milliseconds for the game to end; sets EXIT_STATUS and EXIT_MS.
wait_exit() {
  local begin deadline
  begin=$(now_ms)
  deadline=$((begin + $1))
  while game_running && [ "$(now_ms)" -lt "$deadline" ]; do sleep 0.01; done
  EXIT_MS=$(($(now_ms) - begin))
  game_running && return 1
  EXIT_STATUS=0
  wait "$GAME_PID" || EXIT_STATUS=$?
  GAME_PID=
}
