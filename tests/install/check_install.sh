#!/usr/bin/env bash
# Installs the build tree into a scratch prefix, validates the desktop entry
# and the AppStream metadata, checks the icons, and starts the installed game
# headless from an unrelated directory with its own save folder.
# Usage: check_install.sh BUILD_DIR
set -euo pipefail
build="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
fail() { echo "install check: $*" >&2; exit 1; }
# Width and height from a PNG's header.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ print $3 * 256 + $4 "x" $7 * 256 + $8 }'; }

cmake --install "$build" --prefix "$prefix" > "$work/install.log" || { cat "$work/install.log"; fail "install failed"; }

id=org.example.SecondSelf
desktop="$prefix/share/applications/$id.desktop"
metainfo="$prefix/share/metainfo/$id.metainfo.xml"
[ -f "$desktop" ] || fail "no desktop entry at $desktop"
[ -f "$metainfo" ] || fail "no metainfo at $metainfo"
desktop-file-validate "$desktop" || fail "desktop-file-validate refused $desktop"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli refused $metainfo"
grep -q '<screenshot' "$metainfo" || fail "the metainfo lists no screenshots"
grep -q '<control>gamepad</control>' "$metainfo" && grep -q '<control>keyboard</control>' "$metainfo" ||
  fail "the metainfo does not list both controls"
for size in 32 48 64 128 256; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png"
  [ -f "$icon" ] || fail "missing icon $icon"
  [ "$(png_size "$icon")" = "${size}x${size}" ] || fail "$icon is not $size x $size"
done
grep -q "^Icon=$id$" "$desktop" || fail "the desktop entry names another icon"
grep -q "^Exec=secondself$" "$desktop" || fail "the desktop entry does not start secondself"

# Far from the build tree and the prefix: the game must find its assets
# beside itself and keep its files in the save folder it is given.
elsewhere="$work/elsewhere"
mkdir -p "$elsewhere"
cd "$elsewhere"
SECONDSELF_SAVE_DIR="$work/saves" SDL_AUDIODRIVER=dummy \
  "$prefix/bin/secondself" --headless --room world1_level1 --frames 30 --trace "$work/trace.jsonl" \
  > "$work/run.log" 2>&1 || { cat "$work/run.log"; fail "the installed game did not run"; }
[ "$(wc -l < "$work/trace.jsonl")" -eq 30 ] || fail "the installed game did not play 30 frames"
grep -q '"room":"world1_level1"' "$work/trace.jsonl" || fail "the installed game did not reach world1_level1"
[ -d "$work/saves" ] || fail "the save folder was not made"
[ -z "$(ls -A "$elsewhere")" ] || fail "the game wrote into the directory it was started from: $(ls -A "$elsewhere")"
echo "install check: $prefix validates and runs"
