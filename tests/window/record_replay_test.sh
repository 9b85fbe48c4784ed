#!/usr/bin/env bash
# A session recorded in a real window under openbox and replayed. A person plays: hovers words,
# clicks START, steers under enemies with the arrows held and fires with Space held until a
# shot has hit and HP has been lost, leaves with Esc, plays a second battle and closes the window. The recording is
# written as the game runs (at least twice a second), replays headless with every digest
# matching, and replayed in a real window, screenshots at three digest frames match the
# recording's digests whatever the live mouse and keys do meanwhile. SIGTERM ends a
# recording cleanly; kill -9 leaves one that replays up to where it stops.
set -euo pipefail
source "$(dirname "$0")/lib.sh" "$1"
need_display
command -v openbox >/dev/null || fail "openbox is not installed (tools/install-deps test installs it)"

WM_PID=
trap 'status=$?; stop_wm; (exit $status); cleanup' EXIT
start_wm

trace=$BUILD_DIR/glossavo-trace
rec=$ARTIFACTS/session.rec

# replay_partial: the battles of the recording as it is on disk now ("score S HP H" lines).
replay_partial() {
  cp "$rec" "$ARTIFACTS/partial.rec"
  "$trace" --replay "$ARTIFACTS/partial.rec" 2>/dev/null | awk '/^battle/ {print $6, $8}' | tr -d ,
}

# pixels_of NAME COLOUR: "x,y" of the screenshot's pixels of exactly COLOUR (#RRGGBB).
pixels_of() {
  timeout 10 convert "$(shot "$1")" -alpha set -channel RGBA -fill none +opaque "$2" sparse-color:- |
    tr ' ' '\n' | awk -F, 'NF {print $1 "," $2}'
}

# aim_and_fire: as a player aims: a look at the battle, the ship steered under the lowest enemy
# above it (its wing tips are the only #FF4C4C pixels; every sprite's outline is #0C0F28), then
# Space held for a moment.
aim_and_fire() {
  local ship_x ship_y enemy_x dx key
  screenshot "$battle" aim
  read -r ship_x ship_y < <(pixels_of aim '#FF4C4C' | awk -F, '{x += $1; y += $2; n++} END {if (n) print int(x / n), int(y / n)}') || true
  [ -n "${ship_x:-}" ] || return 0
  enemy_x=$(pixels_of aim '#0C0F28' | awk -F, -v sy="$ship_y" '$2 > 40 && $2 < sy - 60 && $2 > low {low = $2; x = $1} END {print x}')
  if [ -n "$enemy_x" ]; then
    dx=$((enemy_x - ship_x))
    key=Right
    [ "$dx" -lt 0 ] && key=Left && dx=$((-dx))
    if [ "$dx" -gt 8 ]; then
      # Ten pixels a frame, a frame about every 21 ms.
      drive keydown "$key"
      sleep "$(awk -v d="$dx" 'BEGIN {printf "%.3f", d * 0.0021}')"
      drive keyup "$key"
    fi
  fi
  drive keydown space
  sleep 0.4
  drive keyup space
}

STEP="recording: the start screen"
began=$(now_ms)
GAME_ARGS=(--record "$rec")
start_game
wait_window 900x600
start_window=$WINDOW
for spot in "200 150" "420 230" "640 180"; do
  read -r x y <<<"$spot"
  for nudge in 0 1 2 3 4 5; do
    drive mousemove --window "$start_window" $((x + nudge)) "$y"
    sleep 0.07
  done
  sleep 0.4
done
# Written as the game goes: after about three seconds the file already holds the digest of frame
# 60 (one second of frames), while the game is still running.
grep -q '^d 60 s ' "$rec" || fail "after $(($(now_ms) - began)) ms the recording holds no digest of frame 60 yet: $(wc -c <"$rec") bytes"
game_running || fail "the game ended on the start screen"

STEP="recording: battles until a shot hits and HP is lost"
# The first enemy comes at once, alone, and while it is alone the target is its word. Later, each
# shot carries the word of one of the living enemies: a shot at the lowest enemy above the ship
# hits now and then and costs HP otherwise. A battle that brought no hit (HP runs out after ten
# misses) is left with Esc for another one.
hit=no
lost=no
for attempt in $(seq 1 10); do
  open_battle "$start_window"
  battle=$WINDOW
  # Every third shot, a look at what the recording holds so far: enough play once both came.
  for look in $(seq 1 15); do
    aim_and_fire
    [ $((look % 3)) -eq 0 ] || continue
    while read -r score hp; do
      [ "$score" -ge 10 ] && hit=yes
      [ "$hp" -lt 10 ] && lost=yes
    done < <(replay_partial)
    [ "$hit" = yes ] && [ "$lost" = yes ] && break
  done
  [ "$hit" = yes ] && [ "$lost" = yes ] && break
  press_escape "$battle"
  start_window=$WINDOW
  # A person looks at the new start screen before clicking: the window manager may still be
  # placing it when it first appears.
  wait_drawn "$start_window" "start-$attempt"
  sleep 0.3
done
echo "a hit $hit, HP lost $lost, in $attempt battles"
[ "$hit" = yes ] || fail "no shot hit its enemy in $attempt battles"
[ "$lost" = yes ] || fail "no HP lost in $attempt battles"

STEP="recording: Esc and another battle"
press_escape "$battle"
start_window=$WINDOW
sleep 0.5
open_battle "$start_window"
battle=$WINDOW
drive keydown Down space
sleep 1.2
drive keyup Down
sleep 0.5
drive keyup space
STEP="recording: a close"
"$BUILD_DIR/send-close" "$battle" || fail "cannot send a close request to window $battle"
wait_exit 5000 || fail "the game did not end within 5 s of a close request"
[ "$EXIT_STATUS" -eq 0 ] || fail "the game ended with status $EXIT_STATUS after a close request"
played_ms=$(($(now_ms) - began))
tail -n 1 "$rec" | grep -q '^end [0-9]* b close$' || fail "the recording's last line is '$(tail -n 1 "$rec")', not the end of a close"

STEP="headless replay with --verify"
"$trace" --replay "$rec" --verify >"$ARTIFACTS/verify.log" 2>&1 || fail "the replay does not verify: $(tail -n 1 "$ARTIFACTS/verify.log")"
digests=$(grep -c '^d ' "$rec")
grep -q "; $digests digests matched" "$ARTIFACTS/verify.log" || fail "not every digest was compared: $(tail -n 1 "$ARTIFACTS/verify.log")"
[ "$(grep -c '^battle' "$ARTIFACTS/verify.log")" -eq $((attempt + 1)) ] ||
  fail "the replay did not play the $((attempt + 1)) battles played: $(cat "$ARTIFACTS/verify.log")"
bytes=$(wc -c <"$rec")
echo "recorded $played_ms ms of play in $bytes bytes ($((bytes * 60000 / played_ms)) bytes a minute); $digests digests"
cat "$ARTIFACTS/verify.log"

# hold_and_look FRAME NAME [busy]: replays in a window up to FRAME, takes a screenshot of the held
# frame and compares its digest with the recording's. With "busy", the live pointer and keys
# move all through the replay.
hold_and_look() {
  local frame=$1 name=$2 busy=${3:-} log=$ARTIFACTS/hold-$1.log deadline wanted got
  wanted=$(awk -v f="$frame" '$1 == "d" && $2 == f {print $4}' "$rec")
  [ -n "$wanted" ] || fail "the recording has no digest of frame $frame"
  (cd "$BUILD_DIR" && exec ./glossavo --replay "$rec" --hold-at "$frame") >"$log" 2>&1 &
  GAME_PID=$!
  # A replay in a window runs at the game's own pace: up to frame FRAME it takes about as long as
  # the play it recorded did, and a busy machine may take longer.
  deadline=$(($(now_ms) + played_ms * 3 / 2 + 60000))
  until grep -q "^holding frame $frame$" "$log"; do
    game_running || fail "the replay ended before frame $frame: $(tail -n 2 "$log")"
    [ "$(now_ms)" -lt "$deadline" ] || fail "the replay did not reach frame $frame in $((played_ms * 3 / 2000 + 60)) s"
    if [ -n "$busy" ]; then
      # The window may be replaced under the pointer: a move that misses it is no failure.
      xdotool mousemove --window "$(game_windows | tail -n 1)" $((RANDOM % 500)) $((RANDOM % 500)) 2>/dev/null || true
      drive keydown Left space
      sleep 0.2
      drive keyup Left space
    else
      sleep 0.1
    fi
  done
  WINDOW=$(game_windows | tail -n 1)
  screenshot "$WINDOW" "$name"
  got=$("$trace" --digest "$(shot "$name")")
  [ "$got" = "$wanted" ] || fail "the window at frame $frame has digest $got; the recording says $wanted"
  "$BUILD_DIR/send-close" "$WINDOW"
  wait_exit 5000 || fail "the replay did not end within 5 s of a close request"
}

STEP="replay in a real window"
first_start=$(awk '$1 == "d" && $3 == "s" {print $2; exit}' "$rec")
first_battle=$(awk '$1 == "d" && $3 == "b" {print $2; exit}' "$rec")
# The third look: ten seconds of battle later (or the last digest, if sooner), with live input
# busy all the way. A window replay runs at the game's pace, so a later frame would only cost
# the time of the play before it.
later=$(awk -v b="$first_battle" '$1 == "d" && $2 <= b + 600 {f = $2} END {print f}' "$rec")
hold_and_look "$first_start" replay-start
hold_and_look "$first_battle" replay-battle
hold_and_look "$later" replay-later busy
echo "window replay: frames $first_start, $first_battle and $later match the recording"

STEP="SIGTERM ends a recording cleanly"
GAME_ARGS=(--record "$ARTIFACTS/term.rec")
start_game
wait_window 900x600
open_battle "$WINDOW"
drive keydown space
sleep 1
drive keyup space
kill -TERM "$GAME_PID"
wait_exit 5000 || fail "the game did not end within 5 s of SIGTERM"
tail -n 1 "$ARTIFACTS/term.rec" | grep -q '^end [0-9]* b signal$' || fail "the last line is '$(tail -n 1 "$ARTIFACTS/term.rec")'"
"$trace" --replay "$ARTIFACTS/term.rec" --verify >"$ARTIFACTS/term.log" 2>&1 || fail "$(tail -n 1 "$ARTIFACTS/term.log")"

STEP="kill -9 leaves a recording that replays up to where it stops"
GAME_ARGS=(--record "$ARTIFACTS/killed.rec")
start_game
wait_window 900x600
sleep 3
kill -KILL "$GAME_PID"
wait_exit 5000 || true
status=0
"$trace" --replay "$ARTIFACTS/killed.rec" --verify >"$ARTIFACTS/killed.log" 2>&1 || status=$?
[ "$status" -eq 2 ] || fail "a killed recording replays with status $status: $(tail -n 1 "$ARTIFACTS/killed.log")"
said=$(grep 'glossavo-trace: line' "$ARTIFACTS/killed.log" || true)
frames=$(sed -n 's/.*replayed up to frame \([0-9]*\),.*/\1/p' <<<"$said")
[ -n "$frames" ] && [ "$frames" -ge 60 ] || fail "three seconds of play killed replay only to: $said"
echo "killed after 3 s: $said"
echo "record and replay passed"
