#!/usr/bin/env bash
# `cmake --install` after a build of the game target alone, as ./run builds it, installs
# everything: the files generated beside the program (manual page, changelog) come with it.
# usage: bash game_target_install_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:?usage: bash $0 BUILD_DIR}" && pwd)
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
# As on a fresh build: nothing generated yet but what configuring makes.
rm -f "$build/packaging/glossavo.6.gz" "$build/packaging/changelog.gz"
cmake --build "$build" --target glossavo >/dev/null
cmake --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1 || {
  cat "$prefix.log" >&2
  rm -f "$prefix.log"
  echo "FAIL: cmake --install failed after a build of the game target alone" >&2
  exit 1
}
rm -f "$prefix.log"
for file in share/man/man6/glossavo.6.gz share/doc/glossavo/changelog.gz bin/glossavo libexec/glossavo/glossavo \
  share/glossavo/plan.png; do
  [ -s "$prefix/$file" ] || { echo "FAIL: $file not installed" >&2; exit 1; }
done
gzip -dc "$prefix/share/man/man6/glossavo.6.gz" | grep -q '^\.TH GLOSSAVO' ||
  { echo "FAIL: the installed manual page is not one" >&2; exit 1; }
echo "installed after a build of the game target alone: program, launcher, sprites, manual page, changelog"
