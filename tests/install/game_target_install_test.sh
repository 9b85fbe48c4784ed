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
  share/glossavo/plan.png share/locale/zh_CN/LC_MESSAGES/glossavo.mo share/locale/zh_SG/LC_MESSAGES/glossavo.mo; do
  [ -s "$prefix/$file" ] || { echo "FAIL: $file not installed" >&2; exit 1; }
done
gzip -dc "$prefix/share/man/man6/glossavo.6.gz" | grep -q '^\.TH GLOSSAVO' ||
  { echo "FAIL: the installed manual page is not one" >&2; exit 1; }
# The launcher enters the sprites' folder: a list named from the player's folder, as a file
# manager or a teacher's terminal gives it, is still found; and the installed catalogue is read.
mkdir "$prefix/class"
printf 'classroom\t\xe6\x95\x99\xe5\xae\xa4\ndesk\t\xe4\xb9\xa6\xe6\xa1\x8c\ndoor\t\xe9\x97\xa8\nexam\t\xe8\x80\x83\xe8\xaf\x95\npen\t\xe7\xac\x94\nlone\n' \
  >"$prefix/class/unit 3.tsv"
check() {
  local out
  out=$(cd "$prefix/class" && LANG=C.UTF-8 LANGUAGE=zh_CN "$prefix/bin/glossavo" "$@" 2>&1) || true
  echo "$out" | grep -q "unit 3.tsv，第 6 行：不成词对" ||
    { echo "FAIL: the launcher with $* said:" >&2; echo "$out" >&2; exit 1; }
}
check --check-words "unit 3.tsv"
check "--check-words=unit 3.tsv"
echo "installed after a build of the game target alone: program, launcher, sprites, manual page, changelog, catalogues"
