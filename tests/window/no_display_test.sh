#!/usr/bin/env bash
# With no display to open a window on, the game says so in one line on stderr and exits non-zero
# at once, instead of running on invisibly or crashing.
set -euo pipefail
source "$(dirname "$0")/lib.sh" "$1"

cd "$BUILD_DIR"
begin=$(now_ms)
status=0
env -u DISPLAY -u WAYLAND_DISPLAY timeout 5 ./glossavo >"$ARTIFACTS/stdout.txt" 2>"$ARTIFACTS/stderr.txt" || status=$?
elapsed=$(($(now_ms) - begin))
[ "$status" -ne 124 ] || fail "still running 5 s after start with no display"
[ "$status" -ne 0 ] || fail "exited with status 0"
[ "$status" -lt 128 ] || fail "killed by signal $((status - 128))"
lines=$(wc -l <"$ARTIFACTS/stderr.txt")
[ "$lines" -eq 1 ] && [ "$(wc -c <"$ARTIFACTS/stderr.txt")" -gt 1 ] ||
  fail "expected exactly one line on stderr, got $lines: $(head -c 500 "$ARTIFACTS/stderr.txt")"
echo "status $status after $elapsed ms: $(cat "$ARTIFACTS/stderr.txt")"

# A video driver that shows no window, asked for by name: the one line says so.
for driver in dummy offscreen; do
  status=0
  SDL_VIDEODRIVER=$driver timeout 5 ./glossavo >"$ARTIFACTS/stdout.txt" 2>"$ARTIFACTS/stderr.txt" || status=$?
  [ "$status" -ne 124 ] || fail "still running 5 s after start with SDL_VIDEODRIVER=$driver"
  [ "$status" -ne 0 ] && [ "$status" -lt 128 ] || fail "SDL_VIDEODRIVER=$driver: exit status $status"
  [ "$(wc -l <"$ARTIFACTS/stderr.txt")" -eq 1 ] || fail "SDL_VIDEODRIVER=$driver: not one line: $(head -c 500 "$ARTIFACTS/stderr.txt")"
  grep -q "SDL_VIDEODRIVER=$driver .*shows no window" "$ARTIFACTS/stderr.txt" ||
    fail "SDL_VIDEODRIVER=$driver: the line does not name the driver: $(cat "$ARTIFACTS/stderr.txt")"
  echo "SDL_VIDEODRIVER=$driver: status $status: $(cat "$ARTIFACTS/stderr.txt")"
done
