#!/usr/bin/env bash
# --help and --version print and exit 0 before any window opens: with no display, with a display
# that cannot be reached (reaching for it would fail) and with the test's real display. A
# mistyped option stops the program before any window with one line naming the nearest option;
# a file given alone is a word list.
set -euo pipefail
source "$(dirname "$0")/lib.sh" "$1"
need_display
cd "$BUILD_DIR"

version=$(sed -n 's/^project(glossavo VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../../CMakeLists.txt")
[ -n "$version" ] || fail "cannot read the project's version from CMakeLists.txt"

# run_option CASE OPTION ENV...: runs ./glossavo OPTION under the given environment and checks
# status 0, nothing on stderr, and what it printed.
run_option() {
  local where=$1 option=$2 status=0
  shift 2
  STEP="$option, $where"
  env "$@" timeout 5 ./glossavo "$option" >"$ARTIFACTS/stdout.txt" 2>"$ARTIFACTS/stderr.txt" || status=$?
  [ "$status" -eq 0 ] || fail "status $status; stderr: $(head -c 300 "$ARTIFACTS/stderr.txt")"
  [ ! -s "$ARTIFACTS/stderr.txt" ] || fail "wrote to stderr: $(head -c 300 "$ARTIFACTS/stderr.txt")"
  case $option in
    --version)
      [ "$(cat "$ARTIFACTS/stdout.txt")" = "glossavo $version" ] ||
        fail "printed '$(head -c 200 "$ARTIFACTS/stdout.txt")', not 'glossavo $version'"
      ;;
    --help)
      head -n 1 "$ARTIFACTS/stdout.txt" | grep -q '^Usage: glossavo ' || fail "no usage line: $(head -n 1 "$ARTIFACTS/stdout.txt")"
      for word in --help --version Space Esc 'man glossavo'; do
        grep -qF -- "$word" "$ARTIFACTS/stdout.txt" || fail "the help does not mention '$word'"
      done
      local long
      long=$(awk 'length($0) > 80' "$ARTIFACTS/stdout.txt")
      [ -z "$long" ] || fail "lines wider than 80 columns: $long"
      ;;
  esac
}

for option in --help --version; do
  run_option "no display" "$option" -u DISPLAY -u WAYLAND_DISPLAY
  run_option "a display that cannot be reached" "$option" DISPLAY=:4999 WAYLAND_DISPLAY=no-such-wayland-display
  run_option "the test display" "$option"
done
echo "--help and --version: status 0 without a display, with one that cannot be reached, and under Xvfb"

STEP="a write error"
status=0
./glossavo --version >/dev/full 2>"$ARTIFACTS/stderr.txt" || status=$?
[ "$status" -ne 0 ] || fail "status 0 although the output could not be written"
[ -s "$ARTIFACTS/stderr.txt" ] || fail "nothing said on stderr about the failed write"

STEP="an unknown option"
status=0
./glossavo --no-such-option extra >"$ARTIFACTS/stdout.txt" 2>"$ARTIFACTS/stderr.txt" || status=$?
[ "$status" -eq 2 ] || fail "status $status, not 2"
[ "$(wc -l <"$ARTIFACTS/stderr.txt")" -eq 1 ] || fail "not one line: $(cat "$ARTIFACTS/stderr.txt")"
grep -q -- "--no-such-option: there is no such option; did you mean" "$ARTIFACTS/stderr.txt" ||
  fail "said: $(cat "$ARTIFACTS/stderr.txt")"
[ -z "$(xdotool search --name '^glossavo$' 2>/dev/null)" ] || fail "a window opened"
echo "an unknown option: one line naming the nearest, status 2, no window"

STEP="-- ends the options"
status=0
env -u DISPLAY -u WAYLAND_DISPLAY timeout 5 ./glossavo -- --help >"$ARTIFACTS/stdout.txt" 2>&1 || status=$?
[ "$status" -eq 2 ] || fail "status $status: expected --help to be read as a word list's file name and refused"
grep -q -- "--help: there is no such file" "$ARTIFACTS/stdout.txt" || fail "said: $(cat "$ARTIFACTS/stdout.txt")"
echo "after --, --help is a file's name: the list that is not there is named"
